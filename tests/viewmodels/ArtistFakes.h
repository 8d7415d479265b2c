/*
 * Logs what an artist page asks of its player and subscription ports, so a test can read the
 * requests back as plain lists. Playback calls finish without waiting for anything. Subscription
 * changes instead suspend on a shared `Held`, and the test settles one by its position in `calls`.
 */
#pragma once

// Recording stand-ins for the artist pages' player and subscription ports.

#include "artist/ArtistPorts.h"
#include "support/ScriptedMusicClient.h"

namespace tamro::test {

// Intents count up from 1; an install under a stale intent or of an empty
// list is dropped, as the player drops it.
class RecordingArtistPlayback : public ArtistPlaybackPort
{
public:
    struct Install
    {
        QList<Song> songs;
        int start = 0;
        quint64 generation = 0;
    };
    quint64 generation = 0;
    QList<Install> installs;
    QList<std::pair<QList<Song>, int>> queues;
    QList<std::pair<QString, quint64>> mixes;
    QList<std::pair<ArtistEpisode, quint64>> episodes;

    MusicPlaybackIntent beginIntent() override { return MusicPlaybackIntent{++generation}; }
    quint64 currentIntentGeneration() const override { return generation; }
    Task<void> installAndStart(QList<Song> songs, int startIndex, MusicPlaybackIntent intent) override
    {
        // After two `beginIntent()` calls the generation is 2, so an install carrying 1 leaves no
        // entry. The coroutine still completes normally, and the caller gets no sign of the drop.
        if (intent.generation == generation && !songs.isEmpty())
            installs.append({songs, startIndex, intent.generation});
        co_return;
    }
    Task<void> playQueue(QList<Song> songs, int startIndex) override
    {
        queues.append({songs, startIndex});
        co_return;
    }
    Task<void> playMix(QString playlistId, std::optional<QString>, MusicPlaybackIntent intent) override
    {
        // Unlike an install, a mix or an episode is recorded even under a stale intent; the stored
        // generation lets the test tell.
        mixes.append({playlistId, intent.generation});
        co_return;
    }
    Task<void> playEpisode(ArtistEpisode episode, MusicPlaybackIntent intent) override
    {
        episodes.append({episode, intent.generation});
        co_return;
    }
};

// Each change is held until the test answers or fails it.
class HeldSubscriptions : public ArtistSubscriptionPort
{
public:
    struct Call
    {
        QString channelId;
        bool subscribed = false;
        std::shared_ptr<ScriptedMusicClient::Held> held;
    };
    QList<Call> calls;

    ~HeldSubscriptions() override
    {
        // Ends changes the test left open, so that no coroutine stays suspended on them. After its
        // wait `setSubscribed` uses only its own `held`, never this object.
        for (const Call &call : std::as_const(calls))
            call.held->finish({}, std::make_exception_ptr(CancellationError()));
    }
    Task<void> setSubscribed(Artist, QString channelId, bool subscribed) override
    {
        auto held = std::make_shared<ScriptedMusicClient::Held>();
        calls.append({channelId, subscribed, held});
        // The entry is already in `calls` here, so the test can find it while the change waits.
        if (!held->done)
            co_await held->waiters.wait();
        if (held->error)
            std::rethrow_exception(held->error);
    }
    void succeed(qsizetype index) { calls[index].held->finish({}, {}); }
    void fail(qsizetype index)
    {
        calls[index].held->finish({}, std::make_exception_ptr(Error(QStringLiteral("The service refused"))));
    }
};

} // namespace tamro::test
