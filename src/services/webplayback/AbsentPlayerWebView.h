#pragma once

// A player without a page: every page command does nothing and playback never
// starts. The app's player uses it until the player web view is attached, and
// the benchmarks use it to measure the player's own work.

#include "services/webplayback/PlayerWebView.h"

namespace tamro {

class AbsentPlayerWebView final : public PlayerWebView
{
public:
    bool hasWebView() const override { return false; }
    std::optional<QString> currentVideoId() const override { return std::nullopt; }
    bool hasPendingOrInFlightDocument() const override { return false; }
    bool mediaControlUsesNextPrev() const override { return true; }
    void evaluateScript(const QString &) override {}
    void setNativePlaybackGeneration(quint64) override {}
    Task<std::optional<PlaybackSnapshot>> currentPlaybackSnapshot() override { co_return std::nullopt; }
    void setVolume(double) override {}
    void play() override {}
    void playPause() override {}
    void next() override {}
    void previous() override {}
    void setAutoplayBlocked(bool) override {}
    void resumeReadyAdvertisementIfPresent() override {}
    void loadVideo(const QString &, VideoLoadStrategy) override {}
    Task<void> cancelPendingPlayback() override { co_return; }
    void tearDown() override {}
};

} // namespace tamro
