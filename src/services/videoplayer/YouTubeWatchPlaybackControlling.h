#pragma once

// What the video playback service asks of its watch web view. The watch web
// view implements it; the service never reaches into the web view itself.
// Main thread only.

#include "async/Task.h"
#include "models/video/YouTubeWatch.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QQuickItem;

namespace tamro {

class WebExtensionController;
class WebExtensionHost;
class WebKitManaging;
class YouTubePlayerService;
struct WebViewConfiguration;

class YouTubeWatchPlaybackControlling
{
public:
    virtual ~YouTubeWatchPlaybackControlling() = default;

    // Makes sure the web view exists on the chosen data store and reports to
    // `playerService`; recreates it when the cookie-free choice changed.
    virtual void getWebView(WebKitManaging *webKitManager, YouTubePlayerService *playerService,
                            bool usesCookieFreeDataStore) = 0;
    // Loads a video from its start.
    virtual void loadVideo(const QString &videoId) = 0;
    // Loads a video that must start at `resumeAt` seconds (from the start when absent).
    virtual void reloadVideo(const QString &videoId, std::optional<double> resumeAt) = 0;
    // Stops a pending document load; true when there was one (the web view
    // then defers the reload itself, calling back into the service).
    virtual bool cancelPendingLoad() = 0;
    virtual void tearDown() = 0;
    // Puts the web view into `container` (a surface's item), unless the
    // surface was built for another video than the selected one.
    virtual void ensureInHierarchy(QQuickItem *container, const std::optional<QString> &expectedVideoId,
                                   const std::optional<QString> &selectedVideoId) = 0;

    virtual void seek(double seconds) = 0;
    virtual void seekWithRecovery(double seconds) = 0;
    virtual void cancelPendingRecoverySeek() = 0;
    // The page will not report an end of its own for the current media occurrence.
    virtual void markCurrentPlaybackOccurrenceEnded() = 0;
    virtual void setVolume(double volume) = 0;
    // One of the player's own quality labels, passed through unchanged.
    virtual void setQualityLevel(const QString &label) = 0;

    // Page reads; a failed read gives an empty list or nothing.
    virtual Task<QList<YouTubeCaptionTrack>> availableCaptionTracks() = 0;
    virtual Task<std::optional<QString>> currentCaptionLanguageCode() = 0;
    virtual Task<QStringList> availableQualityLevels() = 0;
    virtual Task<std::optional<QString>> currentQualityLevel() = 0;
    // Nothing when the page has none or describes another video.
    virtual Task<std::optional<QString>> storyboardSpec(QString expectedVideoId) = 0;

    // Whether a page exists to evaluate scripts in.
    virtual bool hasWebView() const = 0;
    // Evaluates a script in the page without waiting for its result; errors
    // are ignored. Does nothing without a web view.
    virtual void evaluatePageScript(const QString &script) = 0;

    // The video the web view believes it shows.
    virtual std::optional<QString> currentVideoId() const = 0;
    virtual void setCurrentVideoId(const std::optional<QString> &videoId) = 0;

protected:
    YouTubeWatchPlaybackControlling() = default;
};

// The owner of the one persistent web data store shared by every web view.
// The service keeps it and hands it to its watch web view; it reads nothing
// of it.
class WebKitManaging
{
public:
    virtual ~WebKitManaging() = default;

    // The persistent data store that carries the signed-in session (the
    // engine's profile); null before the engine started.
    virtual QObject *dataStore() const = 0;
    // The web-extension controller every watch web view configuration gets.
    virtual const WebExtensionController *webExtensionController() const = 0;
    // Gives a configuration the extensions' controller and content scripts.
    virtual void attachToExtensions(WebViewConfiguration &configuration) const = 0;
    // The extensions' host of hosted web views; null when gone.
    virtual WebExtensionHost *webExtensionHost() = 0;

protected:
    WebKitManaging() = default;
};

} // namespace tamro
