/*
 * Records calls as plain data and parks the suspending ones on a Gate, so a test can choose the
 * order in which the page's coroutines go on. FakePlayback keeps one ordered text log and two
 * counters: the intent counter decides whether an install or start is still current, the load
 * counter numbers the starts that succeed. FakeLibrary keeps each library write as a shared
 * record, whose callback runs only once the test has released that record's gate. The clock and
 * the gates come from the test, so nothing here goes on by itself while it is held.
 */
#pragma once

// Stand-ins for what the playlist page reaches beside its view model: the
// player, the library, the account and the haptics. Calls that suspend are
// held at a gate the test opens.

#include "async/Error.h"
#include "async/WaiterList.h"
#include "feed/FeedPorts.h"
#include "playlist/PlaylistPagePorts.h"

#include <memory>

namespace tamro::test {

// One held call: waits until the test opens it, then returns or throws.
struct Gate
{
    // Stays true once released: a wait that begins after release() goes straight through.
    bool open = false;
    // Rethrown to each caller of wait(), early or late, when it is set.
    std::exception_ptr error;
    WaiterList waiters;

    // The error is read after the suspension, so a failure handed to release() while the call is
    // held still reaches it.
    Task<void> wait()
    {
        if (!open)
            co_await waiters.wait();
        if (error)
            std::rethrow_exception(error);
    }
    // Both fields are set before the waiters resume, so a waiter that runs at once already finds
    // its error.
    void release(std::exception_ptr failure = {})
    {
        open = true;
        error = std::move(failure);
        waiters.resumeAll();
    }
};

// Joins the ids with commas for the logs; an empty list gives an empty string, as in "install @0".
inline QString videoIds(const QList<Song> &songs)
{
    QStringList ids;
    for (const Song &song : songs)
        ids.append(song.videoId);
    return ids.join(QLatin1Char(','));
}

// Writes each call to `log`: "install v1,v2@1 defer", "start", "end 1",
// "append v3", "next …", "queue …", "play …@n", "shuffle on".
class FakePlayback : public PlaylistPlaybackPort
{
public:
    QStringList log;
    // One entry for each beginIntent, in call order.
    QList<bool> intentPriorFlags;
    // The newest intent handed out. An install or start that carries another number is refused.
    quint64 intentGeneration = 0;
    // Counts the starts that got through, so the first one returns 1.
    qint64 loadGeneration = 0;
    // Held when set; each start and end takes the front one.
    QList<std::shared_ptr<Gate>> startGates;
    QList<std::shared_ptr<Gate>> endGates;
    ShuffleMode mode = ShuffleMode::off;
    std::optional<QString> current;
    bool playing = false;

    // Must be called before the start it is to hold. The gate is shared, so it outlives its
    // removal from the list while the test or the waiting call still holds it.
    std::shared_ptr<Gate> holdStart()
    {
        startGates.append(std::make_shared<Gate>());
        return startGates.last();
    }
    std::shared_ptr<Gate> holdEnd()
    {
        endGates.append(std::make_shared<Gate>());
        return endGates.last();
    }

    MusicPlaybackIntent beginIntent(bool allowsPriorTerminalEvent) override
    {
        intentPriorFlags.append(allowsPriorTerminalEvent);
        // Counting up first makes the first intent 1. Once intent 2 has begun, an install with
        // intent 1 returns nothing.
        return {++intentGeneration};
    }
    std::optional<InstalledQueue> installQueue(const QList<Song> &songs, int startingAt, bool defer,
                                               MusicPlaybackIntent intent) override
    {
        // A refused install leaves no entry in the log.
        if (intent.generation != intentGeneration)
            return std::nullopt;
        log.append(QStringLiteral("install %1@%2%3")
                       .arg(videoIds(songs))
                       .arg(startingAt)
                       .arg(defer ? QStringLiteral(" defer") : QString()));
        InstalledQueue queue;
        // The queue carries its intent along, so that the start can check it a second time.
        queue.intent = intent;
        return queue;
    }
    Task<std::optional<qint64>> startInstalledQueue(InstalledQueue installed) override
    {
        // Logged before the gate, so a test can see that the start was reached while it is still
        // held.
        log.append(QStringLiteral("start"));
        if (!startGates.isEmpty()) {
            // Taken off the list before suspending, so a second start gets the next gate and not
            // this one.
            const std::shared_ptr<Gate> gate = startGates.takeFirst();
            co_await gate->wait();
        }
        // Checked after the gate: an intent begun while this start was held makes it return
        // nothing, and the load counter stays as it was.
        if (installed.intent.generation != intentGeneration)
            co_return std::nullopt;
        co_return ++loadGeneration;
    }
    qint64 queueLoadGeneration() const override { return loadGeneration; }
    void appendOriginalTracks(const QList<Song> &songs) override
    {
        log.append(QStringLiteral("append ") + videoIds(songs));
    }
    Task<void> endQueueLoading(qint64 generation) override
    {
        // The generation is logged as given and not compared with the current one.
        log.append(QStringLiteral("end %1").arg(generation));
        if (!endGates.isEmpty()) {
            const std::shared_ptr<Gate> gate = endGates.takeFirst();
            co_await gate->wait();
        }
    }
    void insertNextInQueue(const QList<Song> &songs) override { log.append(QStringLiteral("next ") + videoIds(songs)); }
    void appendToQueue(const QList<Song> &songs) override { log.append(QStringLiteral("queue ") + videoIds(songs)); }
    Task<void> playQueue(QList<Song> songs, int startingAt) override
    {
        log.append(QStringLiteral("play %1@%2").arg(videoIds(songs)).arg(startingAt));
        co_return;
    }
    ShuffleMode shuffleMode() const override { return mode; }
    void setShuffleMode(ShuffleMode next) override
    {
        // Only this setter logs; a test that assigns `mode` directly leaves no "shuffle" entry.
        mode = next;
        log.append(QStringLiteral("shuffle %1").arg(next == ShuffleMode::on ? QStringLiteral("on")
                                                    : next == ShuffleMode::smart ? QStringLiteral("smart")
                                                                                 : QStringLiteral("off")));
    }
    std::optional<QString> currentVideoId() const override { return current; }
    bool isPlaying() const override { return playing; }
};

// The library's writes, each held until the test releases it; after the
// release `applied` runs and the reconciliation delay passes on `clock`.
class FakeLibrary : public PlaylistLibraryPort
{
public:
    // One write as it was asked for. The list and the suspended run() share it, so the test can
    // read it before and after the release.
    struct Write
    {
        QString kind;
        bool add = false;
        Duration delay{};
        Playlist playlist;
        Album album;
        QString target;
        Applied applied;
        // A gate of its own lets the test release several writes in any order.
        std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    };

    explicit FakeLibrary(Clock &clock) : m_clock(clock) {}

    // Filled by the test alone: a finished write does not add or remove anything here.
    QSet<QString> playlists;
    QSet<QString> albumTargets;
    QList<std::shared_ptr<Write>> writes;
    QList<Song> removals;
    QList<Playlist> deletions;
    // The callback of the latest confirmDeletePlaylist; calling it plays the user's consent.
    std::function<void()> confirm;

    bool containsPlaylist(const QString &playlistId) const override { return playlists.contains(playlistId); }
    bool containsAlbum(const QString &, const std::optional<QString> &target) const override
    {
        // The album's own id is ignored, and without a target the answer is no.
        return target && albumTargets.contains(*target);
    }
    Task<void> setPlaylistInLibrary(Playlist playlist, bool add, Duration delay, Applied applied) override
    {
        auto write = std::make_shared<Write>();
        write->kind = QStringLiteral("playlist");
        write->add = add;
        write->delay = delay;
        write->playlist = std::move(playlist);
        write->applied = std::move(applied);
        co_await run(write);
    }
    Task<void> setAlbumInLibrary(Album album, QString target, bool add, Duration delay, Applied applied) override
    {
        auto write = std::make_shared<Write>();
        write->kind = QStringLiteral("album");
        write->add = add;
        write->delay = delay;
        write->album = std::move(album);
        write->target = std::move(target);
        write->applied = std::move(applied);
        co_await run(write);
    }
    Task<void> removeSongFromPlaylist(Song song, PlaylistTrackRemovalPort &) override
    {
        removals.append(song);
        co_return;
    }
    void confirmDeletePlaylist(Playlist playlist, std::function<void()> onConfirm) override
    {
        deletions.append(playlist);
        confirm = std::move(onConfirm);
    }

private:
    // Recorded first, so the test can find the write and its gate. A gate released with an error
    // throws out of the wait, and then neither the callback nor the delay runs.
    Task<void> run(std::shared_ptr<Write> write)
    {
        writes.append(write);
        co_await write->gate->wait();
        write->applied();
        co_await m_clock.sleep(write->delay);
    }

    // Held by reference, so the clock must outlive this library and its running writes.
    Clock &m_clock;
};

class FakeAccount : public FeedAccountPort
{
public:
    bool allows = true;
    bool allowsPersonalActions() const override { return allows; }
    bool hasFavorites() const override { return false; }
    bool isLiked(const Song &) const override { return false; }
    // Emits changed() even when the value is the same; assigning `allows` directly emits nothing.
    void set(bool value)
    {
        allows = value;
        emit changed();
    }
};

} // namespace tamro::test
