#pragma once

// The saved playback session's record and its JSON form. The player builds
// a record on the main thread (plain copies of the songs, which share their
// text) and the session file's writer encodes it on its own thread. The
// reader keeps what it can: an unreadable song is skipped with its index, an
// unreadable optional value counts as absent, a member whose key does not
// read is left out, and the songs of a file cut short are still read up to
// the cut (a shuffled one cut before its queue
// gives the order from before shuffling). Each refusal is listed for the log.

#include "models/Song.h"
#include "services/player/PlayerTypes.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>

namespace tamro {

struct PlaybackSessionRecord
{
    QList<Song> queue;
    std::optional<QList<QueueEntry::Source>> entrySources;
    qint64 currentIndex = 0;
    std::optional<QString> currentVideoId;
    double progress = 0;
    double duration = 0;
    std::optional<QString> ownerScope;
    std::optional<ShuffleMode> shuffleMode;
    std::optional<QList<Song>> preShuffleQueue;
    std::optional<QList<QueueEntry::Source>> preShuffleEntrySources;
    std::optional<qint64> preShuffleActiveIndex;
    std::optional<QList<qint64>> preShuffleEntryIndices;

    // Compact JSON with sorted keys; `guestForm` drops the songs' account
    // state (like status, library membership, feedback tokens).
    QByteArray encode(bool guestForm) const;

    // Absent (with `error`) only when nothing can be read: no JSON object,
    // no list of songs. Every value it refused is named in `refusals`. A
    // set `stop` ends the read at the next song (absent, with `error`).
    static std::optional<PlaybackSessionRecord> decode(const QByteArray &data, QString *error,
                                                       QStringList *refusals = nullptr,
                                                       const std::atomic_bool *stop = nullptr);

    // Every field equal, songs field by field: an unchanged session need
    // not be written again.
    bool hasSameContent(const PlaybackSessionRecord &other) const;

    friend bool operator==(const PlaybackSessionRecord &, const PlaybackSessionRecord &) = default;
};

// What a save hands to the session file's writer: the record's fields and
// the queue entries whose songs it holds. The entries are the player's own
// handles, shared without copying a song: the writer only reads the songs, a
// change on the main thread copies a shared song before writing it, and the
// writer gives the snapshot back to the main thread to be destroyed, since
// the handles' share counts belong to that thread.
struct PlaybackSessionSnapshot
{
    // "queue" and "preShuffleQueue" stay empty: the entries give the songs.
    PlaybackSessionRecord fields;
    QList<QueueEntry> entries;
    std::optional<QList<QueueEntry>> preShuffleEntries;
    bool guestForm = false;

    // The record's form; any thread.
    QByteArray encode() const;
    // Every field and song field equal; a shared song equals itself unread.
    bool hasSameContent(const PlaybackSessionSnapshot &other) const;
};

} // namespace tamro
