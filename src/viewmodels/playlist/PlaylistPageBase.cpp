/*
 * Puts a page-facing layer over one playlist detail model: it forwards loading, refresh, paging
 * and like changes to the model and turns the model's state into values a view can show. Model
 * signals come back through the constructor's connections, which re-emit them and then update the
 * load task or the player bar's route. Loading is driven by visibility: setShown leads to
 * updateLoadTask, which loads only while the model is idle. The state, error and title getters
 * store nothing and read the model afresh, so they follow it as soon as its signals arrive.
 */
#include "PlaylistPageBase.h"

#include "PlaylistPageText.h"
#include "feed/FeedPorts.h"
#include "menus/ItemMenuBuilder.h"
#include "models/Thumbnails.h"
#include "playerbar/PlayerBarNavigation.h"
#include "platform/localization/FollowLanguage.h"

namespace tamro {

PlaylistPageBase::PlaylistPageBase(PlaylistDetailViewModel *model, PlaylistPageEnvironment environment,
                                   QObject *parent)
    : PlaylistPageModel(parent)
    , m_model(model)
    , m_modelHold(model)
    , m_env(std::move(environment))
    , m_tracks(new PlaylistTrackListModel(model, this))
    , m_pull(new PullToRefreshController(this))
{
    // A QObject parent would delete the model along with itself, whoever still held it, so its
    // lifetime is left to the hold taken above. The model must not be null: it is used from here
    // on without a check.
    model->setParent(nullptr);
    m_pull->setAction([self = QPointer(this)]() -> Task<void> {
        // A refresh would race the pending removal.
        if (!self || self->m_model->isRemovingTrack())
            co_return;
        co_await self->m_model->performRefresh();
    });
    // Also the way back into loading: when the model falls back to idle on a shown page,
    // updateLoadTask starts the load again.
    connect(model, &PlaylistDetailViewModel::loadingStateChanged, this, [this] {
        emit loadingStateChanged();
        updateLoadTask();
    });
    connect(model, &PlaylistDetailViewModel::playlistDetailChanged, this, [this] {
        emit detailChanged();
        updateRoute();
    });
    if (m_env.player) {
        connect(m_env.player, &PlaylistPlaybackPort::nowPlayingChanged, this,
                [this] { m_tracks->setCurrentVideoId(m_env.player ? m_env.player->currentVideoId() : std::nullopt); });
        // The signal tells only of later changes, so a track already playing is marked here.
        m_tracks->setCurrentVideoId(m_env.player->currentVideoId());
    }
    if (PlaylistLikesPort *likes = m_env.likes)
        connect(likes, &PlaylistLikesPort::lastLikeEventBatchChanged, this, &PlaylistPageBase::applyLikeBatch);
    // The header's texts are made here: read again in the new language.
    followLanguage(this, &PlaylistPageBase::detailChanged);
}

PlaylistPageBase::~PlaylistPageBase()
{
    m_loadTask.cancel();
    // A sequence still holding the model keeps it, without this page's
    // reactions.
    m_model->disconnect(this);
}

void PlaylistPageBase::handleLikeStatusChange(const LikeStatusPort::Event &event)
{
    m_model->handleLikeStatusChange(event);
}

Task<void> PlaylistPageBase::ensureLoaded()
{
    return m_model->ensureLoaded();
}

bool PlaylistPageBase::isRemovingTrack() const
{
    return m_model->isRemovingTrack();
}

Task<bool> PlaylistPageBase::performRefresh()
{
    return m_model->performRefresh();
}

void PlaylistPageBase::setPlayerBar(PlayerBarModel *bar, QObject *audioOutputs)
{
    m_chrome.setPlayerBar(bar, audioOutputs, this);
    // Needs the chrome to have the new bar already, since updateRoute asks the chrome for it.
    updateRoute();
    emit playerBarChanged();
}

// Runs on a new bar and on every change of the detail. Until a detail exists, albumIDs gets null
// and has only the playlist to go by.
void PlaylistPageBase::updateRoute()
{
    if (PlayerBarModel *bar = m_chrome.playerBar()) {
        const std::optional<PlaylistDetail> &detail = m_model->playlistDetail();
        bar->setCurrentRouteAlbumIds(PlayerBarCurrentRoute::albumIDs(playlist(), detail ? &*detail : nullptr));
    }
}

// A model that counts as loaded but has no detail is reported as Failed, so the view shows an
// error instead of an empty page. The model's own state stays as it is, which is why the error
// getters below handle two cases.
int PlaylistPageBase::loadingStateValue() const
{
    const LoadingState &state = m_model->loadingState();
    const bool loaded = state.kind() == LoadingState::Case::loaded || state.kind() == LoadingState::Case::loadingMore;
    if (loaded && !hasDetail())
        return PageLoadState::Failed;
    return pageLoadStateValue(state);
}

bool PlaylistPageBase::showsError() const
{
    return loadingStateValue() == PageLoadState::Failed;
}

bool PlaylistPageBase::showsPlayerBar() const
{
    // Asks the model, not showsError(): a loaded model without a detail shows the error and still
    // keeps the bar.
    return m_model->loadingState().kind() != LoadingState::Case::error;
}

bool PlaylistPageBase::isLoadingMore() const
{
    return m_model->loadingState().kind() == LoadingState::Case::loadingMore;
}

// The model's own error comes first; the fixed text covers the loaded page without a detail. Empty
// when nothing failed.
QString PlaylistPageBase::errorTitle() const
{
    if (m_model->loadingState().kind() == LoadingState::Case::error)
        return PageChrome::errorTitle(m_model->loadingState());
    return showsError() ? tr("Unable to load playlist") : QString();
}

QString PlaylistPageBase::errorMessage() const
{
    if (m_model->loadingState().kind() == LoadingState::Case::error)
        return PageChrome::errorMessage(m_model->loadingState());
    return showsError() ? tr("Playlist not found") : QString();
}

bool PlaylistPageBase::errorRetryable() const
{
    if (m_model->loadingState().kind() == LoadingState::Case::error)
        return PageChrome::errorRetryable(m_model->loadingState());
    return true;
}

QString PlaylistPageBase::title() const
{
    // Liked Music is named by the app, in the current language.
    if (PlaylistDetailViewModel::isLikedMusicID(playlist().id))
        return LikedMusicPlaylist::playlist().title;
    return playlist().title;
}

QString PlaylistPageBase::detailTitle() const
{
    const std::optional<PlaylistDetail> &detail = m_model->playlistDetail();
    if (!detail)
        return QString();
    return PlaylistDetailViewModel::isLikedMusicID(playlist().id) ? title() : detail->title;
}

QUrl PlaylistPageBase::artworkUrl() const
{
    const std::optional<PlaylistDetail> &detail = m_model->playlistDetail();
    if (!detail || !detail->thumbnailURL)
        return {};
    return highQualityThumbnailURL(*detail->thumbnailURL).value_or(QUrl());
}

// Judged by the loaded detail's id, so an album page answers false until its detail is there.
bool PlaylistPageBase::isAlbum() const
{
    const std::optional<PlaylistDetail> &detail = m_model->playlistDetail();
    return detail && PlaylistPageText::isAlbumID(detail->id);
}

void PlaylistPageBase::loadMoreIfNeeded(int row)
{
    m_model->loadMoreIfNeeded(row);
}

// Returns null for an unplayable song or when no menu environment was given, so callers must
// check.
ContextMenuModel *PlaylistPageBase::songMenu(const Song &song, std::function<void()> play, QObject *parent) const
{
    if (!song.isPlayable || !m_env.menus)
        return nullptr;
    const std::optional<PlaylistDetail> &detail = m_model->playlistDetail();
    MenuContext context;
    context.environment = m_env.menus;
    context.client = m_model->client();
    context.play = std::move(play);
    context.path = m_chrome.path();
    SongMenuOptions options;
    options.showsGoToAlbum = !detail || !PlaylistPageText::isAlbumID(detail->id);
    return ItemMenuBuilder::songMenu(song, options, context, parent);
}

// Turns a list row into an index among the playable tracks only. With rows playable, unplayable,
// playable, row 2 gives 1, while row 1 gives -1 as it cannot be played itself.
int PlaylistPageBase::playablePosition(const QList<Song> &tracks, int row)
{
    if (row < 0 || row >= tracks.size() || !tracks[row].isPlayable)
        return -1;
    int position = -1;
    for (int i = 0; i <= row; ++i) {
        if (tracks[i].isPlayable)
            ++position;
    }
    return position;
}

int PlaylistPageBase::rowOf(const Song &song) const
{
    const std::optional<PlaylistDetail> &detail = m_model->playlistDetail();
    if (!detail)
        return -1;
    for (qsizetype row = 0; row < detail->tracks.size(); ++row) {
        const Song &listed = detail->tracks[row];
        // The same video can be listed more than once, so the entry's set id must match too. When
        // both ids are equal, the first row wins.
        if (listed.videoId == song.videoId && listed.playlistSetVideoId == song.playlistSetVideoId)
            return int(row);
    }
    return -1;
}

void PlaylistPageBase::setShown(bool shown)
{
    m_shown = shown;
    updateLoadTask();
}

void PlaylistPageBase::updateLoadTask()
{
    if (!m_shown) {
        m_loadTask.cancel();
        return;
    }
    // Keyed by "idle": a model reset while shown loads again.
    const bool idle = m_model->loadingState().kind() == LoadingState::Case::idle;
    // The state is checked again inside because it may have left idle before the body runs. A
    // start with idle false does nothing in the body.
    m_loadTask.start(idle, [model = QPointer(m_model)](bool idle) -> Task<void> {
        if (idle && model && model->loadingState().kind() == LoadingState::Case::idle)
            co_await model->ensureLoaded();
    });
}

void PlaylistPageBase::retry()
{
    // The model goes in as a parameter, which the coroutine keeps in its own frame; a capture
    // would die with this temporary lambda at the first suspension.
    spawn([](QPointer<PlaylistDetailViewModel> model) -> Task<void> {
        if (model)
            co_await model->load(false);
    }(m_model));
}

void PlaylistPageBase::applyLikeBatch()
{
    // Shown or covered by a pushed page alike: the window leaves Liked Music
    // to its page, so a like made on a page above it is not lost.
    PlaylistLikesPort *likes = m_env.likes;
    if (!likes || !PlaylistDetailViewModel::isLikedMusicID(playlist().id))
        return;
    const std::optional<LikeStatusEventBatch> batch = likes->lastLikeEventBatch();
    // Ratings belong to one account: a batch published for another must not add or remove rows in
    // this one's list.
    if (!batch || batch->accountID != likes->activeAccountID())
        return;
    for (const LikeStatusEvent &event : batch->events)
        m_model->handleLikeStatusChange({event.videoId, event.status, event.song, event.addsLikedMusicMembership});
}

} // namespace tamro
