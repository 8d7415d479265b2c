/*
 * Turns one client fetch into the state, detail and video list that a channel or playlist page
 * shows. appeared() and retry() both reach the subclass's load(), which hands a fetch and an apply
 * callable to runLoad(); that awaits the fetch and, unless a newer load has begun, applies the
 * result and settles the loading state. The playlist adds loadMoreAsync(), which appends pages
 * through the paging object under the same loading state. Both coroutines can outlive the model,
 * so they test a QPointer after the await before touching a member.
 */
#include "YouTubeDetailPageModels.h"

#include "NavigationPath.h"
#include "platform/localization/FollowLanguage.h"
#include "feeds/VideoPresentation.h"
#include "async/DiagnosticsLogger.h"
#include "feed/PageChrome.h"
#include "models/video/YouTubeRoute.h"
#include "services/api/YTMusicError.h"
#include "services/api/video/YouTubeClientProtocol.h"

namespace tamro {

// MARK: - shared page

YouTubeVideoPageModel::YouTubeVideoPageModel(YouTubeClientProtocol *client, QObject *parent)
    : PageModel(parent)
    , m_client(client)
{
    followLanguage(this, &YouTubeVideoPageModel::textsChanged);
}

YouTubeVideoPageModel::~YouTubeVideoPageModel()
{
    // Ends the page's own load only: a retry keeps no handle here, and its late outcome is dropped
    // by the guard in runLoad().
    m_pageTask.cancel();
}

void YouTubeVideoPageModel::setLoadingState(LoadingState state)
{
    if (m_loadingState == state)
        return;
    m_loadingState = std::move(state);
    emit loadingStateChanged();
}

QString YouTubeVideoPageModel::errorTitle() const
{
    return PageChrome::errorTitle(m_loadingState);
}

QString YouTubeVideoPageModel::errorMessage() const
{
    return PageChrome::errorMessage(m_loadingState);
}

bool YouTubeVideoPageModel::errorRetryable() const
{
    return PageChrome::errorRetryable(m_loadingState);
}

QString YouTubeVideoPageModel::emptyText() const
{
    return tr("No videos");
}

QString YouTubeVideoPageModel::loadingText() const
{
    return tr("Loading...");
}

void YouTubeVideoPageModel::appeared()
{
    // Cancelled first, since the assignment below overwrites the one handle this task can be
    // cancelled by.
    m_pageTask.cancel();
    m_pageTask = spawn([guard = QPointer<YouTubeVideoPageModel>(this)]() -> Task<void> {
        if (guard)
            co_await guard->load();
    });
}

void YouTubeVideoPageModel::disappeared()
{
    m_pageTask.cancel();
    m_pageTask = {};
}

void YouTubeVideoPageModel::retry()
{
    spawn([guard = QPointer<YouTubeVideoPageModel>(this)]() -> Task<void> {
        if (guard)
            co_await guard->load();
    });
}

void YouTubeVideoPageModel::activateVideo(int index)
{
    const QList<YouTubeVideo> &videos = shownVideos();
    if (!m_path || index < 0 || index >= videos.size())
        return;
    m_path->push(YouTubeRoute::watch(videos.at(index)));
}

// Defined here rather than in the header, so only this file can instantiate it implicitly; a page
// in another source file would need the body moved or an explicit instantiation.
template<class Detail>
Task<void> YouTubeVideoPageModel::runLoad(std::function<Task<Detail>()> fetch, std::function<void(Detail)> apply,
                                          const char *failurePrefix)
{
    const QPointer<YouTubeVideoPageModel> guard(this);
    // Load 1 is still waiting when a retry starts load 2: once 1 returns, its number no longer
    // equals the counter's 2, and it leaves detail and state to load 2.
    const qint64 number = ++m_loadGeneration;
    // Also over a detail already shown, and while another load runs.
    setLoadingState(LoadingState::loading());
    std::optional<Detail> detail;
    std::exception_ptr failure;
    try {
        detail = co_await fetch();
    } catch (...) {
        failure = std::current_exception();
    }
    // The guard comes first, because the generation of a destroyed model must not be read. A
    // superseded failure or cancellation ends here too, neither logged nor shown.
    if (!guard || m_loadGeneration != number)
        co_return;
    if (detail) {
        // Applied before the state changes, so a listener woken by loaded already finds the new
        // detail.
        apply(std::move(*detail));
        setLoadingState(LoadingState::loaded());
        co_return;
    }
    // Leaving the page during its load ends here. Idle also keeps a playlist from paging until a
    // load succeeds again, though an earlier detail remains.
    if (isCancellationError(failure)) {
        setLoadingState(LoadingState::idle());
        co_return;
    }
    // The detail shown before stays.
    logLoadFailure(lcAPI(), failurePrefix, failure);
    setLoadingState(LoadingState::error(LoadingError::from(failure)));
}

// MARK: - channel

YouTubeChannelViewModel::YouTubeChannelViewModel(QString channelId, YouTubeClientProtocol *client, QObject *parent)
    : YouTubeVideoPageModel(client, parent)
    , m_channelId(std::move(channelId))
    , m_videos(new YouTubeVideoGridModel(this))
{
}

void YouTubeChannelViewModel::setDetail(std::optional<YouTubeChannelDetail> detail)
{
    if (m_detail == detail)
        return;
    m_detail = std::move(detail);
    videos()->setVideos(m_detail ? m_detail->videos : QList<YouTubeVideo>());
    emit detailChanged();
}

QString YouTubeChannelViewModel::name() const
{
    return m_detail ? m_detail->channel.name : QString();
}

QString YouTubeChannelViewModel::metadataLine() const
{
    if (!m_detail)
        return {};
    const YouTubeChannel &channel = m_detail->channel;
    return VideoPresentation::joined({channel.handle, channel.subscriberCountText}).value_or(QString());
}

bool YouTubeChannelViewModel::showsMetadataLine() const
{
    // Has to join the same two fields as metadataLine(), or the page could reserve a line for an
    // empty text.
    return m_detail
        && VideoPresentation::joined({m_detail->channel.handle, m_detail->channel.subscriberCountText}).has_value();
}

QString YouTubeChannelViewModel::descriptionSnippet() const
{
    return m_detail ? m_detail->channel.descriptionSnippet.value_or(QString()) : QString();
}

QUrl YouTubeChannelViewModel::thumbnailURL() const
{
    return m_detail ? m_detail->channel.thumbnailURL.value_or(QUrl()) : QUrl();
}

Task<void> YouTubeChannelViewModel::load()
{
    // Not a coroutine itself: the callables live in the load's frame.
    qCDebug(lcAPI, "Loading YouTube channel %s", qUtf8Printable(m_channelId));
    // The fetch gets copies and does not touch the model. The apply callable does capture this,
    // which holds because runLoad() calls it only after its guard check.
    YouTubeClientProtocol *client = m_client;
    const QString id = m_channelId;
    return runLoad<YouTubeChannelDetail>([client, id] { return client->getChannel(id); },
                                         [this](YouTubeChannelDetail detail) { setDetail(std::move(detail)); },
                                         "Failed to load YouTube channel: ");
}

// MARK: - playlist

YouTubePlaylistViewModel::YouTubePlaylistViewModel(QString playlistId, YouTubeClientProtocol *client, QObject *parent)
    : YouTubeVideoPageModel(client, parent)
    , m_playlistId(std::move(playlistId))
    , m_videos(new YouTubeVideoListModel(this))
    , m_paging(new VideoPaging(QStringLiteral("video playlist"), [this] { return loadMoreAsync(); }, this))
{
    connect(m_paging, &VideoPaging::continuationChanged, this, &YouTubePlaylistViewModel::continuationChanged);
    connect(m_paging, &VideoPaging::triggerChanged, this, &YouTubePlaylistViewModel::paginationTriggerChanged);
}

void YouTubePlaylistViewModel::setDetail(std::optional<YouTubePlaylistDetail> detail)
{
    // The stored detail is the first page alone, so appended pages do not make a reload look
    // different. With 20 videos loaded, 20 appended and the same first page reloaded, the details
    // are equal and all 40 stay.
    if (m_detail == detail)
        return;
    m_detail = std::move(detail);
    m_videos->setVideos(m_detail ? m_detail->videos : QList<YouTubeVideo>());
    m_paging->startOver(m_detail ? m_detail->continuation : std::nullopt);
    emit detailChanged();
}

QString YouTubePlaylistViewModel::title() const
{
    return m_detail ? m_detail->playlist.title : QString();
}

// The one source for subtitle() and showsSubtitle(), so text and visibility cannot disagree.
std::optional<QString> YouTubePlaylistViewModel::subtitleLine() const
{
    if (!m_detail)
        return std::nullopt;
    const YouTubePlaylist &playlist = m_detail->playlist;
    return VideoPresentation::joined({playlist.channelName, playlist.videoCountText, playlist.viewCountText});
}

QString YouTubePlaylistViewModel::subtitle() const
{
    return subtitleLine().value_or(QString());
}

bool YouTubePlaylistViewModel::showsSubtitle() const
{
    return subtitleLine().has_value();
}

Task<void> YouTubePlaylistViewModel::load()
{
    // Not a coroutine itself: the callables live in the load's frame.
    qCDebug(lcAPI, "Loading YouTube playlist %s", qUtf8Printable(m_playlistId));
    YouTubeClientProtocol *client = m_client;
    const QString id = m_playlistId;
    return runLoad<YouTubePlaylistDetail>([client, id] { return client->getPlaylist(id); },
                                          [this](YouTubePlaylistDetail detail) { setDetail(std::move(detail)); },
                                          "Failed to load YouTube playlist: ");
}

Task<void> YouTubePlaylistViewModel::loadMoreAsync()
{
    // The state doubles as a lock: the first call moves it to loadingMore, so a second one, or one
    // during a reload, returns here.
    if (loadingState().kind() != LoadingState::Case::loaded || !m_paging->continuation())
        co_return;
    const QPointer<YouTubePlaylistViewModel> guard(this);
    // Copied, because setDetail() may replace the continuation during the await. Asked with token
    // A and answered after a reload brought B, the page no longer matches and is dropped.
    const QString token = *m_paging->continuation();
    setLoadingState(LoadingState::loadingMore());
    YouTubeFeed page;
    // A failed further page does not put the whole page in error: the paging object takes the
    // failure and the state returns to loaded.
    std::exception_ptr failure;
    try {
        page = co_await m_client->getPlaylistContinuation(token);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard)
        co_return;
    // A page asked for by a list since replaced is dropped; one that went to
    // a reload of the same first page still belongs to the list shown.
    if (m_paging->continuation() == token) {
        // A failure's one line is the failed request's.
        if (!failure)
            m_paging->pageArrived(*m_videos, token, page);
        else
            m_paging->pageFailed(failure);
    }
    // A load that began meanwhile owns the state.
    if (loadingState().kind() == LoadingState::Case::loadingMore)
        setLoadingState(LoadingState::loaded());
}

void YouTubePlaylistViewModel::loadMore()
{
    m_paging->loadMore();
}

} // namespace tamro
