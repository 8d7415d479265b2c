/*
 * Lets a test script the player that a command executor sees, then check what was asked of it. The
 * usual path is to reserve, claim the reservation for an intent, install a queue with that intent
 * and start it; an intent can also be begun directly. Two counters decide what is still current: a
 * new reservation outdates the previous one, and a new intent outdates both the earlier intent and
 * any open reservation. The public fields are the test's inputs as well as the state the overrides
 * read and change.
 */
#pragma once

// A player for the command bar and its executor: the intent and reservation
// generations follow the real player's rules, queue calls change a plain
// list, and every call is recorded by name in `calls`.

#include "async/Task.h"
#include "models/ServiceProtocols.h"
#include "models/Song.h"
#include "services/player/PlayerTypes.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace tamro::test {

class FakeCommandPlayer : public PlayerServiceProtocol
{
public:
    // Names in call order. Queries leave no entry, and neither does a refused claim or a refused
    // install.
    QStringList calls;
    QList<QueueEntry> entries;
    std::optional<Song> track;
    std::optional<QUuid> owner;
    bool playing = false;
    bool signedIn = true;
    LikeStatus likeStatus = LikeStatus::indifferent;
    ShuffleMode shuffle = ShuffleMode::off;
    // An intent is accepted only while its number equals this, so raising it makes every intent
    // handed out before stale.
    quint64 intentGeneration = 1;
    // Raised by reserving and by beginning an intent, so only the newest reservation can be
    // claimed, and claiming uses it up.
    quint64 reservationGeneration = 1;
    qint64 queueLoadGeneration = 1;
    // Runs inside startInstalledQueue, before it returns: a test overtakes there.
    std::function<void()> whileStarting;

    static Song song(const QString &title, const QString &videoId, const QString &artist = QStringLiteral("X"))
    {
        Song song;
        song.title = title;
        song.videoId = videoId;
        if (!artist.isEmpty())
            song.artists = {Artist{QString(), artist}};
        return song;
    }
    // Sets the queue; `current` (-1 for none) owns the playback.
    void setQueue(const QList<Song> &songs, int current = -1)
    {
        entries.clear();
        for (const Song &song : songs)
            entries.append(QueueEntry::make(song));
        owner.reset();
        track.reset();
        // `current` must be below songs.size(). Entries were appended in the order of `songs`, so
        // one index finds both the entry and its track.
        if (current >= 0) {
            owner = entries[current].id;
            track = songs[current];
        }
    }
    QStringList queueTitles() const
    {
        QStringList titles;
        for (const QueueEntry &entry : entries)
            titles.append(entry.song->title);
        return titles;
    }

    bool isPlaying() const override { return playing; }
    bool acceptsMusicPlaybackIntent(const MusicPlaybackIntent &intent) const override
    {
        return intent.generation == intentGeneration;
    }
    std::optional<Song> currentSong() const override { return track; }
    const QList<QueueEntry> &queueEntries() const override { return entries; }
    QList<Song> queue() const override
    {
        QList<Song> songs;
        for (const QueueEntry &entry : entries)
            songs.append(*entry.song);
        return songs;
    }
    std::optional<QUuid> queueEntryIDOwningCurrentPlayback() const override { return owner; }
    qint64 currentQueueLoadGeneration() const override { return queueLoadGeneration; }
    ShuffleMode currentShuffleMode() const override { return shuffle; }
    LikeStatus currentLikeStatus() const override { return likeStatus; }
    bool canPerformAccountMutation() const override { return signedIn; }

    MusicPlaybackReservation reserveMusicPlaybackIntent() override
    {
        calls.append(QStringLiteral("reserve"));
        // Only this counter moves: from the initial 1 and 1, the reservation carries playback
        // generation 1 and reservation generation 2, and an intent that is already running stays
        // accepted.
        ++reservationGeneration;
        return MusicPlaybackReservation{intentGeneration, reservationGeneration, queueLoadGeneration, owner,
                                        track ? std::optional<QString>(track->videoId) : std::nullopt};
    }
    bool acceptsMusicPlaybackReservation(const MusicPlaybackReservation &r) const override
    {
        // Besides the counters this compares what is playing, so a reservation lapses when the
        // owner or track changes under it. With no track both sides are nullopt and match.
        return r.playbackGeneration == intentGeneration && r.reservationGeneration == reservationGeneration
            && r.queueEntryID == owner && r.videoID == (track ? std::optional<QString>(track->videoId) : std::nullopt);
    }
    std::optional<MusicPlaybackIntent> claimMusicPlaybackIntent(const MusicPlaybackReservation &r) override
    {
        // Looks at the counters alone, not at owner or track. Claiming a reservation of 1 and 2
        // moves them to 2 and 3, so a second claim of it gets nullopt. A successful claim is
        // recorded as "begin".
        if (r.playbackGeneration != intentGeneration || r.reservationGeneration != reservationGeneration)
            return std::nullopt;
        return beginMusicPlaybackIntent(std::nullopt, false);
    }
    MusicPlaybackIntent beginMusicPlaybackIntent(std::optional<double>, bool allowsPriorTerminalEvent) override
    {
        calls.append(allowsPriorTerminalEvent ? QStringLiteral("begin(true)") : QStringLiteral("begin"));
        ++intentGeneration;
        ++reservationGeneration;
        return MusicPlaybackIntent{intentGeneration};
    }

    // The intent is not checked here, and neither pause nor resume changes `playing`; a test sees
    // them through `calls`.
    Task<void> pause(MusicPlaybackIntent) override { calls.append(QStringLiteral("pause")); co_return; }
    Task<void> resume(MusicPlaybackIntent) override { calls.append(QStringLiteral("resume")); co_return; }
    Task<void> next() override { calls.append(QStringLiteral("next")); co_return; }
    Task<void> previous() override { calls.append(QStringLiteral("previous")); co_return; }
    void setShuffleMode(ShuffleMode mode) override
    {
        calls.append(QStringLiteral("setShuffleMode"));
        shuffle = mode;
    }

    std::optional<InstalledQueue> installQueue(const QList<Song> &songs, int startingAt, bool,
                                               MusicPlaybackIntent intent) override
    {
        // A stale intent or an empty list is refused before anything is recorded or changed. The
        // clamp below also relies on the list not being empty.
        if (!acceptsMusicPlaybackIntent(intent) || songs.isEmpty())
            return std::nullopt;
        calls.append(QStringLiteral("installQueue"));
        // With three songs, a start of 7 becomes 2 and a start of -1 becomes 0, so an installed
        // queue has an owner and a track.
        setQueue(songs, qBound(0, startingAt, int(songs.size()) - 1));
        // Raised before the result is built, so the result carries the number that
        // currentQueueLoadGeneration() now reports. Appending songs does not raise it.
        ++queueLoadGeneration;
        return InstalledQueue{intent, 0, queueLoadGeneration, std::nullopt};
    }
    Task<std::optional<qint64>> startInstalledQueue(InstalledQueue) override
    {
        calls.append(QStringLiteral("startInstalledQueue"));
        playing = true;
        // `playing` is already true here, so the hook sees a started player and can begin a newer
        // intent before the caller gets its result.
        if (whileStarting)
            whileStarting();
        co_return std::nullopt;
    }
    void appendToQueue(const QList<Song> &songs) override
    {
        calls.append(QStringLiteral("appendToQueue"));
        for (const Song &song : songs)
            entries.append(QueueEntry::make(song));
    }
    // Recorded only: the entries stay as they are, here and in shuffleQueue().
    void clearQueue() override { calls.append(QStringLiteral("clearQueue")); }
    void shuffleQueue() override { calls.append(QStringLiteral("shuffleQueue")); }
    void likeCurrentTrack() override { calls.append(QStringLiteral("like")); }
    void dislikeCurrentTrack() override { calls.append(QStringLiteral("dislike")); }
};

} // namespace tamro::test
