#include "YouTubeContentController.h"

#include "MainWindowServices.h"
#include "platform/localization/FollowLanguage.h"
#include "NavigationPath.h"
#include "models/video/YouTubeRoute.h"
#include "services/videoplayer/YouTubePlayerService.h"
#include "YouTubeViewModelStore.h"

namespace tamro {

YouTubeContentController::YouTubeContentController(Services services, QObject *parent)
    : QObject(parent)
    , m_s(std::move(services))
{
    followLanguage(this, &YouTubeContentController::gateChanged);
    // In this order: pop-in, skip, selection, path length, conclusions.
    if (YouTubePlayerService *player = m_s.player) {
        m_popIn.observe(player, &YouTubePlayerService::popInRequestChanged, [player] { return player->popInRequest(); },
                        [this](const auto &, const auto &video) { handlePopInRequest(video); });
        m_skip.observe(player, &YouTubePlayerService::skipNavigationRequestChanged,
                       [player] { return player->skipNavigationRequest(); },
                       [this](const auto &, const auto &video) { handleSkipNavigationRequest(video); });
    }
    m_selectionObserver.observe(this, &YouTubeContentController::selectionChanged, [this] { return m_selection; },
                                [this](const auto &, const auto &item) {
                                    // Every change starts the new item at its root;
                                    // that emptying is not a return to Home's root.
                                    if (m_s.path) {
                                        m_clearingForSelection = true;
                                        m_s.path->clear();
                                        m_clearingForSelection = false;
                                    }
                                    if (item == YouTubeNavigationItem::home)
                                        refreshContinueWatching();
                                });
    if (NavigationPath *path = m_s.path) {
        m_depth.observe(path, &NavigationPath::changed, [path] { return path->depth(); },
                        [this](int oldDepth, int newDepth) {
                            if (!m_clearingForSelection && m_selection == YouTubeNavigationItem::home
                                && newDepth == 0 && oldDepth >= 1)
                                refreshContinueWatching();
                        });
    }
    if (YouTubePlayerService *player = m_s.player) {
        m_conclusions.observe(player, &YouTubePlayerService::watchConclusionGenerationChanged,
                              [player] { return player->watchConclusionGeneration(); },
                              [this](int, int) {
                                  // After the service's update settles: the stop that
                                  // concludes a watch raises the activity right after.
                                  QMetaObject::invokeMethod(this, [this] {
                                      if (showsHomeRoot())
                                          refreshContinueWatching();
                                  }, Qt::QueuedConnection);
                              });
    }
    if (m_s.auth)
        connect(m_s.auth, &AuthServicePort::changed, this, [this] {
            // The gate is the stack's root: it comes and goes with the account.
            if (m_rootEntry && signInRequired() != (m_rootEntry->kind() == PageKind::SignInRequired))
                rebuildRootEntry();
            emit gateChanged();
        });
    // A reset gives every page a new model: the root page follows.
    if (m_s.store)
        connect(m_s.store, &YouTubeViewModelStore::pagesReplaced, this, &YouTubeContentController::rebuildRootEntry);
}

void YouTubeContentController::setSelection(std::optional<YouTubeNavigationItem> item)
{
    if (m_selection == item)
        return;
    m_selection = item;
    rebuildRootEntry();
    emit selectionChanged();
    emit gateChanged();
}

void YouTubeContentController::rebuildRootEntry()
{
    if (m_rootEntry)
        m_rootEntry->deleteLater();
    m_rootEntry = nullptr;
    if (m_selection && signInRequired()) {
        // The sign-in placeholder is the root: routes pushed meanwhile (the
        // pop-in, a skip, the bar's channel line) still show above it.
        m_rootEntry = new PageEntry(PageKind::SignInRequired, m_signInModel, PageEntry::Borrowed{}, this);
    } else if (m_selection) {
        // Items whose page the store does not hold draw nothing yet.
        const YouTubeViewModelStore::RootPage page =
            m_s.store ? m_s.store->rootPage(*m_selection) : YouTubeViewModelStore::RootPage{};
        // The store's models stay the store's; a fresh page is the entry's.
        m_rootEntry = page.owned ? new PageEntry(page.kind, page.model, this)
                                 : new PageEntry(page.kind, page.model, PageEntry::Borrowed{}, this);
    }
    emit rootEntryChanged();
}

QString YouTubeContentController::selectionRawValue() const
{
    return m_selection ? rawValue(*m_selection) : QString();
}

bool YouTubeContentController::signInRequiredFor(YouTubeNavigationItem item) const
{
    if (!needsAccount(item))
        return false;
    if (!m_s.auth || !m_s.auth->state().is(AuthState::loggedIn))
        return true;
    return m_s.auth->isGuestModeEnabled();
}

QString YouTubeContentController::signInTitle() const
{
    if (!m_selection)
        return {};
    return tr("Sign in to use %1").arg(displayName(*m_selection));
}

QString YouTubeContentController::signInMessage() const
{
    return tr("Tamro works without login for public YouTube search, discovery, and playback. Sign in to access "
              "personal video collections.");
}

QString YouTubeContentController::placeholderText() const
{
    //: Placeholder shown when no sidebar item is selected
    return tr("Select an item from the sidebar");
}

void YouTubeContentController::appeared()
{
    if (showsHomeRoot())
        refreshContinueWatching();
}

bool YouTubeContentController::showsHomeRoot() const
{
    return m_selection == YouTubeNavigationItem::home && (!m_s.path || m_s.path->isEmpty());
}

void YouTubeContentController::refreshContinueWatching()
{
    if (m_s.refreshContinueWatching && m_s.player)
        m_s.refreshContinueWatching(m_s.player->watchActivityGeneration());
}

void YouTubeContentController::handlePopInRequest(const std::optional<YouTubeVideo> &video)
{
    if (!video || !m_s.player)
        return;
    // That video's own page is on screen: the video goes back into it.
    if (m_s.player->activeInlineVideoId() == video->videoId)
        m_s.player->dockInline();
    else
        pushWatchPage(*video);
    m_s.player->setPopInRequest(std::nullopt);
}

void YouTubeContentController::handleSkipNavigationRequest(const std::optional<YouTubeVideo> &video)
{
    if (!video || !m_s.player)
        return;
    pushWatchPage(*video);
    m_s.player->setSkipNavigationRequest(std::nullopt);
}

void YouTubeContentController::pushWatchPage(const YouTubeVideo &video)
{
    // With no item selected no stack is on screen (a video link opens the
    // mode that way): the page would be pushed where nobody sees it.
    if (!m_selection && m_s.select)
        m_s.select(YouTubeNavigationItem::home);
    if (m_s.path)
        m_s.path->push(YouTubeRoute::watch(video));
}

void YouTubeContentController::setSignInModel(QObject *model)
{
    if (m_signInModel == model)
        return;
    m_signInModel = model;
    if (m_rootEntry && m_rootEntry->kind() == PageKind::SignInRequired)
        rebuildRootEntry();
    emit signInModelChanged();
}

} // namespace tamro
