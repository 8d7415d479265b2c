// The main window's sections, detail page and navigation stacks.

#include "MainWindowController.h"

#include "MainWindowTasks.h"

#include <QPointer>

using namespace std::chrono_literals;

namespace tamro {

using namespace mainwindow;


// Decides which page the detail area shows and which navigation stack lies on top of it. The music
// selection is a section or a pinned playlist; the setters store it, signal it and call
// updateDetail, which works out page and stack together and signals only a real difference. Pushed
// destinations go to the stack of the current selection. Account sections give way to a sign-in
// page when nobody is signed in or guest mode is on.
bool MainWindowController::requiresSignIn(NavigationItem item, const AuthStatus &state, bool guest)
{
    switch (item) {
    case NavigationItem::likedMusic:
    case NavigationItem::library:
    case NavigationItem::history:
        return state.is(AuthState::loggedIn) ? guest : true;
    default:
        return false;
    }
}

bool MainWindowController::requiresSignIn(NavigationItem item) const
{
    return requiresSignIn(item, authState(), guestMode());
}

void MainWindowController::setNavigationSelection(std::optional<NavigationItem> item)
{
    // Choosing the section that is already stored ends here, before the pin is cleared. Callers
    // that must also leave a pin therefore clear it themselves.
    if (m_navigationSelection == item)
        return;
    m_navigationSelection = item;
    emit navigationSelectionChanged();
    // Any writer selecting a section leaves the pinned item.
    if (item)
        setSelectedPinnedItem(std::nullopt);
    // Clearing a pin above has already updated the detail; this second call then finds nothing
    // changed and returns.
    updateDetail();
}

void MainWindowController::setYoutubeNavigationSelection(std::optional<YouTubeNavigationItem> item)
{
    if (m_youtubeSelection == item)
        return;
    m_youtubeSelection = item;
    if (m_videoContent)
        m_videoContent->setSelection(item);
    // Shares its signal with the music section and the pin, so listeners such as the video sidebar
    // hear of all three.
    emit navigationSelectionChanged();
}

void MainWindowController::setVideoContent(YouTubeContentController *content)
{
    m_videoContent = content;
    if (!content)
        return;
    content->setParent(this);
    // The setter forwards a selection only when the content exists, so one made earlier is handed
    // over here.
    content->setSelection(m_youtubeSelection);
}

void MainWindowController::setVideoSidebar(YouTubeSidebarModel *sidebar)
{
    m_videoSidebar = sidebar;
    if (!sidebar)
        return;
    sidebar->setParent(this);
    connect(this, &MainWindowController::navigationSelectionChanged, sidebar,
            &YouTubeSidebarModel::notifySelectionChanged);
}

void MainWindowController::setSelectedPinnedItem(std::optional<SidebarPinnedItem> pin)
{
    // Both ids are taken before the pin is moved from and the old one overwritten. A pin that
    // differs but has the same id is stored, yet keeps its stack and page.
    const std::optional<QString> oldId = m_selectedPin ? std::optional(m_selectedPin->id()) : std::nullopt;
    const std::optional<QString> newId = pin ? std::optional(pin->id()) : std::nullopt;
    if (m_selectedPin == pin)
        return;
    m_selectedPin = std::move(pin);
    // Leaving a pin discards its stack and page, so coming back starts at the playlist itself.
    // m_selectedPin must already hold the new value, because dropPinnedPath calls updateDetail,
    // which reads it.
    if (oldId && oldId != newId) {
        dropPinnedPath(*oldId);
        if (m_pinnedRoot) {
            m_pinnedRoot->deleteLater();
            m_pinnedRoot = nullptr;
            m_pinnedRootId.clear();
        }
    }
    emit navigationSelectionChanged();
    updateDetail();
}

void MainWindowController::clickSection(NavigationItem item)
{
    // A click on the section already showing counts as a reselect, which pops its stack instead of
    // selecting again.
    if (!m_selectedPin && m_navigationSelection == item) {
        reselectNavigationItem(item);
        return;
    }
    setNavigationSelection(item);
    setSelectedPinnedItem(std::nullopt);
}

void MainWindowController::clickSection(const QString &rawValue)
{
    if (const std::optional<NavigationItem> item = fromRawValue<NavigationItem>(rawValue))
        clickSection(*item);
}

void MainWindowController::clickPinnedItem(const SidebarPinnedItem &pin)
{
    if (m_selectedPin && m_selectedPin->id() == pin.id()) {
        reselectPinnedItem(pin);
        return;
    }
    // The section is cleared before the pin is set. Clearing it leaves any pin alone, whereas
    // selecting a section would remove one.
    setNavigationSelection(std::nullopt);
    setSelectedPinnedItem(pin);
}

void MainWindowController::reselectNavigationItem(NavigationItem item)
{
    // A section not reselected before reads as 0, so its first reselect gives 1. The count changes
    // on every click, which lets a watcher notice repeated ones.
    m_reselectGenerations[item] = m_reselectGenerations.value(item) + 1;
    // Each section's watcher pops its own stack.
    emit reselectGenerationChanged(item);
    if (item != NavigationItem::search)
        return;
    // Cancelling shortens the wait but does not withdraw the request: the cancelled task goes on
    // past its catch and sets the trigger, provided the window still exists.
    m_searchFocusTask.cancel();
    // The destructor cancels this task too; it resumes after we are gone.
    m_searchFocusTask = spawn([this, self = QPointer<MainWindowController>(this)]() -> Task<void> {
        if (!self)
            co_return;
        try {
            co_await sleep(100ms);
        } catch (const CancellationError &) {
            // Focus is still asked for.
        }
        if (self)
            setSearchFocusTrigger(true);
    });
}

void MainWindowController::reselectPinnedItem(const SidebarPinnedItem &pin)
{
    // Nothing has been pushed on a pin without a path, so there is nothing to pop.
    if (NavigationPath *path = m_pinnedPaths.value(pin.id()))
        path->clear();
}

void MainWindowController::setCommittedRemovalGenerations(const QHash<QString, quint64> &generations)
{
    for (auto it = generations.cbegin(); it != generations.cend(); ++it) {
        // Only pins whose generation is new or different lose their stack. With A at 1 and B at 2
        // before, and A at 1, B at 3 and C at 1 now, B and C are dropped and A stays. A key
        // missing from the new set is not dropped.
        const auto old = m_committedRemovals.constFind(it.key());
        if (old == m_committedRemovals.cend() || *old != it.value())
            dropPinnedPath(it.key());
    }
    m_committedRemovals = generations;
}

void MainWindowController::dropPinnedPath(const QString &pinId)
{
    // Taking the path out of the hash first means updateDetail no longer finds it, while the
    // object itself lives until the event loop deletes it.
    if (NavigationPath *path = m_pinnedPaths.take(pinId)) {
        path->deleteLater();
        updateDetail();
    }
}

void MainWindowController::playlistDeleted()
{
    // Both calls are needed: with Home already stored as the section, the second returns early and
    // would leave the pin selected.
    setSelectedPinnedItem(std::nullopt);
    setNavigationSelection(NavigationItem::home);
}

void MainWindowController::reselectVideoSection()
{
    if (m_s.videoStore)
        m_s.videoStore->clearNavigationPath();
}

void MainWindowController::pushDestination(const NavigationDestination &value)
{
    if (m_selectedPin) {
        // Indexing adds a null entry on a pin's first push, and the reference lets the new path be
        // stored straight into it.
        NavigationPath *&path = m_pinnedPaths[m_selectedPin->id()];
        if (!path) {
            path = new NavigationPath(m_resolver, this);
            connect(path, &NavigationPath::changed, this, &MainWindowController::updateDetail);
            // A playlist deleted anywhere on the pin's stack leaves the pin
            // for Home, as one deleted on the pin's own page does.
            path->setOnPlaylistDeleted([self = QPointer(this)] {
                if (self)
                    self->playlistDeleted();
            });
        }
        path->push(value);
        // On the first push the path goes from null to a real one, and this call makes the detail
        // show it.
        updateDetail();
        return;
    }
    if (!m_navigationSelection || requiresSignIn(*m_navigationSelection))
        return;
    if (*m_navigationSelection == NavigationItem::likedMusic)
        m_likedMusicPath->push(value);
    else if (m_detailRoot && m_detailPath == m_sectionPaths.value(*m_navigationSelection))
        m_detailPath->push(value);
}

QString MainWindowController::detailPlaceholder() const
{
    if (videoMode() || m_selectedPin || m_navigationSelection)
        return {};
    //: Placeholder shown when no sidebar item is selected
    return tr("Select an item from the sidebar");
}

// Works out the root page and its stack from video mode, then the pin, then the section, in that
// order. Existing entries are reused where they still fit, so calling it again without a change
// does nothing.
void MainWindowController::updateDetail()
{
    PageEntry *root = nullptr;
    NavigationPath *path = nullptr;
    const auto sectionEntry = [this](PageKind::Value kind, QObject *model) -> PageEntry * {
        if (!model)
            return nullptr;
        // Returning the same entry for the same kind and model lets the comparison at the end see
        // no change. After a rebuild the model differs, so a new entry is made.
        if (m_detailRoot && m_detailRoot->kind() == kind && m_detailRoot->viewModel() == model)
            return m_detailRoot;
        return new PageEntry(kind, model, this);
    };
    const PageKind::Value playlistKind = m_usesLegacyUI ? PageKind::SimplePlaylistDetail : PageKind::PlaylistDetail;
    if (videoMode()) {
        root = nullptr;
    } else if (m_selectedPin) {
        // The pinned page is kept between calls and made anew for another pin or when the legacy
        // setting changes the playlist kind.
        if (!m_pinnedRoot || m_pinnedRootId != m_selectedPin->id() || m_pinnedRoot->kind() != playlistKind) {
            if (m_pinnedRoot)
                m_pinnedRoot->deleteLater();
            m_pinnedRoot = nullptr;
            // Until playlist pages exist the pin shows nothing.
            if (PlaylistPageModel *model = m_s.pages ? m_s.pages->makePinnedPlaylist(m_selectedPin->playlistRoute(),
                                                                                      m_library, nullptr)
                                                     : nullptr) {
                // Deleted from its own page, the pin leaves for Home.
                model->setOnPlaylistDeleted([self = QPointer(this)] {
                    if (self)
                        self->playlistDeleted();
                });
                m_pinnedRoot = new PageEntry(playlistKind, model, this);
                m_pinnedRootId = m_selectedPin->id();
            }
        }
        root = m_pinnedRoot;
        path = m_pinnedPaths.value(m_selectedPin->id());
    } else if (m_navigationSelection) {
        const NavigationItem item = *m_navigationSelection;
        if (requiresSignIn(item)) {
            const QString title = tr("Sign in to use %1").arg(displayName(item));
            // Sign-in pages share one model, so the title tells them apart: moving from Library to
            // History needs a new entry. Their path stays null, which leaves them without a stack.
            if (m_detailRoot && m_detailRoot->kind() == PageKind::SignInRequired && m_detailRoot->title() == title)
                root = m_detailRoot;
            else
                root = new PageEntry(PageKind::SignInRequired, m_signInRequiredModel, this, title,
                                     tr("Tamro works without login for public browsing, search, and playback. "
                                        "Sign in to access personal music collections."));
        } else {
            switch (item) {
            case NavigationItem::home: root = sectionEntry(PageKind::Home, m_home); break;
            case NavigationItem::explore: root = sectionEntry(PageKind::Explore, m_explore); break;
            case NavigationItem::search: root = sectionEntry(PageKind::Search, m_search); break;
            case NavigationItem::charts: root = sectionEntry(PageKind::Charts, m_charts); break;
            case NavigationItem::moodsAndGenres: root = sectionEntry(PageKind::MoodsAndGenres, m_moods); break;
            case NavigationItem::newReleases: root = sectionEntry(PageKind::NewReleases, m_newReleases); break;
            case NavigationItem::podcasts: root = sectionEntry(PageKind::Podcasts, m_podcasts); break;
            case NavigationItem::likedMusic:
                root = sectionEntry(playlistKind, m_likedMusic);
                path = root ? m_likedMusicPath : nullptr;
                break;
            case NavigationItem::library: root = sectionEntry(PageKind::Library, m_library); break;
            case NavigationItem::history: root = sectionEntry(PageKind::History, m_history); break;
            }
            if (root && item != NavigationItem::likedMusic)
                path = m_sectionPaths.value(item);
        }
    }
    // A section and a pin keep a stack even before anything was pushed, so
    // the first push does not rebuild the page below it.
    const bool keepsStack = root && (m_selectedPin || path);
    // Compares pointers, which works because unchanged pages come back as the same entry.
    if (root == m_detailRoot && path == m_detailPath && keepsStack == m_detailKeepsStack)
        return;
    m_detailKeepsStack = keepsStack;
    PageEntry *previous = m_detailRoot;
    m_detailRoot = root;
    m_detailPath = path;
    // The pinned page is spared because m_pinnedRoot still holds it, for example while video mode
    // hides it. It is deleted when the pin is left or its page replaced.
    if (previous && previous != root && previous != m_pinnedRoot)
        previous->deleteLater();
    // Sent after the members are set, so listeners read the new root and path together.
    emit detailChanged();
}

} // namespace tamro
