/*
 * Builds the surroundings of a lyrics panel, with the player's and the poll's effects written to
 * one log so that their relative order can be checked. The test drives the panel through `play`
 * and `report`, which change the player's state and then signal it. What the panel writes back
 * goes through the port's setters, which log and store without a signal. `LyricsPanelRig` owns the
 * parts and hands out pointers to them through `services()`.
 */
#pragma once

// Fakes around a lyrics panel controller: a player that records what the
// panel writes and seeks, a poll that records starts and stops in the same
// log, and a real lyrics service over held sources.

#include "../services/lyrics/HeldLyricsProvider.h"
#include "../services/lyrics/LyricsTestClient.h"

#include "LyricsPanelController.h"
#include "LyricsPollCoordinator.h"
#include "async/ManualClock.h"
#include "platform/ai/ScriptedLanguageModelBackend.h"

#include <QStringList>

namespace tamro::test {

class FakeLyricsPlayer final : public LyricsPlayerPort
{
public:
    explicit FakeLyricsPlayer(QStringList &log) : m_log(log) {}

    std::optional<Song> track;
    std::optional<int> index;
    std::optional<qint64> time;
    bool ad = false;
    QList<double> seeks;

    // The track is stored before the signal, so a listener already reads the new one. Line index
    // and time keep their old values.
    void play(std::optional<Song> song)
    {
        track = std::move(song);
        emit currentTrackChanged();
    }
    // Sets both values before the one signal, so a listener never sees a new line with an old
    // time.
    void report(std::optional<int> line, std::optional<qint64> ms)
    {
        index = line;
        time = ms;
        emit lyricsLineChanged();
    }

    std::optional<Song> currentTrack() const override { return track; }
    std::optional<int> currentLyricsLineIndex() const override { return index; }
    std::optional<qint64> currentLyricsDisplayTimeMs() const override { return time; }
    bool isShowingAd() const override { return ad; }
    void setCurrentLyricsLineIndex(std::optional<int> value) override
    {
        // Logs even when the value is unchanged, as "index=3", or "index=none" when cleared.
        m_log.append(QStringLiteral("index=%1").arg(value ? QString::number(*value) : QStringLiteral("none")));
        index = value;
    }
    void setCurrentLyricsDisplayTimeMs(std::optional<qint64> value) override
    {
        m_log.append(QStringLiteral("time=%1").arg(value ? QString::number(*value) : QStringLiteral("none")));
        time = value;
    }
    Task<void> seekWithNewIntent(double seconds) override
    {
        seeks.append(seconds);
        co_return;
    }

private:
    QStringList &m_log;
};

// Derives id and title from the video id, so songs with different video ids differ in all three.
// Pass `nullopt` for a song of unknown length.
inline Song lyricsSong(const QString &videoId, std::optional<double> duration = 200.0)
{
    Song s;
    s.id = QStringLiteral("song-") + videoId;
    s.videoId = videoId;
    s.title = QStringLiteral("Title ") + videoId;
    s.duration = duration;
    return s;
}

struct LyricsPanelRig
{
    // Declared before the player and the poll, which write to it, so it is also destroyed after
    // them.
    QStringList log;
    ManualClock clock;
    LyricsTestClient client{clock};
    FakeLyricsPlayer player{log};
    // Owned by `service`; these two pointers are valid only as long as it lives.
    HeldLyricsProvider *music = nullptr;
    HeldLyricsProvider *lrclib = nullptr;
    std::unique_ptr<SyncedLyricsService> service;
    // The callbacks capture `this`, so the rig must stay where it was built.
    LyricsPollCoordinator poll{LyricsPollCoordinator::Poll{
        [this](const QList<LyricsLineRange> &ranges) { log.append(QStringLiteral("start %1").arg(ranges.size())); },
        [this] { log.append(QStringLiteral("stop")); }}};

    // The explanation's model: set `languageModel` to `model` to offer it.
    ScriptedLanguageModelBackend model;
    LanguageModelBackend *languageModel = nullptr;
    FoundationModelsPromptVersion promptVersion = FoundationModelsPromptVersion::optimized26_4AndLater;

    explicit LyricsPanelRig(SettingsManager *settings = nullptr, RomanizationBackends romanization = {})
    {
        auto m = std::make_unique<HeldLyricsProvider>(QStringLiteral("YTMusic"));
        auto l = std::make_unique<HeldLyricsProvider>(QStringLiteral("LRCLib"));
        // Taken before the moves below, which leave `m` and `l` empty.
        music = m.get();
        lrclib = l.get();
        std::vector<std::unique_ptr<LyricsProvider>> providers;
        providers.push_back(std::move(m));
        providers.push_back(std::move(l));
        service = std::make_unique<SyncedLyricsService>(std::move(providers), settings, std::move(romanization));
    }

    // Copies `languageModel` and `promptVersion` as they are now, so set them first. `settings`
    // here goes to the panel; the service keeps the one given to the constructor.
    LyricsPanelController::Services services(SettingsManager *settings = nullptr)
    {
        return {service.get(), &player, &client, settings, &poll, languageModel, promptVersion};
    }
};

} // namespace tamro::test
