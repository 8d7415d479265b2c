#pragma once

// A recording player web view and a player whose unbuilt collaborators
// (seams) record their calls, for the player core's tests.

#include "services/player/PlayerService.h"

#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace tamro::test {

class FakePlayerWebView final : public PlayerWebView
{
public:
    bool webViewExists = true;
    std::optional<QString> videoId;
    bool pendingDocument = false;
    bool usesNextPrev = true;
    std::optional<PlaybackSnapshot> snapshot;

    // Every call, in order, as "name(args)"; scripts as "script:" + text.
    QStringList calls;
    QStringList scripts() const
    {
        QStringList result;
        for (const QString &call : calls) {
            if (call.startsWith(QLatin1String("script:")))
                result.append(call.mid(7));
        }
        return result;
    }

    bool hasWebView() const override { return webViewExists; }
    std::optional<QString> currentVideoId() const override { return videoId; }
    bool hasPendingOrInFlightDocument() const override { return pendingDocument; }
    bool mediaControlUsesNextPrev() const override { return usesNextPrev; }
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
        calls.append(QStringLiteral("currentPlaybackSnapshot()"));
        co_return snapshot;
    }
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
        calls.append(QStringLiteral("loadVideo(%1,%2)").arg(id).arg(int(strategy)));
        videoId = id;
    }
    Task<void> cancelPendingPlayback() override
    {
        calls.append(QStringLiteral("cancelPendingPlayback()"));
        co_return;
    }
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

    QStringList seamCalls;

protected:
    Task<void> fallbackInvalidatedNativeQueueAdvance(qint64 generation, QString reason) override
    {
        seamCalls.append(QStringLiteral("fallbackInvalidatedNativeQueueAdvance(%1,%2)").arg(generation).arg(reason));
        co_return;
    }
    void stopQueueEnrichmentService() override { seamCalls.append(QStringLiteral("stopQueueEnrichmentService()")); }
    void scheduleQueueEnrichmentIfNeeded(std::optional<Duration> delay) override
    {
        seamCalls.append(QStringLiteral("scheduleQueueEnrichmentIfNeeded(%1)").arg(delay ? "delay" : "default"));
    }
};

// Preferences in a throw-away file.
struct TempSettings
{
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings{
        std::make_unique<QSettings>(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat)};
};

inline Song song(const QString &videoId, const QString &title = QStringLiteral("Title"))
{
    Song s;
    s.id = videoId;
    s.videoId = videoId;
    s.title = title;
    return s;
}

inline QList<QueueEntry> entries(const QStringList &videoIds)
{
    QList<QueueEntry> result;
    for (const QString &videoId : videoIds)
        result.append(QueueEntry::make(song(videoId)));
    return result;
}

} // namespace tamro::test
