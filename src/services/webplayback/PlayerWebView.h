#pragma once

// What the player core asks of the one hidden player web view. The web
// playback engine implements it; tests use a recording fake.

#include "async/Task.h"

#include <QString>

#include <optional>

namespace tamro {

class PlayerWebView
{
public:
    // How a load request for the video the page already holds is treated.
    enum class VideoLoadStrategy {
        standard,
        preferInPlaceWhenSameVideoId,
        preferRouterWhenSameVideoId,
        forceFullPageWhenSameVideoId,
    };

    // Read from the page's bound media element.
    struct PlaybackSnapshot
    {
        double progress = 0;
        double duration = 0;
        std::optional<QString> videoId;

        friend bool operator==(const PlaybackSnapshot &, const PlaybackSnapshot &) = default;
    };

    virtual ~PlayerWebView() = default;

    // Pauses the page's media at `seconds` (0 when not finite or not positive).
    static QString seekAndPauseScript(double seconds);
    // A number as page scripts write it: the shortest text that reads back as
    // the same value, whole numbers with a trailing ".0", null when not finite.
    static QString scriptNumber(double value);

    // Whether the page exists; every page command below does nothing without it.
    virtual bool hasWebView() const = 0;
    // The video the page was last asked to hold.
    virtual std::optional<QString> currentVideoId() const = 0;
    // A new document is pending or in flight.
    virtual bool hasPendingOrInFlightDocument() const = 0;
    // Whether the page's media controls map to next/previous track.
    virtual bool mediaControlUsesNextPrev() const = 0;

    // Evaluates `script` in the page without waiting for a result.
    virtual void evaluateScript(const QString &script) = 0;
    // Makes the page echo `generation` in its later events.
    virtual void setNativePlaybackGeneration(quint64 generation) = 0;
    virtual Task<std::optional<PlaybackSnapshot>> currentPlaybackSnapshot() = 0;
    // Clamps to 0...1 itself.
    virtual void setVolume(double volume) = 0;
    virtual void play() = 0;
    virtual void playPause() = 0;
    virtual void next() = 0;
    virtual void previous() = 0;
    virtual void setAutoplayBlocked(bool blocked) = 0;
    virtual void resumeReadyAdvertisementIfPresent() = 0;
    virtual void loadVideo(const QString &videoId, VideoLoadStrategy strategy) = 0;
    // A client-side router navigation to this video was started and is not
    // yet confirmed; an engine that never routes has none.
    virtual bool isRouterNavigationPending(const QString &videoId) const
    {
        Q_UNUSED(videoId);
        return false;
    }
    // A navigation of the page's document is running.
    virtual bool isDocumentNavigationInProgress() const { return false; }
    // Records the video the page moved to by itself, without a load.
    virtual void setCurrentVideoId(const std::optional<QString> &videoId) { Q_UNUSED(videoId); }
    // Starts the page's media again from 0 without a load.
    virtual void restartInPlaceFromBeginning() {}
    // Asks the page to place `videoId` right after `afterVideoId` in its own
    // queue; the page answers later with one QUEUE_INJECTION_RESULT tagged
    // with `attemptGeneration`. False when there is no page.
    virtual bool injectNextSong(const QString &videoId, const QString &afterVideoId, qint64 attemptGeneration)
    {
        Q_UNUSED(videoId);
        Q_UNUSED(afterVideoId);
        Q_UNUSED(attemptGeneration);
        return false;
    }
    // Abandons whatever load is under way.
    virtual Task<void> cancelPendingPlayback() = 0;
    // Releases the page; the next playback builds a fresh one.
    virtual void tearDown() = 0;

protected:
    PlayerWebView() = default;
    PlayerWebView(const PlayerWebView &) = default;
    PlayerWebView &operator=(const PlayerWebView &) = default;
};

} // namespace tamro
