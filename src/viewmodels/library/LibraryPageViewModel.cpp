/*
 * Feeds a grid of library cards: each result the library applies passes through the current filter
 * into the items model, while loading and network signals are passed on for the page's properties.
 * Data is loaded by calls the window awaits and by tasks spawned here, whose handles are kept so
 * that the destructor can cancel them. appeared() and disappeared() bound the time in which the
 * activation task may start, and that task is keyed on navigation depth and the library's reload
 * generation. The client is required; the network monitor and menu environment may be null and are
 * tested before use.
 */
#include "LibraryPageViewModel.h"

#include "NavigationPath.h"
#include "platform/localization/FollowLanguage.h"
#include "feed/FeedPorts.h"
#include "menus/ItemMenuBuilder.h"
#include "menus/ItemMenuEnvironment.h"
#include "services/actions/SongActionsHelper.h"
#include "platform/NetworkMonitor.h"
#include "services/library/LibraryViewModel.h"

#include <QCoreApplication>

#include <cmath>

namespace tamro {

LibraryPageViewModel::LibraryPageViewModel(LibraryPageServices services, QObject *parent)
    : LibraryPageModel(parent), m_s(services)
{
    followLanguage(this, &LibraryPageViewModel::textsChanged);
    // A client is a precondition of the whole object: the library takes it by reference on the
    // next line, and the delete entry in itemMenu() dereferences it later.
    Q_ASSERT(m_s.client);
    m_library = new LibraryViewModel(*m_s.client, m_s.broadcaster, this);
    m_items = new LibraryItemsModel(this);
    connect(m_library, &LibraryViewModel::contentApplied, this, &LibraryPageViewModel::rebuildItems);
    connect(m_library, &LibraryViewModel::loadingStateChanged, this, &LibraryPageViewModel::loadingStateChanged);
    connect(m_library, &LibraryViewModel::activationReloadGenerationChanged, this,
            &LibraryPageViewModel::updateActivationTask);
    // Without a monitor isConnected() has a fixed answer, true, so there is no change to announce.
    if (m_s.network)
        connect(m_s.network, &NetworkMonitor::isConnectedChanged, this, &LibraryPageViewModel::isConnectedChanged);
}

LibraryPageViewModel::~LibraryPageViewModel()
{
    // Cancelled while the library still exists: it is a child object, deleted later by the QObject
    // base destructor.
    m_appearTask.cancel();
    m_activationTask.cancel();
    for (const TaskHandle<void> &task : std::as_const(m_tasks))
        task.cancel();
}

Task<void> LibraryPageViewModel::refresh()
{
    QPointer<LibraryViewModel> library = m_library;
    co_await library->refresh();
}

void LibraryPageViewModel::activateAccountScope(std::optional<QString> scope, bool isPrimary)
{
    m_library->activateAccountScope(scope, isPrimary);
}

bool LibraryPageViewModel::isIdle() const
{
    return m_library->loadingState().kind() == LoadingState::Case::idle;
}

Task<void> LibraryPageViewModel::load()
{
    QPointer<LibraryViewModel> library = m_library;
    co_await library->load();
}

void LibraryPageViewModel::setNavigationPath(NavigationPath *path)
{
    // Drops the old path's connections to this object only. Left in place, its changes would still
    // call updateActivationTask(), which would then read the depth of the new path. Setting the
    // same path twice also ends with one connection.
    if (NavigationPath *old = m_chrome.path())
        disconnect(old, nullptr, this, nullptr);
    m_chrome.setNavigationPath(path);
    if (path)
        connect(path, &NavigationPath::changed, this, &LibraryPageViewModel::updateActivationTask);
}

void LibraryPageViewModel::setPlayerBar(PlayerBarModel *bar, QObject *audioOutputs)
{
    m_chrome.setPlayerBar(bar, audioOutputs, this);
    emit playerBarChanged();
}

int LibraryPageViewModel::loadingStateValue() const
{
    return pageLoadStateValue(m_library->loadingState());
}

QString LibraryPageViewModel::errorTitle() const
{
    return PageChrome::errorTitle(m_library->loadingState());
}

QString LibraryPageViewModel::errorMessage() const
{
    return PageChrome::errorMessage(m_library->loadingState());
}

bool LibraryPageViewModel::errorRetryable() const
{
    return PageChrome::errorRetryable(m_library->loadingState());
}

bool LibraryPageViewModel::isConnected() const
{
    return !m_s.network || m_s.network->isConnected();
}

void LibraryPageViewModel::setSelectedFilter(LibraryFilter::Value filter)
{
    if (m_filter == filter)
        return;
    m_filter = filter;
    // Goes out before the grid is rebuilt, so a directly connected handler sees the new filter
    // with the former cards.
    emit selectedFilterChanged();
    rebuildItems();
}

void LibraryPageViewModel::setSelectedFilterValue(int filter)
{
    // QML hands over a plain int; a number that is no known filter is dropped and the current one
    // stays.
    if (LibraryFilter::allCases().contains(LibraryFilter::Value(filter)))
        setSelectedFilter(LibraryFilter::Value(filter));
}

QVariantList LibraryPageViewModel::filters() const
{
    QVariantList list;
    for (LibraryFilter::Value filter : LibraryFilter::allCases())
        list.append(QVariantMap{{QStringLiteral("value"), int(filter)},
                                {QStringLiteral("name"), LibraryFilter::displayName(filter)}});
    return list;
}

int LibraryPageViewModel::columnCount(qreal width)
{
    // n columns need n * 160 + (n - 1) * 18, which fits when n <= (width + 18) / 178. A width of
    // 700 gives 718 / 178 = 4.03, so 4 columns; 690 gives 3.98, so 3. Zero or a very narrow width
    // still gives one column, which keeps columnWidth() from dividing by zero.
    return std::max(1, int(std::floor((width + itemSpacing) / (itemSize + itemSpacing))));
}

qreal LibraryPageViewModel::columnWidth(qreal width)
{
    const int n = columnCount(width);
    // Shares out what the gaps leave: 700 with 4 columns gives (700 - 54) / 4 = 161.5. A width of
    // 330 fits one column, capped at 200; a page of 100 shrinks its single column to 100.
    return std::min<qreal>(maxColumnWidth, (width - itemSpacing * (n - 1)) / n);
}

void LibraryPageViewModel::appeared()
{
    // Set first, because updateActivationTask() below returns at once while the page is not shown.
    m_shown = true;
    m_appearTask.cancel();
    QPointer<LibraryViewModel> library = m_library;
    m_appearTask = spawn([library]() -> Task<void> {
        if (!library)
            co_return;
        if (library->loadingState().kind() == LoadingState::Case::idle)
            co_await library->load();
        // The library may be destroyed while load() is awaited, so the pointer is tested again.
        if (library)
            co_await library->reloadIfNeededOnActivation();
    });
    updateActivationTask();
}

void LibraryPageViewModel::disappeared()
{
    m_shown = false;
    m_appearTask.cancel();
    m_appearTask = {};
    // Stops the work tied to being shown. Refreshes started by requestRefresh() are left to run
    // on.
    m_activationTask.cancel();
}

void LibraryPageViewModel::updateActivationTask()
{
    if (!m_shown)
        return;
    NavigationPath *path = m_chrome.path();
    const int depth = path ? path->depth() : 0;
    // Changes when either input does: generation 3 at the root gives "0-3", a pushed page "1-3",
    // and the pop "0-3" again. Without a path the page counts as the root.
    const QString key = QString::number(depth) + u'-' + QString::number(m_library->activationReloadGeneration());
    QPointer<LibraryViewModel> library = m_library;
    m_activationTask.start(key, [library, depth](QString) -> Task<void> {
        // Below the root the task starts and ends at once, so the key has moved on by the time the
        // user comes back.
        if (depth != 0 || !library)
            co_return;
        co_await library->reloadIfNeededOnActivation();
    });
}

void LibraryPageViewModel::requestRefresh()
{
    // Finished handles are pruned here, on the next request. An earlier refresh still running is
    // kept, not cancelled.
    m_tasks.removeIf([](const TaskHandle<void> &t) { return t.isFinished(); });
    QPointer<LibraryViewModel> library = m_library;
    m_tasks.append(spawn([library]() -> Task<void> {
        if (library)
            co_await library->refresh();
    }));
}

void LibraryPageViewModel::activate(int row)
{
    if (row < 0 || row >= m_items->count())
        return;
    if (NavigationPath *path = m_chrome.path())
        path->push(m_items->items()[row].destination());
}

QObject *LibraryPageViewModel::itemMenu(int row)
{
    if (row < 0 || row >= m_items->count() || !m_s.menus)
        return nullptr;
    const LibraryItem &item = m_items->items()[row];
    MenuContext context;
    context.environment = m_s.menus;
    context.client = m_s.client;
    context.path = m_chrome.path();
    ContextMenuModel *menu = nullptr;
    // The kind must match the alternative the payload holds: std::get throws
    // std::bad_variant_access otherwise.
    switch (item.kind) {
    case LibraryItem::Kind::playlist: {
        // Copied, because the delete handler keeps it until the entry is chosen, when
        // rebuildItems() may have replaced the row.
        const Playlist playlist = std::get<Playlist>(item.payload);
        PlaylistMenuModel *playlistMenu = ItemMenuBuilder::playlistMenu(playlist, context, this);
        if (playlist.canDelete) {
            YTMusicClientProtocol *client = m_s.client;
            ItemMenuEnvironment *menus = m_s.menus;
            QPointer<LibraryViewModel> library = m_library;
            // The handler captures client and environment as plain pointers, so both must outlive
            // the menu entry.
            MenuEntry remove = MenuEntry::make(QT_TRANSLATE_NOOP("ItemMenu", "Delete Playlist…"), "trash",
                                               [client, menus, library, playlist] {
                                                   SongActionsHelper::confirmDeletePlaylist(
                                                       playlist, *client, library,
                                                       [menus] { return menus->currentOwner(); });
                                               });
            // Must be set before the entry is copied into the list on the next line.
            remove.destructive = true;
            playlistMenu->setTrailingEntries({MenuEntry::separator(), remove});
        }
        menu = playlistMenu;
        break;
    }
    case LibraryItem::Kind::album:
        menu = ItemMenuBuilder::albumMenu(std::get<Album>(item.payload), false, context, this);
        break;
    case LibraryItem::Kind::artist:
        menu = ItemMenuBuilder::artistMenu(std::get<Artist>(item.payload), context, this);
        break;
    case LibraryItem::Kind::podcast:
        menu = ItemMenuBuilder::showMenu(std::get<PodcastShow>(item.payload), context, this);
        break;
    case LibraryItem::Kind::uploadedSongs: return nullptr;
    }
    return menu;
}

void LibraryPageViewModel::rebuildItems()
{
    // Replaces the whole list, so a row number taken before this call may name another card
    // afterwards.
    m_items->setItems(filteredItems(*m_library, m_filter));
}

} // namespace tamro
