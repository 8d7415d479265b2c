#pragma once

// UI-test mode's stand-in for the watch web view: it loads nothing and
// reports to the video playback service what a loaded video playing on the
// watch page would (playing, a duration, a still position, loading ended),
// through the entry points the real page's bridge uses, one turn later as
// the real reports arrive. Pause, play, seek and volume orders change that
// state; the surfaces show a plain black item. Main thread only.

#include "services/videoplayer/YouTubePlayerService.h"
#include "services/videoplayer/YouTubeWatchPlaybackControlling.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace tamro {

class MockUITestWatchPlayback final : public QObject, public YouTubeWatchPlaybackControlling
{
    Q_OBJECT

public:
    // How long every mock video lasts: the mock catalogue's "10:00".
    static constexpr double kDurationSeconds = 600;

    explicit MockUITestWatchPlayback(QObject *parent = nullptr);
    ~MockUITestWatchPlayback() override;

    void getWebView(WebKitManaging *webKitManager, YouTubePlayerService *playerService,
                    bool usesCookieFreeDataStore) override;
    void loadVideo(const QString &videoId) override;
    void reloadVideo(const QString &videoId, std::optional<double> resumeAt) override;
    bool cancelPendingLoad() override { return false; }
    void tearDown() override;
    void ensureInHierarchy(QQuickItem *container, const std::optional<QString> &expectedVideoId,
                           const std::optional<QString> &selectedVideoId) override;

    void seek(double seconds) override;
    void seekWithRecovery(double seconds) override;
    void cancelPendingRecoverySeek() override {}
    void markCurrentPlaybackOccurrenceEnded() override {}
    void setVolume(double volume) override { m_volume = volume; }
    void setQualityLevel(const QString &) override {}

    Task<QList<YouTubeCaptionTrack>> availableCaptionTracks() override;
    Task<std::optional<QString>> currentCaptionLanguageCode() override;
    Task<QStringList> availableQualityLevels() override;
    Task<std::optional<QString>> currentQualityLevel() override;
    Task<std::optional<QString>> storyboardSpec(QString expectedVideoId) override;

    bool hasWebView() const override { return m_playerService != nullptr; }
    // The service's pause and resume scripts pause and resume; others do nothing.
    void evaluatePageScript(const QString &script) override;

    std::optional<QString> currentVideoId() const override { return m_videoId; }
    void setCurrentVideoId(const std::optional<QString> &videoId) override { m_videoId = videoId; }

    bool isPlaying() const { return m_isPlaying; }
    double position() const { return m_position; }
    double volume() const { return m_volume; }
    // The black item the surfaces show; null before the first surface.
    QQuickItem *surface() const { return m_surface.data(); }

private:
    void start(const QString &videoId, double position);
    // Takes the surface out of its container.
    void park();
    // Reports the current state as the page's next update, for the video
    // shown now; a report overtaken by another load is dropped.
    void report(bool didApplySeek = false);

    QPointer<YouTubePlayerService> m_playerService;
    std::optional<QString> m_videoId;
    bool m_isPlaying = false;
    double m_position = 0;
    double m_volume = 1;
    // Bumped by every load: reports of an earlier one are dropped.
    quint64 m_loadGeneration = 0;
    QPointer<QQuickItem> m_surface;
    QPointer<QQuickItem> m_container;
    QMetaObject::Connection m_containerConnection;
};

} // namespace tamro
