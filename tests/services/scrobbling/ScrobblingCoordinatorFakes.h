/*
 * Replaces the coordinator's surroundings with objects whose public fields are both the controls
 * and the record of what happened. A test sets the player's values and then announces them with
 * changed(), which calls the registered observers. The settings supply the thresholds and say
 * which services are on. Tracks handed to the relay are noted and answered according to its mode
 * at that moment, so a test can switch from failure to success between two batches.
 */
#pragma once

// The scrobbling coordinator's neighbours as the tests and benches drive
// them: a player whose values are set by hand, settings, and a relay whose
// answers are set by hand (accept everything, reject with a code, or throw).

#include "services/scrobbling/ScrobblePlayerSource.h"
#include "services/scrobbling/ScrobbleService.h"
#include "services/settings/ScrobblingSettingsProviding.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <functional>
#include <utility>

namespace tamro::test::scrobbling {

// Setting a field notifies nobody. Several values can thus be changed together before one
// changed() call, and observers never see a half-updated player.
class FakePlayer final : public ScrobblePlayerSource
{
public:
    std::optional<Song> track;
    bool playing = false;
    double position = 0;
    double videoDuration = 0;
    std::optional<QString> stateVideoId;
    qint64 sequence = 0;

    std::optional<Song> currentTrack() const override { return track; }
    bool isPlaying() const override { return playing; }
    double progress() const override { return position; }
    double duration() const override { return videoDuration; }
    std::optional<QString> playbackStateVideoId() const override { return stateVideoId; }
    qint64 playbackStateObservationSequence() const override { return sequence; }
    void observe(QObject *context, std::function<void()> onChange) override
    {
        // The weak pointer turns null when the context is destroyed, and changed() then skips the
        // callback, which may have captured that object.
        m_observers.append({QPointer<QObject>(context), std::move(onChange)});
    }
    void changed()
    {
        for (const auto &[context, callback] : std::as_const(m_observers)) {
            if (context)
                callback();
        }
    }

private:
    QList<std::pair<QPointer<QObject>, std::function<void()>>> m_observers;
};

class FakeSettings final : public ScrobblingSettingsProviding
{
public:
    double percent = 0.5;
    double minSeconds = 240;
    // Services are enabled unless named here, so an empty set turns nothing off.
    QSet<QString> disabled;
    double scrobblePercentThreshold() const override { return percent; }
    double scrobbleMinSeconds() const override { return minSeconds; }
    bool isServiceEnabled(const QString &name) const override { return !disabled.contains(name); }
};

class FakeRelay final : public ScrobbleService
{
public:
    explicit FakeRelay(QString name)
        : m_name(std::move(name))
    {
        // The relay is connected from the start, so tests need not sign in; authenticate() and
        // disconnectAccount() finish without changing that state.
        setAuthState(ScrobbleAuthState::connected(QStringLiteral("listener")));
    }
    // "accept" takes the tracks and "throw" fails the whole batch; any other text rejects each
    // track with the value of code.
    QString mode = QStringLiteral("accept");
    QString code;
    QList<int> batches;
    QList<ScrobbleTrack> delivered;
    QStringList nowPlaying;

    QString serviceName() const override { return m_name; }
    Task<void> authenticate() override { co_return; }
    Task<void> disconnectAccount() override { co_return; }
    Task<void> restoreSession() override { co_return; }
    Task<void> updateNowPlaying(ScrobbleTrack track) override
    {
        nowPlaying.append(track.artist + QStringLiteral(" - ") + track.title);
        co_return;
    }
    Task<QList<ScrobbleResult>> scrobble(QList<ScrobbleTrack> tracks) override
    {
        // The size is noted before a possible throw, so failed attempts count too: a batch of 3
        // that throws and is then repeated with success leaves 3, 3 here but only three delivered
        // tracks.
        batches.append(int(tracks.size()));
        if (mode == QLatin1String("throw"))
            throw ScrobbleError::serviceUnavailable();
        QList<ScrobbleResult> results;
        // Results come one per track and in the order given, and each carries its track, so a
        // caller can match them either way.
        for (const ScrobbleTrack &track : tracks) {
            ScrobbleResult result;
            result.track = track;
            result.accepted = mode == QLatin1String("accept");
            if (result.accepted)
                delivered.append(track);
            else {
                result.errorMessage = QStringLiteral("Ignored");
                result.ignoredCode = code;
            }
            results.append(result);
        }
        co_return results;
    }

private:
    QString m_name;
};

} // namespace tamro::test::scrobbling
