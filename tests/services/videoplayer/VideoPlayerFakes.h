/*
 * Drives a YouTubePlayerService against in-memory collaborators, leaving the test to decide when
 * time passes, when replies arrive and what the page reports. Harness wires the pieces together:
 * commands to the page and the client requests in use are logged as text in `calls`, and state
 * flows back through updatePlaybackState, the client's replies and fields the test sets. A client
 * request parks on one shared Gate until releaseAll(), and settle() runs what the event loop then
 * holds. The service keeps pointers to the fakes, so Harness destroys it before them.
 */
#pragma once

// Fakes for the video playback service: a watch web view that records what it
// is asked, a video client whose replies the test releases, and a harness on a
// manual clock.

#include "async/ManualClock.h"
#include "async/Task.h"
#include "async/TestSupport.h"
#include "services/api/video/YouTubeClientProtocol.h"
#include "services/videoplayer/YouTubePlayerService.h"
#include "services/videoplayer/YouTubeWatchPlaybackControlling.h"

#include <QCoreApplication>
#include <QStringList>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tamro {

// Reaches the service's private transport state.
class YouTubePlayerServiceTestAccess
{
public:
    // Keeps a reference, not a snapshot: each accessor reads the service's state at the time of
    // the call, and the object must not outlive the service.
    explicit YouTubePlayerServiceTestAccess(YouTubePlayerService &service) : s(service) {}

    bool desiresPlaying() const
    {
        return s.m_desiredPlaybackIntent == YouTubePlayerService::DesiredPlaybackIntent::playing;
    }
    bool explicitPause() const { return s.m_isExplicitPauseIntentActive; }
    bool awaitingResume() const { return s.m_isAwaitingResumeConfirmation; }
    bool observedPausedMedia() const { return s.m_hasObservedPausedMedia; }
    bool autoplayTransitionPending() const { return s.m_isAutoplayTransitionPending; }
    bool recoverOnResume() const { return s.m_shouldRecoverAutoplayTransitionOnResume; }
    quint64 recoveryGeneration() const { return s.m_autoplayRecoveryRequestGeneration; }
    // Only the target's seconds are passed on. A pending seek to the start gives 0.0, which
    // differs from nullopt, so test has_value() and not the number.
    std::optional<double> pendingUserSeek() const
    {
        return s.m_pendingUserSeekTarget ? std::optional<double>(s.m_pendingUserSeekTarget->seconds) : std::nullopt;
    }
    std::optional<double> pendingExplicitStart() const
    {
        return s.m_pendingExplicitStartTarget ? std::optional<double>(s.m_pendingExplicitStartTarget->seconds)
                                              : std::nullopt;
    }
    std::optional<YouTubePlaybackOccurrence> lastEnded() const { return s.m_lastEndedPlaybackOccurrence; }
    // In milliseconds, unlike the seek and start targets above, which are in seconds.
    std::optional<double> lastResume() const { return s.m_lastResumeIssuedAtMilliseconds; }

private:
    YouTubePlayerService &s;
};

namespace test {

// Something a fake awaits until the test opens it.
class Gate
{
public:
    // Wakes the coroutines waiting now and leaves no "open" state behind: with no waiters it does
    // nothing, and a later wait() suspends until the next open().
    void open()
    {
        // The list is emptied before the loop, so each handle is handed on once, and a coroutine
        // that waits again joins a fresh list instead of changing the one being iterated.
        auto waiters = std::exchange(m_waiters, {});
        for (const auto &[context, handle] : waiters)
            detail::resumeLater(context, handle);
    }
    bool hasWaiters() const { return !m_waiters.empty(); }

    struct Awaiter
    {
        Gate &gate;
        // Suspends even if the gate was opened earlier, so a test must open it after the request
        // has reached its wait; hasWaiters() tells when that is so.
        bool await_ready() const noexcept { return false; }
        // A template because contextOf needs the handle with its promise type; the stored handle
        // has lost that type, so the context is looked up here and kept beside it.
        template<class P>
        void await_suspend(std::coroutine_handle<P> handle)
        {
            gate.m_waiters.emplace_back(detail::contextOf(handle), handle);
        }
        void await_resume() const noexcept {}
    };
    Awaiter wait() { return Awaiter{*this}; }

private:
    // The handles do not own their coroutine frames; a frame listed here has to stay alive until
    // open() has passed it on.
    std::vector<std::pair<TaskContext *, std::coroutine_handle<>>> m_waiters;
};

// Text for an optional time in the call log: 12.5 gives "12.5", 300 gives "300" and no value gives
// "none".
inline QString number(std::optional<double> value)
{
    return value ? QString::number(*value) : QStringLiteral("none");
}

class RecordingController final : public YouTubeWatchPlaybackControlling
{
public:
    QStringList calls;
    // The page scripts' texts, in order.
    QStringList scriptTexts;
    // Target of the deferral in cancelPendingLoad(). Harness sets it at construction and
    // getWebView() replaces it; while it is null, cancelling only clears the pending load.
    YouTubePlayerService *service = nullptr;
    bool webViewPresent = true;
    // True between loadVideo() or reloadVideo() and the cancel or tearDown() that ends the load.
    // Nothing here completes a load by itself, so a test that lets the page finish must clear it,
    // as playAndReport() does.
    bool pendingLoad = false;
    std::optional<QString> shownVideoId;

    // Answers of the page reads, one per call; the last one repeats.
    std::deque<QList<YouTubeCaptionTrack>> captionAnswers{{}};
    QStringList qualityLevels;
    std::optional<QString> quality;
    std::optional<QString> captionCode;
    // Starts with one empty answer because storyboardSpec() reads front() unchecked. A test that
    // replaces the queue must leave at least one entry in it; the same holds for captionAnswers.
    std::deque<std::optional<QString>> storyboardAnswers{std::nullopt};
    int captionReads = 0;
    int storyboardReads = 0;

    QStringList scripts() const { return calls.filter(QStringLiteral("script:")); }

    void getWebView(WebKitManaging *, YouTubePlayerService *playerService, bool cookieFree) override
    {
        service = playerService;
        calls << QStringLiteral("getWebView(%1)").arg(cookieFree ? u"cookieFree" : u"signedIn");
    }
    void loadVideo(const QString &videoId) override
    {
        calls << QStringLiteral("loadVideo(%1)").arg(videoId);
        shownVideoId = videoId;
        pendingLoad = true;
    }
    void reloadVideo(const QString &videoId, std::optional<double> resumeAt) override
    {
        calls << QStringLiteral("reloadVideo(%1,%2)").arg(videoId, number(resumeAt));
        shownVideoId = videoId;
        pendingLoad = true;
    }
    bool cancelPendingLoad() override
    {
        calls << QStringLiteral("cancelPendingLoad");
        // The flag is cleared before the service is called back, so a nested cancel during the
        // deferral finds nothing pending and returns false instead of deferring again. The call is
        // logged in either case.
        if (!std::exchange(pendingLoad, false))
            return false;
        // The real web view defers the reload itself, synchronously.
        if (service)
            service->deferCurrentVideoReload(std::nullopt);
        return true;
    }
    // Leaves webViewPresent alone: hasWebView() keeps answering what the test chose, even after a
    // teardown.
    void tearDown() override
    {
        calls << QStringLiteral("tearDown");
        shownVideoId.reset();
        pendingLoad = false;
    }
    void ensureInHierarchy(QQuickItem *, const std::optional<QString> &expected,
                           const std::optional<QString> &selected) override
    {
        calls << QStringLiteral("ensureInHierarchy(%1,%2)")
                     .arg(expected.value_or(QStringLiteral("any")), selected.value_or(QStringLiteral("none")));
    }
    void seek(double seconds) override { calls << QStringLiteral("seek(%1)").arg(seconds); }
    void seekWithRecovery(double seconds) override
    {
        calls << QStringLiteral("seekWithRecovery(%1)").arg(seconds);
    }
    void cancelPendingRecoverySeek() override { calls << QStringLiteral("cancelPendingRecoverySeek"); }
    void markCurrentPlaybackOccurrenceEnded() override { calls << QStringLiteral("markEnded"); }
    void setVolume(double volume) override { calls << QStringLiteral("setVolume(%1)").arg(volume); }
    void setQualityLevel(const QString &label) override { calls << QStringLiteral("setQualityLevel(%1)").arg(label); }

    Task<QList<YouTubeCaptionTrack>> availableCaptionTracks() override
    {
        ++captionReads;
        QList<YouTubeCaptionTrack> answer = captionAnswers.front();
        // Popping stops at the last entry, which keeps front() valid. With answers A and B, the
        // first read returns A and leaves B, and the second and later reads return B.
        if (captionAnswers.size() > 1)
            captionAnswers.pop_front();
        co_return answer;
    }
    Task<std::optional<QString>> currentCaptionLanguageCode() override { co_return captionCode; }
    Task<QStringList> availableQualityLevels() override { co_return qualityLevels; }
    Task<std::optional<QString>> currentQualityLevel() override { co_return quality; }
    Task<std::optional<QString>> storyboardSpec(QString) override
    {
        ++storyboardReads;
        std::optional<QString> answer = storyboardAnswers.front();
        if (storyboardAnswers.size() > 1)
            storyboardAnswers.pop_front();
        co_return answer;
    }

    bool hasWebView() const override { return webViewPresent; }
    void evaluatePageScript(const QString &script) override
    {
        // With no web view the script is dropped without a trace, so a test sees an empty log and
        // not a failed call.
        if (!webViewPresent)
            return;
        scriptTexts << script;
        // Only the text that sets the pending-pause flag to true counts as a pause; any other
        // script is logged as a resume. Each script adds one entry here and one to scriptTexts,
        // which lets a test match the two by position.
        calls << (script.contains(QStringLiteral("__tamroNativePausePending = true")) ? QStringLiteral("script:pause")
                                                                                        : QStringLiteral("script:resume"));
    }
    std::optional<QString> currentVideoId() const override { return shownVideoId; }
    // Changes the shown id without touching pendingLoad, so a load already under way stays
    // cancellable.
    void setCurrentVideoId(const std::optional<QString> &videoId) override
    {
        calls << QStringLiteral("setCurrentVideoId(%1)").arg(videoId.value_or(QStringLiteral("none")));
        shownVideoId = videoId;
    }
};

// Has nothing to offer but its address: the service needs a manager to be constructed, and
// RecordingController ignores the one it is given.
class FakeWebKitManager final : public WebKitManaging
{
public:
    QObject *dataStore() const override { return nullptr; }
    const WebExtensionController *webExtensionController() const override { return nullptr; }
    void attachToExtensions(WebViewConfiguration &) const override {}
    WebExtensionHost *webExtensionHost() override { return nullptr; }
};

// A video client whose watch-next, Watch Later and rating replies wait for the
// test to release them.
class FakeVideoClient final : public YouTubeClientProtocol
{
public:
    QStringList calls;
    Gate gate;
    // Lets requests skip the gate. It is read when a request reaches settle(), so switching it on
    // does not free one that already waits; that still takes releaseAll().
    bool autoRelease = false;
    WatchNextData watchNext;
    std::optional<QString> failure;

    void releaseAll() { gate.open(); }

    Task<WatchNextData> getWatchNext(QString videoId) override
    {
        calls << QStringLiteral("getWatchNext(%1)").arg(videoId);
        co_await settle();
        // Copied after the wait, so the test can fill in `watchNext` while the request is still
        // pending.
        co_return watchNext;
    }
    Task<void> addToWatchLater(QString videoId) override
    {
        calls << QStringLiteral("addToWatchLater(%1)").arg(videoId);
        co_await settle();
    }
    Task<void> removeFromWatchLater(QString videoId) override
    {
        calls << QStringLiteral("removeFromWatchLater(%1)").arg(videoId);
        co_await settle();
    }
    Task<void> rateVideo(QString videoId, YouTubeRating rating) override
    {
        calls << QStringLiteral("rateVideo(%1,%2)").arg(videoId).arg(int(rating));
        co_await settle();
    }

    void resetSessionStateForAccountSwitch() override {}
    // This and the other calls of unused() are plain functions, not coroutines, so the exception
    // leaves the call itself and not a later co_await.
    Task<YouTubeHomeBundle> getHomeBundle(bool) override { unused(); }
    Task<std::optional<YouTubeFeed>> getHomeFeedContinuation() override { unused(); }
    bool hasMoreHomeFeed() const override { return false; }
    Task<YouTubeFeed> getHomeTopicFeed(QString, bool) override { unused(); }
    Task<YouTubeSearchResponse> search(QString, YouTubeSearchFilter) override { unused(); }
    Task<std::optional<YouTubeSearchResponse>> getSearchContinuation(QString) override { unused(); }
    Task<YouTubeWatchPage> getWatchPage(QString) override { unused(); }
    Task<YouTubeAskConversation> loadAskConversation(YouTubeAskBootstrap) override { unused(); }
    Task<YouTubeAskConversation> continueAskConversation(YouTubeAskConversation, YouTubeAskSuggestion::ID) override
    {
        unused();
    }
    Task<YouTubeAskConversation> continueAskConversation(YouTubeAskConversation, QString, qint64) override
    {
        unused();
    }
    Task<YouTubeCommentsPage> getComments(QString) override { unused(); }
    Task<void> postComment(QString, QString) override { unused(); }
    Task<void> performCommentAction(QString) override { unused(); }
    Task<YouTubeChannelDetail> getChannel(QString) override { unused(); }
    Task<YouTubePlaylistDetail> getPlaylist(QString) override { unused(); }
    Task<YouTubeFeed> getPlaylistContinuation(QString) override { unused(); }
    Task<YouTubeFeed> getDestinationFeed(YouTubeDestination) override { unused(); }
    Task<QList<YouTubeVideo>> getShorts() override { unused(); }
    Task<YouTubeFeed> getPrivateFeedContinuation(QString) override { unused(); }
    Task<YouTubeFeed> getSubscriptionsFeed() override { unused(); }
    Task<QList<YouTubeChannel>> getSubscribedChannels() override { unused(); }
    Task<YouTubeFeed> getHistory(bool) override { unused(); }
    Task<QList<YouTubePlaylist>> getUserPlaylists() override { unused(); }
    Task<void> setSubscribed(bool, QString) override { unused(); }

private:
    Task<void> settle()
    {
        if (!autoRelease)
            co_await gate.wait();
        // Checked after the gate, which lets a test decide on failure while the request is in
        // flight. It stays set, so later requests fail too until it is reset.
        if (failure)
            throw Error(*failure);
    }
    // Being [[noreturn]] lets the overrides above end without a return value.
    [[noreturn]] static void unused() { throw std::logic_error("not used by the video playback service"); }
};

inline YouTubeVideo video(const QString &id, bool isShort = false, bool isLive = false)
{
    YouTubeVideo v{};
    v.videoId = id;
    v.title = QStringLiteral("Title ") + id;
    v.channelName = QStringLiteral("Channel");
    v.isShort = isShort;
    v.isLive = isLive;
    return v;
}

// A ready, bound report of `id`.
inline YouTubePlayerService::PlaybackUpdate report(const QString &id, bool playing, double progress,
                                                   double duration = 300)
{
    return YouTubePlayerService::PlaybackUpdate::ready(id, playing, progress, duration);
}

// Cannot be copied or moved, which the closures and pointers given to the service rely on, as they
// refer to this object. The service is declared last, after all that it points to.
struct Harness
{
    ManualClock clock;
    RecordingController controller;
    FakeWebKitManager webKit;
    FakeVideoClient client;
    AmbientBackdropStyle ambientStyle = AmbientBackdropStyle::soft;
    bool reduceMotion = false;
    bool lowPower = false;
    // What the pop-out rule answers; read on every call.
    bool popOutOnNavigateAway = true;
    // Each call of the start hook, with the current video it saw.
    QStringList willStart;
    std::unique_ptr<YouTubePlayerService> service;

    explicit Harness(bool withController = true)
    {
        YouTubePlayerService::Environment environment;
        // These closures read the fields at each call, so a test can change the style, motion or
        // power setting after construction.
        environment.resolvedAmbientStyle = [this] { return ambientStyle; };
        environment.reduceMotion = [this] { return reduceMotion; };
        environment.lowPowerMode = [this] { return lowPower; };
        service = std::make_unique<YouTubePlayerService>(&webKit, withController ? &controller : nullptr,
                                                         [this] { return popOutOnNavigateAway; },
                                                         std::chrono::seconds(15), clock,
                                                         environment);
        // Set here so that cancelPendingLoad() can call back before any getWebView(). With
        // `withController` false the service gets a null controller, and this one simply stays
        // unused.
        controller.service = service.get();
        service->setYoutubeClient(&client);
        service->setPlaybackWillStart([this] {
            willStart << (service->currentVideo() ? service->currentVideo()->videoId : QStringLiteral("none"));
        });
    }

    // Cancelled sleeps resume through the event loop: let them finish while
    // the clock still exists.
    ~Harness()
    {
        service.reset();
        QCoreApplication::sendPostedEvents();
    }

    YouTubePlayerServiceTestAccess access() { return YouTubePlayerServiceTestAccess(*service); }
    // Runs what the event loop holds.
    void settle() { clock.advance(Duration::zero()); }
    // Takes fractions: 1.5 moves the clock by a second and a half. The cast drops whatever is
    // finer than Duration can hold.
    void advance(double seconds)
    {
        clock.advance(std::chrono::duration_cast<Duration>(std::chrono::duration<double>(seconds)));
    }
    // Plays `id` and lets the page report it ready and playing at `progress`.
    void playAndReport(const QString &id, double progress = 10, double duration = 300)
    {
        service->play(video(id));
        // The report that follows means the page has loaded. Left set, the flag would make a later
        // cancelPendingLoad() return true and defer a reload.
        controller.pendingLoad = false;
        service->updatePlaybackState(report(id, true, progress, duration));
    }
};

} // namespace test
} // namespace tamro

// Stands outside the namespaces because the macro specialises a Qt template, which has to happen
// at global scope; it lets the type travel in a QVariant.
Q_DECLARE_METATYPE(tamro::YouTubePlayerService::PlaybackUpdate)
