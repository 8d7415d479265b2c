/*
 * Lets tests drive the player core without a real page and read back what it did.
 * FakePlayerWebView answers queries from public fields and logs commands, while TestPlayerService
 * overrides the player's seams so that each logs its call. Behind most seams a flag, off by
 * default, lets the real implementation run after the log entry, so a test can switch on one
 * feature and keep the others inert. Small helpers build songs, queues and temporary settings.
 */
#pragma once

// A recording player web view and a player whose unbuilt collaborators
// (seams) record their calls, for the player core's tests.

#include "services/player/PlayerService.h"

#include <QSet>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace tamro::test {

// Nothing plays here: play(), next() and the like are logged and change no state. The current
// video changes through loadVideo(), setCurrentVideoId() and tearDown(), or when the test sets it.
class FakePlayerWebView final : public PlayerWebView
{
public:
    // While this is false, scripts, generation updates and song injections vanish without a log
    // entry. Other commands are logged all the same.
    bool webViewExists = true;
    std::optional<QString> videoId;
    bool pendingDocument = false;
    bool usesNextPrev = true;
    QSet<QString> routerNavigationsPending;
    std::optional<PlaybackSnapshot> snapshot;

    // Every call, in order, as "name(args)"; scripts as "script:" + text.
    QStringList calls;
    QStringList scripts() const
    {
        QStringList result;
        for (const QString &call : calls) {
            // Seven is the length of "script:", so the result holds the bare script texts in call
            // order.
            if (call.startsWith(QLatin1String("script:")))
                result.append(call.mid(7));
        }
        return result;
    }

    bool hasWebView() const override { return webViewExists; }
    std::optional<QString> currentVideoId() const override { return videoId; }
    bool hasPendingOrInFlightDocument() const override { return pendingDocument; }
    bool mediaControlUsesNextPrev() const override { return usesNextPrev; }
    bool isRouterNavigationPending(const QString &videoId) const override
    {
        return routerNavigationsPending.contains(videoId);
    }
    void evaluateScript(const QString &script) override
    {
        if (webViewExists)
            calls.append(QStringLiteral("script:") + script);
    }
    void setNativePlaybackGeneration(quint64 generation) override
    {
        if (webViewExists)
            calls.append(QStringLiteral("setNativePlaybackGeneration(%1)").arg(generation));
    }
    Task<std::optional<PlaybackSnapshot>> currentPlaybackSnapshot() override
    {
        // The query is logged too, so it shows up in order between the commands.
        calls.append(QStringLiteral("currentPlaybackSnapshot()"));
        co_return snapshot;
    }
    // The number is formatted in its short form: 0.5 gives "setVolume(0.5)" and 1.0 gives
    // "setVolume(1)".
    void setVolume(double volume) override { calls.append(QStringLiteral("setVolume(%1)").arg(volume)); }
    void play() override { calls.append(QStringLiteral("play()")); }
    void playPause() override { calls.append(QStringLiteral("playPause()")); }
    void next() override { calls.append(QStringLiteral("next()")); }
    void previous() override { calls.append(QStringLiteral("previous()")); }
    void setAutoplayBlocked(bool blocked) override
    {
        calls.append(QStringLiteral("setAutoplayBlocked(%1)").arg(blocked ? "true" : "false"));
    }
    void resumeReadyAdvertisementIfPresent() override { calls.append(QStringLiteral("resumeReadyAdvertisementIfPresent()")); }
    void loadVideo(const QString &id, VideoLoadStrategy strategy) override
    {
        // The strategy appears as the number of its enum value.
        calls.append(QStringLiteral("loadVideo(%1,%2)").arg(id).arg(int(strategy)));
        // From here on currentVideoId() reports the new video, as if the page had switched at
        // once. The navigation flags stay as the test set them.
        videoId = id;
    }
    bool documentNavigationInProgress = false;
    // What injectNextSong answers while a page exists.
    bool acceptsInjection = true;
    bool isDocumentNavigationInProgress() const override { return documentNavigationInProgress; }
    void setCurrentVideoId(const std::optional<QString> &id) override
    {
        calls.append(QStringLiteral("setCurrentVideoId(%1)").arg(id.value_or(QStringLiteral("-"))));
        videoId = id;
    }
    void restartInPlaceFromBeginning() override { calls.append(QStringLiteral("restartInPlaceFromBeginning()")); }
    // Without a page the answer is false and nothing is logged. With one the attempt is logged
    // even when acceptsInjection makes it fail, so a test can tell a refused attempt from one that
    // had no page.
    bool injectNextSong(const QString &id, const QString &after, qint64 attemptGeneration) override
    {
        if (!webViewExists)
            return false;
        calls.append(QStringLiteral("injectNextSong(%1,%2,%3)").arg(id, after).arg(attemptGeneration));
        return acceptsInjection;
    }
    Task<void> cancelPendingPlayback() override
    {
        calls.append(QStringLiteral("cancelPendingPlayback()"));
        co_return;
    }
    // After this the fake behaves as if no page existed, so later scripts and injections leave no
    // trace in calls.
    void tearDown() override
    {
        calls.append(QStringLiteral("tearDown()"));
        webViewExists = false;
        videoId.reset();
    }
};

// The player with its seams recording instead of logging.
class TestPlayerService : public PlayerService
{
public:
    using PlayerService::PlayerService;
    using PlayerService::evaluatePlayerCommand;

    // All seams write to this one list, so a test can check their order relative to each other.
    QStringList seamCalls;
    // Runs inside the mix-continuation seam, e.g. to append a page.
    std::function<void(TestPlayerService &)> onFetchMoreMixSongs;
    // Supplies the outcome of a radio fetch while realQueueFeatures is off. Without it the outcome
    // is unavailable.
    std::function<RadioQueueFetchOutcome(TestPlayerService &)> onFetchRadioQueue;
    // What the resume resolution answers while realWebQueue is off.
    bool resolveResumeResult = false;
    // The owner of the last metadata fetch.
    std::optional<MusicQueueMetadataOwner> lastMetadataOwner;
    // Runs when the metadata seam is entered: the load path's first suspension.
    std::function<void()> onFetchSongMetadata;
    // Runs inside the save seam.
    std::function<void()> onSave;
    // Whether the queue features (radio, mix continuation, failed advance)
    // run for real behind their recording seams.
    bool realQueueFeatures = false;
    // Whether the metadata fetch and queue enrichment run for real behind their recording seams.
    bool realTrackState = false;
    // Whether the smart-shuffle fill runs for real behind its recording seam.
    bool realSmartShuffle = false;
    // Whether web queue synchronisation, track-end handling and the pending
    // native advance resolutions run for real behind their recording seams.
    bool realWebQueue = false;

    // A public way in to a protected seam. The call goes through the override below, so it is
    // logged, and the real work needs realQueueFeatures.
    Task<void> finishPlaybackAfterFailedQueueAdvanceForTest(QString reason)
    {
        return finishPlaybackAfterFailedQueueAdvance(std::move(reason));
    }
    // Also passes through the override, so onFetchMoreMixSongs runs if set, and the real
    // continuation needs realQueueFeatures.
    Task<void> runMixContinuation(std::optional<qint64> generation = std::nullopt,
                                  std::function<bool()> shouldApplyResult = {},
                                  NativeQueueMaintenanceContext context = NativeQueueMaintenanceContext::outside)
    {
        return fetchMoreMixSongsIfNeeded(generation, std::move(shouldApplyResult), context);
    }
    Task<RadioQueueFetchOutcome> runRadioMerge(QString videoId, std::optional<QUuid> seed, qint64 generation)
    {
        return fetchAndApplyRadioQueue(std::move(videoId), seed, generation);
    }

protected:
    // The one seam with no real path: nothing is persisted here, whatever the flags say. The log
    // keeps just the sync choice.
    void saveQueueForPersistence(std::optional<QString>, bool syncWebQueue) override
    {
        seamCalls.append(QStringLiteral("saveQueueForPersistence(%1)").arg(syncWebQueue ? "sync" : "nosync"));
        if (onSave)
            onSave();
    }
    Task<void> fetchSongMetadata(QString videoId, MusicQueueMetadataOwner owner, bool updatesConfirmedLibraryState) override
    {
        // The log line tells only whether the owner is an entry, so the whole owner is kept for
        // tests that need to know which one.
        lastMetadataOwner = owner;
        seamCalls.append(QStringLiteral("fetchSongMetadata(%1,%2)")
                             .arg(videoId)
                             .arg(owner.kind() == MusicQueueMetadataOwner::Kind::entry ? "entry" : "none"));
        // Runs before the real fetch, so a change the hook makes to the player is already in place
        // when the fetch starts.
        if (onFetchSongMetadata)
            onFetchSongMetadata();
        if (realTrackState)
            co_await PlayerService::fetchSongMetadata(videoId, owner, updatesConfirmedLibraryState);
    }
    void syncWebQueue() override
    {
        seamCalls.append(QStringLiteral("syncWebQueue()"));
        // The qualified name calls the base version directly. A plain syncWebQueue() would be a
        // virtual call back into this override and recurse without end; the other seams qualify
        // their calls for the same reason.
        if (realWebQueue)
            PlayerService::syncWebQueue();
    }
    Task<void> handleTrackEnded(std::optional<QString> videoId, std::optional<MusicPlaybackOccurrence> occurrence,
                                std::optional<MusicPlaybackIntent> intent, std::optional<bool> startsPaused,
                                bool identityResolutionTimedOut, std::function<bool()> shouldContinue) override
    {
        // An absent id is logged as "-" and an absent startsPaused counts as false, so a call with
        // neither reads "handleTrackEnded(-,playing)". The remaining arguments are not logged.
        seamCalls.append(QStringLiteral("handleTrackEnded(%1,%2)")
                             .arg(videoId.value_or(QStringLiteral("-")))
                             .arg(startsPaused.value_or(false) ? "paused" : "playing"));
        if (realWebQueue)
            co_await PlayerService::handleTrackEnded(videoId, occurrence, intent, startsPaused,
                                                     identityResolutionTimedOut, std::move(shouldContinue));
    }
    Task<void> finishPlaybackAfterFailedQueueAdvance(QString reason) override
    {
        seamCalls.append(QStringLiteral("finishPlaybackAfterFailedQueueAdvance(%1)").arg(reason));
        if (realQueueFeatures)
            co_await PlayerService::finishPlaybackAfterFailedQueueAdvance(reason);
    }
    Task<void> fetchMoreMixSongsIfNeeded(std::optional<qint64> generation, std::function<bool()> shouldApplyResult,
                                         NativeQueueMaintenanceContext context) override
    {
        seamCalls.append(QStringLiteral("fetchMoreMixSongsIfNeeded()"));
        // The hook and the real continuation can both run in one call, hook first, so the real one
        // sees any page the hook appended.
        if (onFetchMoreMixSongs)
            onFetchMoreMixSongs(*this);
        if (realQueueFeatures)
            co_await PlayerService::fetchMoreMixSongsIfNeeded(generation, std::move(shouldApplyResult), context);
    }
    Task<void> fillSmartShuffleWindow(NativeQueueMaintenanceContext context) override
    {
        seamCalls.append(QStringLiteral("fillSmartShuffleWindow()"));
        if (realSmartShuffle)
            co_await PlayerService::fillSmartShuffleWindow(context);
    }
    Task<RadioQueueFetchOutcome> fetchAndApplyRadioQueue(QString videoId, std::optional<QUuid> seed,
                                                         qint64 generation) override
    {
        seamCalls.append(QStringLiteral("fetchAndApplyRadioQueue(%1)").arg(videoId));
        // Here the real path replaces the hook instead of following it, unlike in the mix seam
        // above: with realQueueFeatures on, onFetchRadioQueue is not called.
        if (realQueueFeatures)
            co_return co_await PlayerService::fetchAndApplyRadioQueue(videoId, seed, generation);
        co_return onFetchRadioQueue ? onFetchRadioQueue(*this) : RadioQueueFetchOutcome::unavailable;
    }
    Task<bool> resolvePendingNativeQueueAdvanceForResume(MusicPlaybackIntent intent) override
    {
        seamCalls.append(QStringLiteral("resolvePendingNativeQueueAdvanceForResume()"));
        // The real resolution's answer replaces resolveResumeResult when this flag is on.
        if (realWebQueue)
            co_return co_await PlayerService::resolvePendingNativeQueueAdvanceForResume(intent);
        co_return resolveResumeResult;
    }
    Task<void> resolvePendingNativeQueueAdvanceForExplicitTerminal(MusicPlaybackIntent intent, QString reason) override
    {
        seamCalls.append(QStringLiteral("resolvePendingNativeQueueAdvanceForExplicitTerminal(%1)").arg(reason));
        if (realWebQueue)
            co_await PlayerService::resolvePendingNativeQueueAdvanceForExplicitTerminal(intent, reason);
    }
    Task<void> fallbackInvalidatedNativeQueueAdvance(qint64 generation, QString reason) override
    {
        seamCalls.append(QStringLiteral("fallbackInvalidatedNativeQueueAdvance(%1,%2)").arg(generation).arg(reason));
        if (realWebQueue)
            co_await PlayerService::fallbackInvalidatedNativeQueueAdvance(generation, reason);
    }
    void stopQueueEnrichmentService() override
    {
        // Shares realTrackState with the metadata fetch and the scheduling below, so enrichment is
        // started and stopped for real together or not at all.
        seamCalls.append(QStringLiteral("stopQueueEnrichmentService()"));
        if (realTrackState)
            PlayerService::stopQueueEnrichmentService();
    }
    void scheduleQueueEnrichmentIfNeeded(std::optional<Duration> delay) override
    {
        // Records whether a delay was given, not how long it is.
        seamCalls.append(QStringLiteral("scheduleQueueEnrichmentIfNeeded(%1)").arg(delay ? "delay" : "default"));
        if (realTrackState)
            PlayerService::scheduleQueueEnrichmentIfNeeded(delay);
    }
};

// A like-status source for tests that never rate: offers are refused and
// every rating settles at once on the requested status.
class UnratedLikesSource : public SongLikeStatusSource
{
public:
    bool setStatus(LikeStatus, const QString &) override { return false; }
    // A constant revision, so a caller that compares two readings sees no rating in between.
    quint64 ratingRevision(const QString &, const QString &) const override { return 0; }
    TaskHandle<LikeStatus> enqueueRating(const Song &, LikeStatus status, const QString &, YTMusicClientProtocol *,
                                         std::optional<LikeStatus>) override
    {
        // The status is captured in the lambda and not copied into the coroutine's frame, so the
        // lambda has to live as long as the coroutine it starts.
        return spawn([status]() -> Task<LikeStatus> { co_return status; });
    }
};

// Preferences in a throw-away file.
struct TempSettings
{
    // Must stay above settings. The directory has to exist before the file path is formed, and it
    // has to outlive the QSettings object, whose destructor still writes unsaved changes to the
    // file.
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings{
        std::make_unique<QSettings>(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat)};
};

// The id and the video id are the same string, so a test can look a song up by either. Fields not
// set here keep their defaults.
inline Song song(const QString &videoId, const QString &title = QStringLiteral("Title"))
{
    Song s;
    s.id = videoId;
    s.videoId = videoId;
    s.title = title;
    return s;
}

// Makes one entry per id in the given order; a repeated id gives two entries.
inline QList<QueueEntry> entries(const QStringList &videoIds)
{
    QList<QueueEntry> result;
    for (const QString &videoId : videoIds)
        result.append(QueueEntry::make(song(videoId)));
    return result;
}

// The reverse of entries(), so a queue can be compared with a plain list of ids. Every entry must
// hold a song, because its video id is read through it.
inline QStringList videoIds(const QList<QueueEntry> &list)
{
    QStringList result;
    for (const QueueEntry &entry : list)
        result.append(entry.song->videoId);
    return result;
}

} // namespace tamro::test
