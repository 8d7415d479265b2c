/*
 * Moves playback along with the page the user rests on. appeared() loads the model in a task and
 * then sets the first short, and later moves go through the same setter, which looks the id up in
 * the model and hands the video to the player. The presented short is not stored but read from the
 * player's state, whose signals are passed on. A short plays only while both a model and a content
 * with a player are set.
 */
#include "YouTubeShortsPager.h"

#include "services/videoplayer/YouTubePlayerService.h"

namespace tamro {

YouTubeShortsPager::YouTubeShortsPager(QObject *parent)
    : QObject(parent)
{
}

YouTubeShortsPager::~YouTubeShortsPager() = default;

void YouTubeShortsPager::setModel(YouTubeShortsViewModel *model)
{
    if (m_model == model)
        return;
    m_model = model;
    emit modelChanged();
}

void YouTubeShortsPager::setContent(YouTubeContentController *content)
{
    if (m_content == content)
        return;
    // The old player's signals go first, through the stored handles, so it can no longer announce
    // changes for this pager once the content is replaced.
    for (const QMetaObject::Connection &connection : std::as_const(m_playerConnections))
        disconnect(connection);
    m_playerConnections.clear();
    m_content = content;
    if (YouTubePlayerService *service = player()) {
        m_playerConnections = {
            connect(service, &YouTubePlayerService::currentVideoChanged, this,
                    &YouTubeShortsPager::presentedShortIdChanged),
            connect(service, &YouTubePlayerService::surfaceLocationChanged, this,
                    &YouTubeShortsPager::presentedShortIdChanged),
        };
    }
    emit contentChanged();
    // The presented id is read through the content's player, so swapping the content can change it
    // without a signal from either player.
    emit presentedShortIdChanged();
}

YouTubePlayerService *YouTubeShortsPager::player() const
{
    return m_content ? m_content->services().player : nullptr;
}

QObject *YouTubeShortsPager::playerObject() const
{
    return player();
}

void YouTubeShortsPager::setCurrentShortId(const QString &shortId)
{
    if (m_currentShortId == shortId)
        return;
    // Stored before the signal, so a handler that sets the same id again returns at the test
    // above.
    m_currentShortId = shortId;
    emit currentShortIdChanged();
    // Resting on a short plays it; none starts and stops nothing.
    if (!shortId.isEmpty())
        play(shortId);
}

QString YouTubeShortsPager::presentedShortId() const
{
    const YouTubePlayerService *service = player();
    if (!service || !service->currentVideo()
        || service->surfaceLocation() != YouTubePlayerService::SurfaceLocation::inline_)
        return {};
    return service->currentVideo()->videoId;
}

void YouTubeShortsPager::play(const QString &shortId)
{
    YouTubePlayerService *service = player();
    if (!service || !m_model)
        return;
    const QList<YouTubeVideo> &shorts = m_model->shorts();
    const auto it = std::find_if(shorts.cbegin(), shorts.cend(),
                                 [&](const YouTubeVideo &video) { return video.videoId == shortId; });
    // An id the model does not list is ignored.
    if (it == shorts.cend())
        return;
    // Compares ids alone, whatever surface the video is on, so coming to rest on the playing short
    // does not restart it.
    if (service->currentVideo() && service->currentVideo()->videoId == shortId)
        return;
    // The callback is optional and asked at each play; unset counts as false.
    const auto &usesCookieFree = m_content->services().usesCookieFreePlaybackDataStore;
    service->play(*it, usesCookieFree ? usesCookieFree() : false, std::nullopt);
    service->setActiveInlineVideoId(shortId);
}

void YouTubeShortsPager::stopIfPlayingShort()
{
    YouTubePlayerService *service = player();
    if (!service || !service->currentVideo() || !m_model)
        return;
    const YouTubeVideo &current = *service->currentVideo();
    if (!current.isShort || service->surfaceLocation() != YouTubePlayerService::SurfaceLocation::inline_)
        return;
    const QList<YouTubeVideo> &shorts = m_model->shorts();
    if (std::any_of(shorts.cbegin(), shorts.cend(),
                    [&](const YouTubeVideo &video) { return video.videoId == current.videoId; }))
        service->stop();
}

int YouTubeShortsPager::wheelStep(double deltaY, int phase, double timeMilliseconds)
{
    // Without phases, events at 1000, 1040 and 1090 ms with delta -120 give 1, 0, 0; one at 1300
    // comes 210 ms after the last and steps again. A gap of exactly 150 still continues the
    // gesture.
    constexpr double quietGap = 150;
    // Momentum events after the end still belong to the gesture.
    const bool newGesture = phase == Qt::ScrollBegin
                            || (phase == Qt::NoScrollPhase && timeMilliseconds - m_lastWheelTime > quietGap);
    // Updated by every event, even one that steps nothing, so the gap counts from the last event
    // and not from the last step.
    m_lastWheelTime = timeMilliseconds;
    if (newGesture)
        m_gestureStepped = false;
    if (phase == Qt::ScrollEnd)
        return 0;
    // Momentum after the hand left belongs to the gesture that stepped.
    if (m_gestureStepped || deltaY == 0)
        return 0;
    // Reached only with a real delta: a begin event with delta 0 leaves the step to the next
    // event.
    m_gestureStepped = true;
    // Wheel up (a positive delta) goes back a page.
    return deltaY > 0 ? -1 : 1;
}

void YouTubeShortsPager::appeared()
{
    // The task keeps its own QPointer to the model, so it loads the one shown at this moment even
    // if setModel swaps it meanwhile, and sees null if it is destroyed.
    m_appearTask.start(m_model.data(), [this, model = m_model](const void *) { return appear(model); });
}

void YouTubeShortsPager::disappeared()
{
    // Cancelled before stopping, so a load still under way does not start the first short after
    // the page has gone.
    m_appearTask.cancel();
    stopIfPlayingShort();
}

Task<void> YouTubeShortsPager::appear(QPointer<YouTubeShortsViewModel> model)
{
    // The pager may be destroyed while the load is awaited, so self is tested before any member is
    // touched again.
    QPointer<YouTubeShortsPager> self(this);
    // Clearing plays and stops nothing, but it makes the first short count as a change later, even
    // if it is the one shown before.
    setCurrentShortId({});
    if (!model)
        co_return;
    co_await model->loadAsync();
    if (!self || !model || isCancelled())
        co_return;
    // An id set during the load means the user already moved, and the pager is not pulled back to
    // the first short.
    if (m_currentShortId.isEmpty() && !model->shorts().isEmpty()) {
        // Setting the id plays the first short once.
        setCurrentShortId(model->shorts().constFirst().videoId);
    }
}

} // namespace tamro
