#pragma once

// A watch page that takes every command and never reports: the video
// surfaces stay black, as in UI-test mode, and a bench times the playback
// service and what reads it alone (the service plays nothing without a page).

#include "async/Task.h"
#include "services/videoplayer/YouTubeWatchPlaybackControlling.h"

#include <optional>

namespace tamro::test {

class SilentWatchController final : public YouTubeWatchPlaybackControlling
{
public:
    void getWebView(WebKitManaging *, YouTubePlayerService *, bool) override {}
    void loadVideo(const QString &) override {}
    void reloadVideo(const QString &, std::optional<double>) override {}
    bool cancelPendingLoad() override { return false; }
    void tearDown() override {}
    void ensureInHierarchy(QQuickItem *, const std::optional<QString> &, const std::optional<QString> &) override {}
    void seek(double) override {}
    void seekWithRecovery(double) override {}
    void cancelPendingRecoverySeek() override {}
    void markCurrentPlaybackOccurrenceEnded() override {}
    void setVolume(double) override {}
    void setQualityLevel(const QString &) override {}
    Task<QList<YouTubeCaptionTrack>> availableCaptionTracks() override { co_return {}; }
    Task<std::optional<QString>> currentCaptionLanguageCode() override { co_return std::nullopt; }
    Task<QStringList> availableQualityLevels() override { co_return {}; }
    Task<std::optional<QString>> currentQualityLevel() override { co_return std::nullopt; }
    Task<std::optional<QString>> storyboardSpec(QString) override { co_return std::nullopt; }
    bool hasWebView() const override { return false; }
    void evaluatePageScript(const QString &) override {}
    std::optional<QString> currentVideoId() const override { return m_id; }
    void setCurrentVideoId(const std::optional<QString> &videoId) override { m_id = videoId; }

private:
    std::optional<QString> m_id;
};

} // namespace tamro::test
