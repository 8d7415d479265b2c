/*
 * Holds the playback state of one watched video in member fields and publishes most of it as Qt
 * properties. Control enters from three sides: transport calls such as play() and seek(), page
 * reports typed as PlaybackUpdate, and Task operations whose static bodies hold the service
 * weakly. The private helpers take a report and compare it with what is wanted, what is pending
 * and which video is current. A position is stored beside the video id it was taken from, so the
 * two have to be written and read together. Generation numbers let later work be compared with the
 * state that started it.
 */
#pragma once

// The video mode's playback service. It owns what the rest of the system
// knows about the video being watched and drives the one watch web view,
// which loads the video site's own watch page; the page's bridge reports
// back through updatePlaybackState() and handleVideoEnded(). Main thread
// only. Observed values notify only on a change of value; the two hooks
// notify on every assignment.

#include "async/Clock.h"
#include "async/Task.h"
#include "models/Appearance.h"
#include "models/JsonValue.h"
#include "models/video/YouTubeItems.h"
#include "models/video/YouTubeOptions.h"
#include "models/video/YouTubeWatch.h"
#include "services/videoplayer/YouTubePlaybackTypes.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tamro {

// Forward declarations suffice because the service holds these types as plain pointers. A source
// file that calls through such a pointer has to include the full definition itself.
class WebKitManaging;
class YouTubeClientProtocol;
class YouTubeWatchPlaybackControlling;

// As a QObject the service cannot be copied, and the weak handles of its asynchronous operations
// rely on it being one. The manager, controller and client are kept as raw pointers and the clock
// as a reference, so they must stay valid for as long as the service may use them.
class YouTubePlayerService final : public QObject
{
    Q_OBJECT

    Q_PROPERTY(std::optional<tamro::YouTubeVideo> currentVideo READ currentVideo NOTIFY currentVideoChanged)
    Q_PROPERTY(int watchActivityGeneration READ watchActivityGeneration NOTIFY watchActivityGenerationChanged)
    Q_PROPERTY(int watchConclusionGeneration READ watchConclusionGeneration NOTIFY watchConclusionGenerationChanged)
    Q_PROPERTY(bool currentWatchConcluded READ currentWatchConcluded NOTIFY currentWatchConcludedChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(std::optional<QString> pendingPausedIdentityReloadVideoId READ pendingPausedIdentityReloadVideoId
                   NOTIFY pendingPausedIdentityReloadVideoIdChanged)
    Q_PROPERTY(std::optional<double> pendingPausedIdentityReloadResumeAt READ pendingPausedIdentityReloadResumeAt
                   NOTIFY pendingPausedIdentityReloadResumeAtChanged)
    Q_PROPERTY(bool userUpdatedPendingPausedIdentityReloadSeek READ userUpdatedPendingPausedIdentityReloadSeek
                   NOTIFY userUpdatedPendingPausedIdentityReloadSeekChanged)
    Q_PROPERTY(bool isIdentityReloadInFlight READ isIdentityReloadInFlight NOTIFY isIdentityReloadInFlightChanged)
    Q_PROPERTY(bool pausedIdentityReloadAwaitingFirstUpdate READ pausedIdentityReloadAwaitingFirstUpdate
                   NOTIFY pausedIdentityReloadAwaitingFirstUpdateChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(double lastNonAdContentProgress READ lastNonAdContentProgress NOTIFY lastNonAdContentProgressChanged)
    Q_PROPERTY(std::optional<QString> lastNonAdContentVideoId READ lastNonAdContentVideoId
                   NOTIFY lastNonAdContentVideoIdChanged)
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(bool isShowingAd READ isShowingAd NOTIFY isShowingAdChanged)
    Q_PROPERTY(bool isPlaybackLoading READ isPlaybackLoading NOTIFY isPlaybackLoadingChanged)
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(tamro::YouTubePlaybackTypes::SurfaceLocation surfaceLocation READ surfaceLocation
                   NOTIFY surfaceLocationChanged)
    Q_PROPERTY(std::optional<QString> activeInlineVideoId READ activeInlineVideoId WRITE setActiveInlineVideoId
                   NOTIFY activeInlineVideoIdChanged)
    Q_PROPERTY(tamro::YouTubeRating currentRating READ currentRating NOTIFY currentRatingChanged)
    Q_PROPERTY(std::optional<tamro::YouTubeVideo> popInRequest READ popInRequest WRITE setPopInRequest
                   NOTIFY popInRequestChanged)
    Q_PROPERTY(QList<tamro::YouTubeVideo> upNext READ upNext NOTIFY upNextChanged)
    Q_PROPERTY(QList<tamro::YouTubeChapter> chapters READ chapters NOTIFY chaptersChanged)
    Q_PROPERTY(QList<tamro::YouTubeVideo> history READ history NOTIFY historyChanged)
    Q_PROPERTY(std::optional<tamro::YouTubeVideo> skipNavigationRequest READ skipNavigationRequest
                   WRITE setSkipNavigationRequest NOTIFY skipNavigationRequestChanged)
    Q_PROPERTY(bool isInWatchLater READ isInWatchLater NOTIFY isInWatchLaterChanged)
    Q_PROPERTY(tamro::YouTubePlaybackTypes::YouTubeVideoWindowFullscreenPhase windowFullscreenPhase
                   READ windowFullscreenPhase WRITE setWindowFullscreenPhase NOTIFY windowFullscreenPhaseChanged)
    Q_PROPERTY(QList<tamro::YouTubeCaptionTrack> captionTracks READ captionTracks NOTIFY captionTracksChanged)
    Q_PROPERTY(std::optional<QString> activeCaptionLanguageCode READ activeCaptionLanguageCode
                   WRITE setActiveCaptionLanguageCode NOTIFY activeCaptionLanguageCodeChanged)
    Q_PROPERTY(QStringList qualityLevels READ qualityLevels NOTIFY qualityLevelsChanged)
    Q_PROPERTY(std::optional<QString> currentQuality READ currentQuality WRITE setCurrentQuality
                   NOTIFY currentQualityChanged)
    Q_PROPERTY(std::optional<QString> userPinnedQuality READ userPinnedQuality WRITE setUserPinnedQuality
                   NOTIFY userPinnedQualityChanged)
    Q_PROPERTY(std::optional<QString> storyboardSpec READ storyboardSpec NOTIFY storyboardSpecChanged)
    Q_PROPERTY(std::optional<QString> storyboardFetchVideoId READ storyboardFetchVideoId
                   NOTIFY storyboardFetchVideoIdChanged)
    Q_PROPERTY(std::optional<QString> storyboardFetchInFlightVideoId READ storyboardFetchInFlightVideoId
                   NOTIFY storyboardFetchInFlightVideoIdChanged)
    Q_PROPERTY(std::optional<QString> playbackOptionsVideoId READ playbackOptionsVideoId
                   NOTIFY playbackOptionsVideoIdChanged)
    Q_PROPERTY(bool usesCookieFreePlaybackDataStore READ usesCookieFreePlaybackDataStore
                   NOTIFY usesCookieFreePlaybackDataStoreChanged)
    Q_PROPERTY(bool pauseInPlaceOnDisappear READ pauseInPlaceOnDisappear NOTIFY pauseInPlaceOnDisappearChanged)

public:
    using SurfaceLocation = YouTubePlaybackTypes::SurfaceLocation;

    // One admitted "STATE_UPDATE" report of the watch page, typed and defaulted.
    struct PlaybackUpdate
    {
        // The defaults claim as little as possible: not playing, at second 0, no ready media, no
        // error, no ad. A report that leaves a key out therefore cannot be taken for one that
        // announces playback.
        bool isPlaying = false;
        double progress = 0;
        double duration = 0;
        bool hasReadyMedia = false;
        bool hasMediaError = false;
        // Unset means that the page named no video, which differs from an empty string. The id and
        // the bound id are separate fields and may be compared separately; ready() fills both with
        // the same value.
        std::optional<QString> videoId;
        std::optional<QString> boundVideoId;
        std::optional<QString> title;
        bool isAd = false;
        bool isLive = false;
        // Outcome of a seek that the page was asked to make. Target, video id and attempt number
        // identify which seek is meant: the attempt number separates a late report on an earlier
        // try from one on the present try, even when both aimed at the same second.
        bool didApplyPendingSeek = false;
        bool didFailPendingSeek = false;
        std::optional<double> pendingSeekTarget;
        std::optional<QString> pendingSeekVideoId;
        std::optional<quint64> pendingSeekAttempt;
        bool nativePausePending = false;
        // Kept optional, so that a report without a time is not read as one issued at millisecond
        // 0, which would look older than any real event.
        std::optional<double> eventIssuedAtMilliseconds;
        std::optional<YouTubePlaybackOccurrence> playbackOccurrence;

        // Reads a message body posted by the document of `documentGeneration`;
        // a key that is absent or of another type takes its default.
        static PlaybackUpdate read(const JsonValue &message, quint64 documentGeneration);
        // What a page reports once `videoId` is loaded and bound: ready media,
        // its duration, where it plays and whether it plays.
        static PlaybackUpdate ready(const QString &videoId, bool isPlaying, double progress, double duration)
        {
            // Starts from the defaults, so the ad, live, error and seek fields remain false or
            // unset. With ("abc", true, 12, 300) the result is playing at second 12 of 300, with
            // both ids "abc".
            PlaybackUpdate update;
            update.isPlaying = isPlaying;
            update.progress = progress;
            update.duration = duration;
            update.hasReadyMedia = true;
            update.videoId = videoId;
            update.boundVideoId = videoId;
            return update;
        }

        // Compares every field, so a new member joins the comparison by itself but needs an
        // operator== of its own. Doubles are compared exactly, and an update whose progress is NaN
        // is not even equal to itself.
        friend bool operator==(const PlaybackUpdate &, const PlaybackUpdate &) = default;
    };

    // What the storyboard gate reads; unset sources read the shared settings
    // store and the desktop preferences.
    struct Environment
    {
        // Calling an empty std::function throws std::bad_function_call. The fallback for an unset
        // source must therefore be chosen before the call.
        std::function<AmbientBackdropStyle()> resolvedAmbientStyle;
        std::function<bool()> reduceMotion;
        std::function<bool()> lowPowerMode;
    };

    // A null controller leaves the service without a watch web view: loads
    // and page scripts are skipped until one exists.
    YouTubePlayerService(WebKitManaging *webKitManager, YouTubeWatchPlaybackControlling *playbackController,
                         std::function<bool()> shouldPopOutOnNavigateAway, Duration playbackLoadingTimeout,
                         Clock &clock = Clock::system(), Environment environment = {}, QObject *parent = nullptr);
    ~YouTubePlayerService() override;
    // What it was built with; the composition root's test reads it.
    const Environment &environment() const { return m_environment; }

    // The default pop-out rule: the shared settings store's
    // popOutVideoOnNavigateAway, read afresh on every call.
    static std::function<bool()> defaultShouldPopOutOnNavigateAway();

    // --- YouTubePlayerService.cpp: state model and the load path ---
    const std::optional<YouTubeVideo> &currentVideo() const { return m_currentVideo; }
    // Published as a count, not as a flag: an observer can compare it with a value kept earlier
    // and learn that something happened in between without having caught the signal.
    int watchActivityGeneration() const { return m_watchActivityGeneration; }
    int watchConclusionGeneration() const { return m_watchConclusionGeneration; }
    bool currentWatchConcluded() const { return m_currentWatchConcluded; }
    const std::optional<YouTubePlaybackOccurrence> &currentPlaybackOccurrence() const
    {
        // Returns a reference into the service, so the reader sees later changes; take a copy
        // before calling anything that may replace the value. There is no property or change
        // signal for it or for the last ended occurrence, so neither can be followed by a binding.
        return m_currentPlaybackOccurrence;
    }
    const std::optional<YouTubePlaybackOccurrence> &lastEndedPlaybackOccurrence() const
    {
        return m_lastEndedPlaybackOccurrence;
    }
    bool isPlaying() const { return m_isPlaying; }
    // Starts at 0, whereas the remote command's time below starts unset. A reader of the latter
    // has to handle "no remote command yet" apart from any real time.
    double youtubePlaybackIntentIssuedAtMilliseconds() const { return m_youtubePlaybackIntentIssuedAtMilliseconds; }
    std::optional<double> youtubeRemoteCommandIntentIssuedAtMilliseconds() const
    {
        return m_youtubeRemoteCommandIntentIssuedAtMilliseconds;
    }
    // Without a signal: a number to keep and compare after a wait, not a state to bind to.
    quint64 youtubePlaybackIntentGeneration() const { return m_youtubePlaybackIntentGeneration; }
    const std::optional<QString> &pendingPausedIdentityReloadVideoId() const
    {
        return m_pendingPausedIdentityReloadVideoId;
    }
    // Unset and 0 mean different things here: the first names no position to resume at, the second
    // names the start of the video.
    std::optional<double> pendingPausedIdentityReloadResumeAt() const { return m_pendingPausedIdentityReloadResumeAt; }
    bool userUpdatedPendingPausedIdentityReloadSeek() const { return m_userUpdatedPendingPausedIdentityReloadSeek; }
    bool isIdentityReloadInFlight() const { return m_isIdentityReloadInFlight; }
    bool pausedIdentityReloadAwaitingFirstUpdate() const { return m_pausedIdentityReloadAwaitingFirstUpdate; }
    double progress() const { return m_progress; }
    double lastNonAdContentProgress() const { return m_lastNonAdContentProgress; }
    const std::optional<QString> &lastNonAdContentVideoId() const { return m_lastNonAdContentVideoId; }
    double duration() const { return m_duration; }
    // Target, time and video of the last relative seek belong together. Check the id before using
    // the target, since a second count taken from another video means nothing for the current one.
    std::optional<double> lastRelativeSeekTarget() const { return m_lastRelativeSeekTarget; }
    std::optional<Instant> lastRelativeSeekIssuedAt() const { return m_lastRelativeSeekIssuedAt; }
    const std::optional<QString> &lastRelativeSeekVideoId() const { return m_lastRelativeSeekVideoId; }
    bool isShowingAd() const { return m_isShowingAd; }
    bool isPlaybackLoading() const { return m_isPlaybackLoading; }
    // Unlike the ad and loading flags, this one has no property and no signal; read it at the
    // moment it is needed.
    bool currentMediaIsLive() const { return m_currentMediaIsLive; }
    SurfaceLocation surfaceLocation() const { return m_surfaceLocation; }
    const std::optional<QString> &activeInlineVideoId() const { return m_activeInlineVideoId; }
    // A page that shows the video inline has to be named here before its disappearance counts,
    // because inlineSurfaceWillDisappear() listens to the holder of this id alone. Passing nullopt
    // leaves no holder.
    void setActiveInlineVideoId(const std::optional<QString> &videoId);
    const std::optional<YouTubeVideo> &popInRequest() const { return m_popInRequest; }
    // The request stays set until someone writes it again. Since an equal value raises no signal,
    // whoever answers it has to set it back to nullopt, or a second request equal to the first
    // would go unnoticed.
    void setPopInRequest(const std::optional<YouTubeVideo> &video);
    const std::optional<YouTubeVideo> &skipNavigationRequest() const { return m_skipNavigationRequest; }
    // Works like the pop-in request: set it back to nullopt once the navigation is done, so that
    // an equal request later counts as a change.
    void setSkipNavigationRequest(const std::optional<YouTubeVideo> &video);
    YouTubeVideoWindowFullscreenPhase windowFullscreenPhase() const { return m_windowFullscreenPhase; }
    void setWindowFullscreenPhase(YouTubeVideoWindowFullscreenPhase phase);
    bool usesCookieFreePlaybackDataStore() const { return m_usesCookieFreePlaybackDataStore; }
    bool pauseInPlaceOnDisappear() const { return m_pauseInPlaceOnDisappear; }

    YouTubeClientProtocol *youtubeClient() const { return m_youtubeClient; }
    // The pointer is null until this is called, is kept as given and raises no signal. The client
    // must outlive its use here or be replaced first.
    void setYoutubeClient(YouTubeClientProtocol *client) { m_youtubeClient = client; }
    YouTubeWatchPlaybackControlling *playbackController() const { return m_playbackController; }
    WebKitManaging *webKitManager() const { return m_webKitManager; }

    // May be an empty function, so test it before calling it. The reference follows a later
    // replacement of the hook.
    const std::function<void()> &playbackWillStart() const { return m_playbackWillStart; }
    // Two std::function objects cannot be compared with each other, so assign() cannot serve here
    // and an equal hook cannot be recognized. This is why an assignment notifies even when the
    // same callable is set again.
    void setPlaybackWillStart(std::function<void()> hook);
    const std::function<void(const std::optional<QString> &)> &onVideoEnded() const { return m_onVideoEnded; }
    void setOnVideoEnded(std::function<void(const std::optional<QString> &)> hook);

    // The cookie-free flag defaults to false and not to the present setting, so a caller that
    // means to stay on the cookie-free store has to pass true again. An unset `startAt` names no
    // position, while 0 asks for the beginning.
    void play(const YouTubeVideo &video, bool usesCookieFreeDataStore = false,
              std::optional<double> startAt = std::nullopt);
    void stop();
    void prepareForSourceSwitch();

    // --- +PageState: applying page reports ---
    void updatePlaybackState(const PlaybackUpdate &update);
    void recordPostConclusionAutoplayTransitionIfNeeded(const PlaybackUpdate &update);

    // --- +Transport: intents, transport and remote commands ---
    quint64 beginYouTubePlaybackIntent(std::optional<double> issuedAtMilliseconds);
    // Being const, the test records nothing. A caller that acts on a remote command after a
    // positive answer has to claim the command's time as a separate step, with
    // claimYouTubeRemoteCommandIntent().
    bool acceptsYouTubeRemoteCommand(double issuedAtMilliseconds) const;
    void claimYouTubeRemoteCommandIntent(double issuedAtMilliseconds);
    Task<void> handleRemoteSkipForward(double issuedAtMilliseconds);
    void performPlayPause(std::optional<double> resumeIssuedAtMilliseconds);
    void performResume(std::optional<double> issuedAtMilliseconds);
    void performPause();
    // `ownedBy` carries the number under which the caller began, so the operation can tell after a
    // wait whether it still has the right to act. Going backward is synchronous and takes no such
    // number.
    Task<void> skipForward(quint64 ownedBy);
    void skipBackwardWithoutBeginningIntent();
    // The page scripts a pause and a resume evaluate in the watch page.
    static const QString &pausePageScript();
    static const QString &resumePageScript();
    double volume() const { return m_volume; }
    // The watch documents clamp the service's volume themselves before writing it into a page, so
    // what the page receives stays in range there regardless of the value stored here.
    void setVolume(double volume);

    // --- +WatchEnd: video end, advance and watch conclusion ---
    bool handleVideoEnded(const std::optional<QString> &videoId,
                          const std::optional<YouTubePlaybackOccurrence> &playbackOccurrence,
                          std::optional<double> eventIssuedAtMilliseconds, bool isNativeTerminal);
    const QList<YouTubeVideo> &history() const { return m_history; }

    // --- +Seeking ---
    void seek(double seconds);
    void seekRelative(double seconds);
    void handleRemoteSeek(double seconds, double issuedAtMilliseconds);
    void recordPendingUserSeek(double seconds);
    void handlePendingSeekExhausted(const QString &videoId, double target);

    // --- +IdentityReload: identity reloads and recovery ---
    void reloadCurrentVideoForAuthDataStoreChange(bool usesCookieFreeDataStore);
    void reloadCurrentVideoForIdentitySwitch();
    // The watch documents call this after they have forgotten their video id and seek tables. The
    // override is the position of a seek that was still pending for the active video; it is unset
    // when there was none, and then the position has to come from the state kept here.
    void recoverAfterWebContentProcessTermination(std::optional<double> resumeAtOverride);
    // Reached when a document load fails or is cancelled. By then the watch documents have reset
    // their own video id, so loading the same video again is not skipped as already loaded.
    void deferCurrentVideoReload(std::optional<double> resumeAtOverride);

    // --- +Companions: up next, chapters, Watch Later, rating, options ---
    const QList<YouTubeVideo> &upNext() const { return m_upNext; }
    const QList<YouTubeChapter> &chapters() const { return m_chapters; }
    YouTubeRating currentRating() const { return m_currentRating; }
    bool isInWatchLater() const { return m_isInWatchLater; }
    const QList<YouTubeCaptionTrack> &captionTracks() const { return m_captionTracks; }
    const std::optional<QString> &activeCaptionLanguageCode() const { return m_activeCaptionLanguageCode; }
    void setActiveCaptionLanguageCode(const std::optional<QString> &code);
    const QStringList &qualityLevels() const { return m_qualityLevels; }
    const std::optional<QString> &currentQuality() const { return m_currentQuality; }
    void setCurrentQuality(const std::optional<QString> &quality);
    const std::optional<QString> &userPinnedQuality() const { return m_userPinnedQuality; }
    // The quality the user pinned is held apart from the current one, so that a change of the
    // current quality does not by itself overwrite the user's choice.
    void setUserPinnedQuality(const std::optional<QString> &quality);
    const std::optional<QString> &storyboardSpec() const { return m_storyboardSpec; }
    const std::optional<QString> &storyboardFetchVideoId() const { return m_storyboardFetchVideoId; }
    const std::optional<QString> &storyboardFetchInFlightVideoId() const
    {
        return m_storyboardFetchInFlightVideoId;
    }
    const std::optional<QString> &playbackOptionsVideoId() const { return m_playbackOptionsVideoId; }

    void setUpNext(const QList<YouTubeVideo> &videos);
    void setChapters(const QList<YouTubeChapter> &chapters);
    // Returns a Task: the outcome is not known when the call returns, so read isInWatchLater() or
    // follow its signal.
    Task<void> toggleWatchLater();
    Task<void> setRating(YouTubeRating rating);
    Task<void> refreshPlaybackOptions();
    bool startStoryboardSpecRefreshIfNeeded();

    // --- +Surface: where the one watch web view is shown ---
    // Each does nothing without a current video.
    Q_INVOKABLE void popOutToWindow();
    Q_INVOKABLE void dockInline();
    Q_INVOKABLE void requestPopIn();
    // Called by a page whose inline surface goes away; only the page that
    // holds activeInlineVideoId is heard.
    Q_INVOKABLE void inlineSurfaceWillDisappear(const QString &videoId);
    // The app is quitting: the pages that go with it move the video nowhere
    // (no pop-out into the floating window, no stop).
    void prepareForQuit() { m_isQuitting = true; }

signals:
    // The signals carry no arguments because assign() takes a pointer to a member function without
    // parameters. Listeners read the new value through the getter; it is already stored when the
    // signal goes out.
    void currentVideoChanged();
    void watchActivityGenerationChanged();
    void watchConclusionGenerationChanged();
    void currentWatchConcludedChanged();
    void isPlayingChanged();
    void pendingPausedIdentityReloadVideoIdChanged();
    void pendingPausedIdentityReloadResumeAtChanged();
    void userUpdatedPendingPausedIdentityReloadSeekChanged();
    void isIdentityReloadInFlightChanged();
    void pausedIdentityReloadAwaitingFirstUpdateChanged();
    void progressChanged();
    void lastNonAdContentProgressChanged();
    void lastNonAdContentVideoIdChanged();
    void durationChanged();
    void isShowingAdChanged();
    void isPlaybackLoadingChanged();
    void volumeChanged();
    void surfaceLocationChanged();
    void activeInlineVideoIdChanged();
    void currentRatingChanged();
    void popInRequestChanged();
    void upNextChanged();
    void chaptersChanged();
    void historyChanged();
    void skipNavigationRequestChanged();
    void isInWatchLaterChanged();
    void windowFullscreenPhaseChanged();
    void captionTracksChanged();
    void activeCaptionLanguageCodeChanged();
    void qualityLevelsChanged();
    void currentQualityChanged();
    void userPinnedQualityChanged();
    void storyboardSpecChanged();
    void storyboardFetchVideoIdChanged();
    void storyboardFetchInFlightVideoIdChanged();
    void playbackOptionsVideoIdChanged();
    // The two hook signals have no Q_PROPERTY behind them, so they are reachable through connect()
    // but not through a property binding.
    void playbackWillStartChanged();
    void onVideoEndedChanged();
    void usesCookieFreePlaybackDataStoreChanged();
    void pauseInPlaceOnDisappearChanged();

private:
    // The test access class reaches private members by name, so renaming or removing one can break
    // the tests even where the public interface stays the same.
    friend class YouTubePlayerServiceTestAccess;

    // What is wanted, as opposed to m_isPlaying, which holds what is shown as happening. The two
    // may disagree for a while, for instance after a play request whose page has not started yet;
    // reconcileDesiredPlaybackIntent() takes both sides.
    enum class DesiredPlaybackIntent { playing, paused };
    struct ExplicitStartTarget
    {
        // The id travels with the position, so a report about another video cannot be mistaken for
        // the arrival at this second.
        QString videoId;
        double seconds = 0;
        friend bool operator==(const ExplicitStartTarget &, const ExplicitStartTarget &) = default;
    };
    // Same shape as the explicit start target but a type of its own, so the compiler refuses to
    // mix a position asked for at the start with one the user chose later.
    struct PendingUserSeekTarget
    {
        QString videoId;
        double seconds = 0;
        friend bool operator==(const PendingUserSeekTarget &, const PendingUserSeekTarget &) = default;
    };

    // Stores `value` and emits `changed` only when it differs.
    template<class T, class U>
    void assign(T &field, U &&value, void (YouTubePlayerService::*changed)())
    {
        // Needs an operator== between the field and the value, which also works for an optional
        // and std::nullopt. Doubles are compared exactly: 10.0 after 10.0 is silent, 10.001
        // notifies. A NaN equals nothing, so storing it would notify on every call.
        if (field == value)
            return;
        // Stored before the signal, because a directly connected slot runs inside the next line
        // and reads the getter.
        field = std::forward<U>(value);
        // Listeners may run at once and call back into the service. A caller that changes several
        // related fields must expect a listener to see the first one new and the others still old.
        emit(this->*changed)();
    }
    // Returned by value, so it remains valid when the current video is replaced, which the
    // reference from currentVideo() does not.
    std::optional<QString> currentVideoId() const;
    bool isCurrentVideo(const std::optional<QString> &videoId) const;

    // YouTubePlayerService.cpp
    void resetPerVideoState();
    void beginPlaybackLoading();
    void finishPlaybackLoading();
    void setCurrentVideo(const std::optional<YouTubeVideo> &video);
    void setIsPlaying(bool value);
    void setProgress(double value);
    void setDuration(double value);
    void setIsShowingAd(bool value);
    void setSurfaceLocation(SurfaceLocation value);
    // One setter for all three fields, since a resume position makes sense only with its video id,
    // and the flag tells whether the user chose that position. Change them through this call to
    // keep them in step.
    void setPendingPausedIdentityReload(const std::optional<QString> &videoId, std::optional<double> resumeAt,
                                        bool userUpdatedSeek);
    void setIsIdentityReloadInFlight(bool value);
    void setPausedIdentityReloadAwaitingFirstUpdate(bool value);
    void setCurrentWatchConcluded(bool value);
    void increaseWatchActivity();
    // Writes position and video id together, so that a position measured in one video is not later
    // applied to another.
    void setLastNonAdContent(double progress, const std::optional<QString> &videoId);
    void setUsesCookieFreePlaybackDataStore(bool value);
    void setPauseInPlaceOnDisappear(bool value);
    void callPlaybackWillStart();
    void ensureWebView();

    // +PageState
    void reconcileObservedPauseIntent(const PlaybackUpdate &update);
    // `effectiveIsPlaying` is passed beside the report because it is an input of its own. A helper
    // that reads update.isPlaying in its place may judge by a different value than its caller did.
    void reconcileDesiredPlaybackIntent(const PlaybackUpdate &update, bool effectiveIsPlaying,
                                        bool shouldPreserveTerminalIntent);
    void acknowledgeExplicitStartTarget(const PlaybackUpdate &update);
    void acknowledgePendingUserSeek(const PlaybackUpdate &update);
    void applyPlaybackSnapshot(const PlaybackUpdate &update, bool effectiveIsPlaying);
    void updateCurrentVideoLiveness(bool isLive, const std::optional<QString> &videoId);
    void reopenConcludedWatchIfNeeded(const PlaybackUpdate &update, bool effectiveIsPlaying);
    void refreshPlaybackMetadataIfNeeded(const PlaybackUpdate &update, bool effectiveIsPlaying);
    void followPageDriftIfNeeded(const PlaybackUpdate &update);
    bool readyMediaBelongsToCurrentPlayback(const PlaybackUpdate &update) const;
    bool mediaErrorBelongsToCurrentContent(const PlaybackUpdate &update) const;
    // A video change made by the page's autoplay is spread over several reports, which is why a
    // pending flag in the stored state bridges the time between them.
    void completeAutoplayTransitionIfNeeded(const PlaybackUpdate &update);
    void recordReadyContentProgressIfPossible(const PlaybackUpdate &update);
    bool storyboardGateOpen() const;

    // +Transport
    void markExplicitPauseIntent();
    void evaluatePauseScript();
    void evaluateResumeScript();
    double wallNow() const;

    // +WatchEnd
    bool claimEndedPlaybackOccurrence(const std::optional<YouTubePlaybackOccurrence> &occurrence,
                                      bool isNativeTerminal);
    bool signalWatchConclusion();
    // Takes the target by value: it may be an entry of upNext or history.
    void advance(YouTubeVideo target, bool recordingHistory);
    void rememberInHistory(const YouTubeVideo &video);
    // Takes the expected video and a generation, so that after a wait the operation can compare
    // both with the present state before it touches playback.
    Task<void> recoverAutoplayTransition(std::optional<QString> expectedVideoId, quint64 generation);
    void parkForAutoplayRecovery();

    // +Seeking
    void performSeek(double seconds);
    void handleManualSeekToEnd();
    void clearRelativeSeekMemory();

    // +IdentityReload
    std::optional<double> interruptionResumeAt(const QString &videoId) const;
    bool reloadPendingPausedIdentitySwitchForUserResume();
    void deferInFlightIdentityReloadIfNeeded();
    bool reconcilePendingPausedIdentityReload(const PlaybackUpdate &update, bool effectiveIsPlaying,
                                              bool completedIdentityReload);
    void completeIdentityReloadIfNeeded(bool completedIdentityReload);
    std::optional<double> deferredIdentityReloadResumeProgress(const PlaybackUpdate &update) const;

    // +Companions
    bool beginStoryboardSpecRefreshIfNeeded(const QString &videoId);
    // The id is taken by value because the operation outlives the call; a reference to the
    // caller's string could dangle after the first wait.
    Task<void> fetchStoryboardSpec(QString videoId);

    // The bodies of the asynchronous operations hold the service weakly and
    // stop once it is gone.
    using WeakSelf = QPointer<YouTubePlayerService>;
    // Static, so that no `this` is hidden in the coroutine. After each wait the body has to test
    // `self` again, because a QPointer turns null as soon as the service is destroyed. The other
    // arguments are values for the same reason: they must survive the caller.
    static Task<void> skipForwardTask(WeakSelf self, quint64 ownedBy);
    static Task<void> recoverAutoplayTransitionTask(WeakSelf self, std::optional<QString> expectedVideoId,
                                                    quint64 generation);
    static Task<void> toggleWatchLaterTask(WeakSelf self);
    static Task<void> setRatingTask(WeakSelf self, YouTubeRating rating);
    static Task<void> refreshPlaybackOptionsTask(WeakSelf self);
    static Task<void> fetchStoryboardSpecTask(WeakSelf self, QString videoId);
    void setStoryboardFetchInFlightVideoId(const std::optional<QString> &videoId);
    void setStoryboardFetchVideoId(const std::optional<QString> &videoId);
    // Takes the id of the fetch that ended, so the mark can be compared with it before it is
    // cleared; another video's fetch may have taken the mark meanwhile.
    void clearStoryboardFetchInFlight(const QString &videoId);
    static void logWatchLaterFailure(const std::exception &error);
    static void logRatingFailure(const std::exception &error);

    // Stored state, in the order of the state model.
    std::optional<YouTubeVideo> m_currentVideo;
    int m_watchActivityGeneration = 0;
    int m_watchConclusionGeneration = 0;
    bool m_currentWatchConcluded = false;
    std::optional<YouTubePlaybackOccurrence> m_currentPlaybackOccurrence;
    std::optional<YouTubePlaybackOccurrence> m_lastEndedPlaybackOccurrence;
    std::optional<double> m_lastResumeIssuedAtMilliseconds;
    bool m_isAutoplayTransitionPending = false;
    bool m_shouldRecoverAutoplayTransitionOnResume = false;
    // Counted apart from the playback intent's generation, so a number from one series must not be
    // compared with one from the other.
    quint64 m_autoplayRecoveryRequestGeneration = 0;
    bool m_isPlaying = false;
    bool m_hasObservedPausedMedia = false;
    // Starts as paused, in line with m_isPlaying being false: before the first request nothing
    // wants playback.
    DesiredPlaybackIntent m_desiredPlaybackIntent = DesiredPlaybackIntent::paused;
    double m_youtubePlaybackIntentIssuedAtMilliseconds = 0;
    std::optional<double> m_youtubeRemoteCommandIntentIssuedAtMilliseconds;
    quint64 m_youtubePlaybackIntentGeneration = 0;
    bool m_isExplicitPauseIntentActive = false;
    bool m_isAwaitingResumeConfirmation = false;
    // Unset when no such position is awaited. Kept apart from the user's seek target because the
    // two are acknowledged by different methods.
    std::optional<ExplicitStartTarget> m_pendingExplicitStartTarget;
    std::optional<PendingUserSeekTarget> m_pendingUserSeekTarget;
    std::optional<QString> m_pendingPausedIdentityReloadVideoId;
    std::optional<double> m_pendingPausedIdentityReloadResumeAt;
    bool m_userUpdatedPendingPausedIdentityReloadSeek = false;
    bool m_isIdentityReloadInFlight = false;
    bool m_pausedIdentityReloadAwaitingFirstUpdate = false;
    double m_progress = 0;
    // Position and id of the last content outside an ad. Compare the id first, since m_progress
    // may at the same moment describe an ad.
    double m_lastNonAdContentProgress = 0;
    std::optional<QString> m_lastNonAdContentVideoId;
    double m_duration = 0;
    std::optional<double> m_lastRelativeSeekTarget;
    std::optional<Instant> m_lastRelativeSeekIssuedAt;
    std::optional<QString> m_lastRelativeSeekVideoId;
    bool m_isShowingAd = false;
    bool m_isPlaybackLoading = false;
    bool m_currentMediaIsLive = false;
    TaskHandle<void> m_playbackLoadingTimeoutTask;
    quint64 m_playbackLoadingGeneration = 0;
    double m_volume = 1.0;
    // No surface shows the video at first; the popping out, docking and disappearing of pages are
    // judged from this value.
    SurfaceLocation m_surfaceLocation = SurfaceLocation::none;
    std::optional<QString> m_activeInlineVideoId;
    YouTubeRating m_currentRating = YouTubeRating::none;
    std::optional<YouTubeVideo> m_popInRequest;
    QList<YouTubeVideo> m_upNext;
    QList<YouTubeChapter> m_chapters;
    QList<YouTubeVideo> m_history;
    std::optional<YouTubeVideo> m_skipNavigationRequest;
    bool m_isInWatchLater = false;
    YouTubeVideoWindowFullscreenPhase m_windowFullscreenPhase = YouTubeVideoWindowFullscreenPhase::windowed;
    QList<YouTubeCaptionTrack> m_captionTracks;
    std::optional<QString> m_activeCaptionLanguageCode;
    QStringList m_qualityLevels;
    std::optional<QString> m_currentQuality;
    std::optional<QString> m_userPinnedQuality;
    std::optional<QString> m_storyboardSpec;
    std::optional<QString> m_storyboardFetchVideoId;
    std::optional<QString> m_storyboardFetchInFlightVideoId;
    std::optional<QString> m_playbackOptionsVideoId;
    YouTubeClientProtocol *m_youtubeClient = nullptr;
    std::function<void()> m_playbackWillStart;
    std::function<void(const std::optional<QString> &)> m_onVideoEnded;
    // The pointers are const, not the objects behind them: the service keeps the same manager and
    // controller for its whole life but may call methods that change them. The controller may be
    // null, so test it before use.
    WebKitManaging *const m_webKitManager;
    YouTubeWatchPlaybackControlling *const m_playbackController;
    bool m_usesCookieFreePlaybackDataStore = false;
    const Duration m_playbackLoadingTimeout;
    // Asked at the moment of need and not stored as a bool, so a changed setting takes effect
    // without rebuilding the service.
    const std::function<bool()> m_shouldPopOutOnNavigateAway;
    bool m_pauseInPlaceOnDisappear = false;
    // Raised by prepareForQuit(). It has to be set before the pages are torn down, or a
    // disappearing page is treated like one the user has left.
    bool m_isQuitting = false;

    // A reference has no null state and cannot be rebound, so the clock passed in must outlive the
    // service. Times kept as Instant, such as that of the last relative seek, are comparable only
    // when taken from this same clock.
    Clock &m_clock;
    Environment m_environment;
};

// What the watch page does with its loaded watch-next data.
struct YouTubeWatchPlaybackLifecycle
{
    // Hands related videos and chapters to the service while `videoId` is
    // still its current video; a late answer for another video is dropped.
    static void synchronizeLoadedData(const QString &videoId, YouTubePlayerService &player,
                                      const WatchNextData &data);
};

} // namespace tamro
