/*
 * Watches the music player and posts a desktop notification when a new track is found playing.
 * Change signals are merged into one queued evaluation, which compares the player with the last
 * observation and yields a track to announce or nothing. A track that still shows the placeholder
 * title starts a short polling task instead, and that task announces it once real metadata
 * appears. Evaluation records what it saw and marks the track as announced, so it must not be
 * called as a plain query. Coroutines hold the service weakly and check a generation number before
 * they post.
 */
#include "services/nowplaying/NotificationService.h"

#include "async/DiagnosticsLogger.h"

#include <QPointer>

namespace tamro {

namespace {

// 50 checks with 10 ms between them wait about half a second for the metadata.
constexpr int kLoadingChecks = 50;
constexpr auto kLoadingCheckInterval = std::chrono::milliseconds(10);

// Logging stays outside the coroutines.
void logAuthorization(bool granted)
{
    qCInfo(lcNotification) << "Notification authorization:" << granted;
}
void logAuthorizationFailure(const Error &error)
{
    qCCritical(lcNotification) << "Notification authorization failed:" << error.what();
}
void logSkipped(const QString &title)
{
    qCDebug(lcNotification) << "Notifications disabled in settings, skipping:" << title;
}
void logPosted(const QString &title)
{
    qCDebug(lcNotification) << "Posted notification for:" << title;
}
void logPostFailure(const Error &error)
{
    qCCritical(lcNotification) << "Failed to post notification:" << error.what();
}

} // namespace

NotificationService::NotificationService(std::shared_ptr<NotificationTrackSource> player,
                                         std::function<bool()> showNotifications,
                                         std::shared_ptr<DesktopNotifier> notifier, Clock &clock,
                                         QObject *parent)
    : QObject(parent), m_player(std::move(player)), m_showNotifications(std::move(showNotifications)),
      m_notifier(std::move(notifier)), m_clock(clock)
{
    requestAuthorization();
    startObserving();
}

NotificationService::~NotificationService() = default;

void NotificationService::requestAuthorization()
{
    // Captures the notifier rather than the service, so the request can finish after the service
    // is gone.
    spawn([notifier = m_notifier]() -> Task<void> {
        try {
            const bool granted = co_await notifier->requestAuthorization();
            logAuthorization(granted);
        } catch (const Error &error) {
            logAuthorizationFailure(error);
        }
    });
}

void NotificationService::startObserving()
{
    if (m_isObservationActive)
        return;
    m_isObservationActive = true;
    const int generation = ++m_observationGeneration;
    // Without a previous id, playing is enough to qualify, so a track already playing at startup
    // is announced.
    m_previousObservedTrackId.reset();
    m_previousObservedIsPlaying = m_player->isPlaying();

    const std::optional<NotifiedTrack> candidate = evaluateCandidate();
    m_player->observe(this, [this, generation] {
        // One evaluation per burst of changes.
        if (m_changePosted)
            return;
        m_changePosted = true;
        QMetaObject::invokeMethod(
            this,
            [this, generation] {
                // Cleared before the evaluation, so a change signalled while it runs queues
                // another one instead of being lost.
                m_changePosted = false;
                handleChange(generation);
            },
            Qt::QueuedConnection);
    });
    if (candidate) {
        QPointer<NotificationService> self(this);
        spawn([self, generation, track = *candidate]() -> Task<void> {
            if (self && self->isCurrent(generation))
                co_await self->post(track);
        });
    }
}

void NotificationService::handleChange(int generation)
{
    if (!isCurrent(generation))
        return;
    if (const std::optional<NotifiedTrack> candidate = evaluateCandidate()) {
        QPointer<NotificationService> self(this);
        spawn([self, generation, track = *candidate]() -> Task<void> {
            if (self && self->isCurrent(generation))
                co_await self->post(track);
        });
    }
}

void NotificationService::rememberEvaluation(const std::optional<NotifiedTrack> &track, bool playing)
{
    // A placeholder leaves the previous id alone. If A plays and B appears as a placeholder, the
    // id stays A, so B still counts as new when its title arrives; remembering B would make it
    // look already seen.
    if (!track)
        m_previousObservedTrackId.reset();
    else if (track->title != kPlaceholderTitle)
        m_previousObservedTrackId = track->id;
    m_previousObservedIsPlaying = playing;
}

std::optional<NotifiedTrack> NotificationService::evaluateCandidate()
{
    const std::optional<NotifiedTrack> track = m_player->currentTrack();
    const bool playing = m_player->isPlaying();
    // Copied first, because rememberEvaluation overwrites both fields.
    const std::optional<QString> previousId = m_previousObservedTrackId;
    const bool previousPlaying = m_previousObservedIsPlaying;
    rememberEvaluation(track, playing);

    if (!track)
        return std::nullopt;
    if (track->title == kPlaceholderTitle) {
        if (playing && m_lastNotifiedTrackId != track->id)
            scheduleLoadingResolutionCheck(track->id);
        return std::nullopt;
    }
    // Holds just the latest announcement: pausing and resuming A stays silent, while playing A, B
    // and A again announces A twice.
    if (m_lastNotifiedTrackId == track->id)
        return std::nullopt;
    // With a previous id, the track must be playing and either differ from it or have been paused
    // when last seen.
    const bool isCandidate = previousId ? playing && !(track->id == *previousId && previousPlaying) : playing;
    if (!isCandidate)
        return std::nullopt;
    m_pendingLoadingTrackId.reset();
    // Let go, not cancelled: the check runs out by itself.
    m_loadingResolutionTask.reset();
    // Marked before the post runs, so a track whose notification fails or is switched off in the
    // settings is not tried again on the next change.
    m_lastNotifiedTrackId = track->id;
    return track;
}

// Accepts the awaited track without comparing it with the previous observation: it must be
// current, playing, properly titled and not yet announced. On success it updates the same fields
// as an evaluation, so a change queued meanwhile does not announce the track again.
std::optional<NotifiedTrack> NotificationService::loadingResolutionCandidate(const QString &trackId)
{
    const std::optional<NotifiedTrack> track = m_player->currentTrack();
    if (!track || track->id != trackId || track->title == kPlaceholderTitle || !m_player->isPlaying()
        || m_lastNotifiedTrackId == trackId)
        return std::nullopt;
    m_previousObservedTrackId = trackId;
    m_previousObservedIsPlaying = true;
    m_pendingLoadingTrackId.reset();
    // This runs inside the task whose handle it drops; cancelling here would hit the task that is
    // about to post.
    m_loadingResolutionTask.reset();
    m_lastNotifiedTrackId = trackId;
    return track;
}

void NotificationService::scheduleLoadingResolutionCheck(const QString &trackId)
{
    // Repeated changes on the same placeholder keep the running check and its remaining time; a
    // different track replaces it.
    if (m_pendingLoadingTrackId == trackId)
        return;
    if (m_loadingResolutionTask)
        m_loadingResolutionTask->cancel();
    m_pendingLoadingTrackId = trackId;
    const int generation = m_observationGeneration;
    QPointer<NotificationService> self(this);
    ClockRef clock(m_clock);
    m_loadingResolutionTask = spawn([self, generation, trackId, clock]() -> Task<void> {
        for (int check = 0; check < kLoadingChecks; ++check) {
            if (!self || !self->isCurrent(generation) || isCancelled())
                co_return;
            co_await clock->sleep(Duration::zero());
            // The service may be destroyed while the task is suspended, so self is tested again
            // after the sleep before it is used.
            if (!self)
                co_return;
            std::optional<NotifiedTrack> candidate = self->loadingResolutionCandidate(trackId);
            // Playback may have moved on to another track, which the ordinary evaluation can then
            // announce from here.
            if (!candidate)
                candidate = self->evaluateCandidate();
            if (candidate && self->isCurrent(generation)) {
                co_await self->post(*candidate);
                co_return;
            }
            const std::optional<NotifiedTrack> current = self->m_player->currentTrack();
            if (!current || current->id != trackId || current->title != kPlaceholderTitle) {
                self->m_pendingLoadingTrackId.reset();
                self->m_loadingResolutionTask.reset();
                co_return;
            }
            co_await clock->sleep(kLoadingCheckInterval);
        }
        // The placeholder outlasted the checks. Clearing the pending id lets a later change on the
        // same track start a new round.
        if (self) {
            self->m_pendingLoadingTrackId.reset();
            self->m_loadingResolutionTask.reset();
        }
    });
}

Task<void> NotificationService::post(NotifiedTrack track)
{
    // An empty function counts as notifications being on.
    if (m_showNotifications && !m_showNotifications()) {
        logSkipped(track.title);
        co_return;
    }
    DesktopNotification notification{QStringLiteral("track-change-") + track.id, track.title,
                                      track.artistsDisplay.isEmpty() ? QStringLiteral("Unknown Artist")
                                                                     : track.artistsDisplay};
    // A local reference keeps the notifier alive across the await, and nothing after it touches a
    // member, so the service may be destroyed while the post is under way.
    std::shared_ptr<DesktopNotifier> notifier = m_notifier;
    try {
        co_await notifier->post(notification);
        logPosted(notification.title);
    } catch (const Error &error) {
        logPostFailure(error);
    }
}

} // namespace tamro
