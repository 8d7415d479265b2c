/*
 * Loads the playlists that can take a song and turns each load state into menu entries. The first
 * appearance starts the load, which races the request against a timeout and ends as loaded, failed
 * or, when cancelled, idle again. Each step goes through setState(), which rebuilds the entries.
 * Creating a playlist runs through the environment's dialog and ends in a forced reload if the
 * account is still the same. Deferred work that touches the model holds a QPointer to it, since
 * the menu may be gone by then.
 */
#include "AddToPlaylistMenuModel.h"

#include "ItemMenuEnvironment.h"

#include "async/DiagnosticsLogger.h"
#include "async/Race.h"
#include "models/YTMusicClientProtocol.h"
#include "services/api/YTMusicError.h"

#include <QCoreApplication>

namespace tamro {

AddToPlaylistMenuModel::AddToPlaylistMenuModel(Song song, YTMusicClientProtocol *client,
                                               ItemMenuEnvironment *environment, QObject *parent)
    : ContextMenuModel(tr("Add to Playlist"), QStringLiteral("text.badge.plus"), parent)
    , m_song(std::move(song))
    , m_client(client)
    , m_environment(environment)
{
    // The state starts at idle, so the menu shows its loading note at once although nothing is
    // requested before it appears.
    rebuild();
}

void AddToPlaylistMenuModel::setState(LoadState state)
{
    m_state = state;
    rebuild();
}

void AddToPlaylistMenuModel::startLoadingPlaylistsIfNeeded()
{
    // Appearing again while loading, loaded or failed starts nothing; a failed menu is loaded
    // again through its retry entry.
    if (m_state != LoadState::idle)
        return;
    QPointer<AddToPlaylistMenuModel> self = this;
    spawn([self]() -> Task<void> {
        if (self)
            co_await self->loadPlaylists(false);
    });
}

Task<void> AddToPlaylistMenuModel::loadPlaylists(bool forceRefresh)
{
    if (isCancelled())
        co_return;
    QPointer<AddToPlaylistMenuModel> self = this;
    setState(LoadState::loading);
    // Dropped before asking, so that a retry, or the reload after a new playlist, is not answered
    // from the cache.
    if (forceRefresh)
        m_environment->dropAddToPlaylistCache();

    YTMusicClientProtocol *client = m_client;
    const QString videoId = m_song.videoId;
    ClockRef clock(m_environment->clock());
    std::optional<AddToPlaylistMenu> answer;
    std::exception_ptr failure;
    bool cancelled = false;
    try {
        TaskHandle<AddToPlaylistMenu> fetch =
            spawn([client = LiveRef<YTMusicClientProtocol>(client), videoId]() -> Task<AddToPlaylistMenu> {
                Task<AddToPlaylistMenu> asking = client->getAddToPlaylistOptions(videoId);
                AddToPlaylistMenu menu = co_await asking;
                co_return menu;
            });
        // An empty result means that the timeout won. It is turned into a failure below, so both
        // kinds of failure share one path.
        Task<std::optional<AddToPlaylistMenu>> racing = race(fetch, timeout, *clock);
        std::optional<AddToPlaylistMenu> first = co_await racing;
        answer = std::move(first);
        if (!answer)
            failure = std::make_exception_ptr(Error(QStringLiteral("The playlists did not load in time.")));
    } catch (const CancellationError &) {
        // Cancellation is no error to show: the state returns to idle, and the next appearance may
        // load again.
        cancelled = true;
    } catch (...) {
        failure = std::current_exception();
    }
    // The model may have been destroyed during the wait. Members are touched from here on, so this
    // test has to come first.
    if (!self)
        co_return;
    if (cancelled) {
        setState(LoadState::idle);
        co_return;
    }
    if (answer) {
        // Stored before setState(), whose rebuild reads it; the failure text below follows the
        // same order.
        m_menu = *answer;
        setState(LoadState::loaded);
        co_return;
    }
    m_failure = tr("Unable to Load Playlists");
    setState(LoadState::failed);
    qCCritical(lcUI).noquote() << "Failed to load add-to-playlist options:" << localizedDescription(failure);
}

void AddToPlaylistMenuModel::presentCreatePlaylistDialog()
{
    if (m_isCreatingPlaylist)
        return;
    ItemMenuEnvironment *environment = m_environment;
    // The account at the moment of asking. The request's validity test and the completion compare
    // it with the current one, so a switch in between does not bring one account's result into
    // another's menu.
    const MusicAccountMutationOwner owner = environment->currentOwner();
    const QString text = tr("Create a private playlist and add \"%1\" to it.").arg(m_song.title);
    SongActionsHelper::PlaylistCreationRequest request;
    request.client = m_client;
    request.videoIds = {m_song.videoId};
    request.thumbnailURL = m_song.thumbnailURL;
    request.isValid = [environment, owner] { return environment->currentOwner() == owner; };
    QPointer<AddToPlaylistMenuModel> self = this;
    environment->presentCreatePlaylistDialog(
        text, request,
        [self] {
            // Claims the creation: false when the menu is gone or another creation is under way,
            // otherwise the flag goes up and the create entry is disabled.
            if (!self || self->m_isCreatingPlaylist)
                return false;
            self->m_isCreatingPlaylist = true;
            self->rebuild();
            return true;
        },
        [self, environment, owner](SongActionsHelper::PlaylistCreationResult result) {
            if (!self)
                return;
            // Lowered before the owner is compared; otherwise a switch of account would leave the
            // create entry disabled.
            self->m_isCreatingPlaylist = false;
            self->rebuild();
            if (!(environment->currentOwner() == owner))
                return;
            if (const auto *failure = std::get_if<SongActionsHelper::PlaylistCreationFailure>(&result)) {
                self->m_failure = failure->message;
                self->setState(LoadState::failed);
                return;
            }
            spawn([self, environment, owner]() -> Task<void> {
                // Compared once more, as the account or the menu may have changed before the task
                // runs.
                if (self && environment->currentOwner() == owner)
                    co_await self->loadPlaylists(true);
            });
        });
}

// Builds the whole list from the state. Loaded with playlist A holding the song, playlist B not
// holding it and creation allowed, it gives four entries: A checked and disabled, B enabled, a
// separator and the create entry.
void AddToPlaylistMenuModel::rebuild()
{
    QList<MenuEntry> entries;
    QPointer<AddToPlaylistMenuModel> self = this;
    switch (m_state) {
    case LoadState::loaded:
        if (m_menu.options.isEmpty()) {
            entries.append(MenuEntry::note(QStringLiteral("No Playlists"), tr("No Playlists"),
                                           QStringLiteral("music.note.list")));
        }
        for (const AddToPlaylistOption &option : m_menu.options) {
            MenuEntry made;
            // Service text: shown as it is, never translated.
            made.key = option.title;
            made.label = option.title;
            made.symbol = option.isSelected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("music.note.list");
            made.enabled = !option.isSelected;
            ItemMenuEnvironment *environment = m_environment;
            const Song song = m_song;
            // The action holds copies of the song and the option and does not need the model; only
            // the environment has to be alive when it runs.
            made.action = [environment, song, option] { environment->addSongToPlaylist(song, option); };
            entries.append(made);
        }
        break;
    case LoadState::idle:
    case LoadState::loading:
        entries.append(MenuEntry::note(QStringLiteral("Loading Playlists…"), tr("Loading Playlists…"),
                                       QStringLiteral("hourglass")));
        break;
    case LoadState::failed:
        entries.append(MenuEntry::note(m_failure, m_failure, QStringLiteral("exclamationmark.triangle")));
        entries.append(MenuEntry::make(QT_TRANSLATE_NOOP("ItemMenu", "Retry Loading Playlists"), "arrow.clockwise",
                                       [self] {
            spawn([self]() -> Task<void> {
                if (self)
                    co_await self->loadPlaylists(true);
            });
        }));
        break;
    }
    // Offered only once loaded, even with no playlists: the note is then followed by a separator
    // and this entry.
    if (m_state == LoadState::loaded && m_menu.canCreatePlaylist) {
        entries.append(MenuEntry::separator());
        MenuEntry create = m_isCreatingPlaylist
                               ? MenuEntry::make(QT_TRANSLATE_NOOP("ItemMenu", "Creating Playlist…"), "plus.rectangle.on.rectangle",
                                                 {})
                               : MenuEntry::make(QT_TRANSLATE_NOOP("ItemMenu", "Create Playlist…"), "plus.rectangle.on.rectangle",
                                                 {});
        create.enabled = !m_isCreatingPlaylist;
        // Set even while the entry is disabled, since trigger() ignores disabled entries.
        create.action = [self] {
            spawn([self]() -> Task<void> {
                if (self)
                    self->presentCreatePlaylistDialog();
                co_return;
            });
        };
        entries.append(create);
    }
    setEntries(std::move(entries));
}

} // namespace tamro
