#pragma once

// Plain values the player core and the queue features exchange: queue
// positions, undo snapshots, playback intents and occurrences.

#include "async/Clock.h"
#include "models/Podcast.h"
#include "models/Song.h"
#include "services/player/RowHashTable.h"

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QThread>
#include <QUuid>

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>

namespace tamro {

namespace playermodes {
Q_NAMESPACE

enum class ShuffleMode { off, on, smart };
Q_ENUM_NS(ShuffleMode)

enum class RepeatMode { off, all, one };
Q_ENUM_NS(RepeatMode)

// How the queue panel is shown.
enum class QueueDisplayMode { popup, sidepanel };
Q_ENUM_NS(QueueDisplayMode)

} // namespace playermodes

using playermodes::QueueDisplayMode;
using playermodes::RepeatMode;
using playermodes::ShuffleMode;

QString rawValue(ShuffleMode mode);
template<>
std::optional<ShuffleMode> fromRawValue<ShuffleMode>(QStringView raw);
QString rawValue(RepeatMode mode);
template<>
std::optional<RepeatMode> fromRawValue<RepeatMode>(QStringView raw);
QString rawValue(QueueDisplayMode mode);
template<>
std::optional<QueueDisplayMode> fromRawValue<QueueDisplayMode>(QStringView raw);
// "Popup" or "Side Panel".
QString displayName(QueueDisplayMode mode);

// A queue entry's song, shared between copies until one of them writes.
// Reorders, shuffles and undo snapshots copy entries by the thousand; with the
// song behind one pointer such a copy bumps one count instead of touching
// every string and list of the song.
//
// The count is a plain integer: queue entries live on the main thread like
// the rest of the player, and an atomic increment would stall each copy of a
// long queue on its song's cache line in turn. Debug builds check the thread.
class SharedSong
{
public:
    // The empty song, without an allocation.
    SharedSong() = default;
    SharedSong(Song song);
    SharedSong(const SharedSong &other) noexcept
        : m_bits(other.m_bits)
    {
        if (Box *shared = box()) {
            checkThread(shared);
            ++shared->shares;
        }
    }
    SharedSong(SharedSong &&other) noexcept
        : m_bits(std::exchange(other.m_bits, 0))
    {
    }
    SharedSong &operator=(const SharedSong &other) noexcept
    {
        SharedSong copy(other);
        std::swap(m_bits, copy.m_bits);
        return *this;
    }
    SharedSong &operator=(SharedSong &&other) noexcept
    {
        SharedSong moved(std::move(other));
        std::swap(m_bits, moved.m_bits);
        return *this;
    }
    ~SharedSong() { release(); }

    const Song &operator*() const
    {
        const Box *shared = box();
        return shared ? shared->song : empty();
    }
    const Song *operator->() const { return &**this; }
    operator const Song &() const { return **this; }

    // This entry's own song to change in place; a shared one is copied first.
    Song &edit();

    // Starts loading the share count's line: loops that copy entries in
    // scattered order call it some rows ahead.
    void prefetch() const
    {
        if (const Box *shared = box())
            __builtin_prefetch(shared);
    }

    // Whether the song carries account state: a like, library membership or
    // feedback tokens. Most handles know it is absent without reading the
    // song, so a scan of a long queue touches none of its songs.
    bool hasLibraryState() const
    {
        if (m_bits & knownWithoutLibraryState)
            return false;
        const Box *shared = box();
        return shared && carriesLibraryState(shared->song);
    }
    // Drops that state; a song without it stays shared.
    void clearLibraryState();

    // A hash of the video id, kept in the box's first line once asked: sets
    // of a long queue's video ids then read no song but their repeats.
    size_t videoIdHash() const
    {
        const Box *shared = box();
        if (!shared)
            return hashOfVideoId(QString());
        if (!shared->videoIdHashKnown) {
            shared->videoIdHash = hashOfVideoId(shared->song.videoId);
            shared->videoIdHashKnown = true;
        }
        return shared->videoIdHash;
    }
    // The same hash of any video id.
    static size_t hashOfVideoId(QStringView videoId);

    // Every stored field equal; one shared song is equal to itself without
    // a look at its fields.
    bool hasSameFields(const SharedSong &other) const
    {
        return box() == other.box() || (**this).hasSameFields(*other);
    }

    // As Song's: the same video id.
    friend bool operator==(const SharedSong &a, const SharedSong &b)
    {
        return a.box() == b.box() || *a == *b;
    }
    friend bool operator==(const SharedSong &a, const Song &b) { return *a == b; }

private:
    struct Box
    {
        Box() = default;
        explicit Box(Song value)
            : song(std::move(value))
        {
        }

        // First, so a prefetch of the box loads them. The hash is forgotten
        // by every edit; a shared box is never written, so it stays true.
        int shares = 1;
        mutable bool videoIdHashKnown = false;
        mutable size_t videoIdHash = 0;
#ifndef QT_NO_DEBUG
        Qt::HANDLE thread = QThread::currentThreadId();
#endif
        Song song;
    };
    static_assert(alignof(Box) >= 2);

    // Set in the handle, beside the box's address, while its song is known
    // to carry no library state; every edit clears it.
    static constexpr quintptr knownWithoutLibraryState = 1;

    static bool carriesLibraryState(const Song &song)
    {
        return song.likeStatus || song.isInLibrary || song.feedbackTokens;
    }
    static const Song &empty();
    static void checkThread([[maybe_unused]] const Box *shared)
    {
#ifndef QT_NO_DEBUG
        Q_ASSERT_X(shared->thread == QThread::currentThreadId(), "SharedSong", "shared across threads");
#endif
    }

    Box *box() const { return reinterpret_cast<Box *>(m_bits & ~knownWithoutLibraryState); }
    void release() noexcept
    {
        if (Box *shared = box()) {
            checkThread(shared);
            if (--shared->shares == 0)
                delete shared;
        }
    }

    quintptr m_bits = 0;
};

size_t qHash(const SharedSong &song, size_t seed = 0);

// One position of the play queue. Two entries of the same song are two
// positions; the id follows the position through reorders, shuffles and undo.
struct QueueEntry
{
    enum class Source { queued, suggested };

    QUuid id;
    SharedSong song;
    Source source = Source::queued;

    // A fresh random id for `song`.
    static QueueEntry make(Song song, Source source = Source::queued);

    // Same id, same video id, same source: enriched metadata does not matter.
    friend bool operator==(const QueueEntry &a, const QueueEntry &b)
    {
        return a.id == b.id && a.song == b.song && a.source == b.source;
    }
};

size_t qHash(const QueueEntry &entry, size_t seed = 0);

// Loops that copy rows in order call this with each row: a copy bumps its
// song's share count, and the songs of a long queue lie scattered, so their
// lines are asked for some rows ahead and the copies need not wait on each
// in turn.
inline void prefetchSongAhead(const QList<QueueEntry> &entries, qsizetype row)
{
    constexpr qsizetype ahead = 8;
    if (row + ahead < entries.size())
        entries.at(row + ahead).song.prefetch();
}

// Appends rows [begin, end) of `from` to `to`, loading ahead.
void appendEntries(QList<QueueEntry> &to, const QList<QueueEntry> &from, qsizetype begin, qsizetype end);

// The song without its account state: like, library membership, feedback
// tokens. Snapshots and a change of account bring back none of their own.
Song withoutLibraryState(Song song);
// The entries with no song's library state; rows without any stay shared,
// so a long queue's copy touches none of its songs.
QList<QueueEntry> withoutLibraryState(const QList<QueueEntry> &entries);

// The first row of each video id in a list of entries. The rows hold the
// strings and their songs the hashes, so the table copies no string and
// reads a song's video id only for a likely repeat.
class VideoIdRows
{
public:
    // Sized for every row of `entries`, which must outlive it; empty.
    explicit VideoIdRows(const QList<QueueEntry> &entries);

    // Takes `row` in and answers -1, unless an earlier row has its video id:
    // then that row.
    qint32 insert(qsizetype row);
    // Takes every row in.
    void insertAll();
    bool contains(const QString &videoId) const;

private:
    const QList<QueueEntry> &m_entries;
    RowHashTable m_rows;
};

// The row of the first entry with each id, rebuilt after each structural
// write of the queue. Most writes are followed by one lookup: that one scans
// the rows, which costs less than building, and the second builds.
class QueueEntryIndex
{
public:
    bool isBuilt() const { return m_state == State::built; }
    void invalidate() { m_state = State::stale; }
    void rebuild(const QList<QueueEntry> &entries);
    // `entries` must be the list the index was built from, or is to be.
    std::optional<int> lookup(const QList<QueueEntry> &entries, const QUuid &id);
    // Some id names more than one row; lookups give the first of them.
    // Only known once built.
    bool hasRepeatedIds() const { return m_hasRepeatedIds; }

private:
    enum class State { stale, scanned, built };
    static size_t hashOf(const QUuid &id);

    RowHashTable m_rows;
    State m_state = State::stale;
    bool m_hasRepeatedIds = false;
};

size_t qHash(QueueEntry::Source source, size_t seed = 0);

QString rawValue(QueueEntry::Source source);
template<>
std::optional<QueueEntry::Source> fromRawValue<QueueEntry::Source>(QStringView raw);

// The stored form of a source is its raw string.
QJsonValue toJson(QueueEntry::Source source);
// Throws ModelDecodeError for anything but "queued" or "suggested".
QueueEntry::Source queueEntrySourceFromJson(const JsonValue &value, const JsonPath &at = {});

// A whole-queue snapshot as the undo and redo stacks keep it.
struct QueueState
{
    class PlaybackOwner
    {
    public:
        struct Entry
        {
            QUuid id;
            double progress = 0;
            double duration = 0;
            friend bool operator==(const Entry &, const Entry &) = default;
        };
        struct Detached
        {
            Song song;
            std::optional<ArtistEpisode> episode;
            double progress = 0;
            double duration = 0;
            // Song compares by video id; the episode by every field.
            friend bool operator==(const Detached &, const Detached &) = default;
        };

        PlaybackOwner() = default;
        static PlaybackOwner none() { return PlaybackOwner(); }
        static PlaybackOwner queueEntry(const QUuid &id, double progress, double duration)
        {
            return PlaybackOwner(Entry{id, progress, duration});
        }
        static PlaybackOwner detached(Song song, std::optional<ArtistEpisode> episode, double progress, double duration)
        {
            return PlaybackOwner(Detached{std::move(song), std::move(episode), progress, duration});
        }

        bool isNone() const { return std::holds_alternative<std::monostate>(m_value); }
        const Entry *entry() const { return std::get_if<Entry>(&m_value); }
        const Detached *detachedOwner() const { return std::get_if<Detached>(&m_value); }

        friend bool operator==(const PlaybackOwner &, const PlaybackOwner &) = default;

    private:
        explicit PlaybackOwner(Entry value) : m_value(std::move(value)) {}
        explicit PlaybackOwner(Detached value) : m_value(std::move(value)) {}
        std::variant<std::monostate, Entry, Detached> m_value;
    };

    QList<QueueEntry> entries;
    int currentIndex = 0;
    bool shouldResumePlayback = false;
    bool wasPlaybackEnded = false;
    ShuffleMode shuffleMode = ShuffleMode::off;
    std::optional<QString> mixContinuation;
    bool mixContinuationRequiresAuth = false;
    std::optional<QList<QueueEntry>> queueOrderBeforeShuffle;
    PlaybackOwner playbackOwner;
};

// The web player is expected to move by itself to the next entry; when it has
// not confirmed that by `fallbackDeadline` the player loads the target itself.
struct PendingNativeQueueAdvance
{
    std::optional<QUuid> sourceEntryID;
    QString sourceVideoId;
    QUuid targetEntryID;
    QString targetVideoId;
    qint64 generation = 0;
    Instant fallbackDeadline;

    friend bool operator==(const PendingNativeQueueAdvance &, const PendingNativeQueueAdvance &) = default;
};

// The queue position at one moment, taken before an await and compared after.
struct QueuePlaybackContext
{
    std::optional<QUuid> entryID;
    int index = 0;
    qint64 requestGeneration = 0;
    qint64 navigationGeneration = 0;

    friend bool operator==(const QueuePlaybackContext &, const QueuePlaybackContext &) = default;
};

enum class RadioQueueFetchOutcome { applied, unavailable, queueMutated, superseded };

size_t qHash(RadioQueueFetchOutcome outcome, size_t seed = 0);

// A position to start a load from: a restored session or an explicit seek.
struct MusicPlaybackRestoreClock
{
    double progress = 0;
    // 0 or less: unknown.
    double duration = 0;
    // With an unknown duration, use the song's own.
    bool usesSongDurationFallback = false;
    bool isExplicitTransportSeek = false;

    friend bool operator==(const MusicPlaybackRestoreClock &, const MusicPlaybackRestoreClock &) = default;
};

// The token of one user request for music playback; current while its
// generation is the player's.
struct MusicPlaybackIntent
{
    quint64 generation = 0;

    friend bool operator==(const MusicPlaybackIntent &, const MusicPlaybackIntent &) = default;
};

// Taken when the user acts, claimed later into an intent if nothing newer
// happened in between.
struct MusicPlaybackReservation
{
    quint64 playbackGeneration = 0;
    quint64 reservationGeneration = 0;
    // The player's queue load generation; not part of the reservation check.
    qint64 queueMutationGeneration = 0;
    std::optional<QUuid> queueEntryID;
    std::optional<QString> videoID;

    friend bool operator==(const MusicPlaybackReservation &, const MusicPlaybackReservation &) = default;
};

// The ticket of one queue installation; valid until a newer intent,
// playback context or queue load generation overtakes it.
struct InstalledQueue
{
    MusicPlaybackIntent intent;
    qint64 playbackContextGeneration = 0;
    qint64 queueGeneration = 0;
    // The loading period opened for a deferred smart-shuffle fill.
    std::optional<qint64> loadGeneration;
};

// One concrete playback of one video in the web player page. The video id
// rides along but is not part of the identity.
struct MusicPlaybackOccurrence
{
    std::optional<quint64> documentGeneration;
    quint64 mediaGeneration = 0;
    quint64 nativeGeneration = 0;
    std::optional<QString> videoId;

    friend bool operator==(const MusicPlaybackOccurrence &a, const MusicPlaybackOccurrence &b)
    {
        return a.documentGeneration == b.documentGeneration && a.mediaGeneration == b.mediaGeneration
            && a.nativeGeneration == b.nativeGeneration;
    }

    // Lexicographic over (document, media, native) generations; an absent
    // document generation orders before every present one.
    static std::strong_ordering order(const MusicPlaybackOccurrence &a, const MusicPlaybackOccurrence &b);
};

size_t qHash(const MusicPlaybackOccurrence &occurrence, size_t seed = 0);

// Where metadata fetched for a song may be written.
class MusicQueueMetadataOwner
{
public:
    enum class Kind { entry, active, none };

    static MusicQueueMetadataOwner entry(const QUuid &id) { return MusicQueueMetadataOwner(Kind::entry, id); }
    static MusicQueueMetadataOwner active() { return MusicQueueMetadataOwner(Kind::active, {}); }
    static MusicQueueMetadataOwner none() { return MusicQueueMetadataOwner(Kind::none, {}); }

    Kind kind() const { return m_kind; }
    // The entry's id; null unless kind() is entry.
    QUuid entryID() const { return m_entryID; }

    friend bool operator==(const MusicQueueMetadataOwner &, const MusicQueueMetadataOwner &) = default;

private:
    MusicQueueMetadataOwner(Kind kind, const QUuid &id) : m_kind(kind), m_entryID(id) {}
    Kind m_kind = Kind::none;
    QUuid m_entryID;
};

// A song's library membership as last confirmed by the service.
struct MusicLibraryConfirmedState
{
    bool isInLibrary = false;
    std::optional<FeedbackTokens> feedbackTokens;

    friend bool operator==(const MusicLibraryConfirmedState &, const MusicLibraryConfirmedState &) = default;
};

// The account session a library or rating write belongs to.
struct MusicAccountMutationOwner
{
    QString accountID;
    quint64 sessionGeneration = 0;

    friend bool operator==(const MusicAccountMutationOwner &, const MusicAccountMutationOwner &) = default;
};

size_t qHash(const MusicAccountMutationOwner &owner, size_t seed = 0);

// One transport command from the system's media controls or the page's own
// media-session actions.
struct MusicRemoteTransportCommand
{
    enum class Kind { relativeSeek, absoluteSeek, play, pause, togglePlayPause, next, previous };

    Kind kind = Kind::play;
    // relativeSeek: seconds, positive forward.
    double delta = 0;
    // relativeSeek: when it was captured, on the monotonic clock.
    Instant admittedAt;
    // absoluteSeek: seconds.
    double position = 0;

    static MusicRemoteTransportCommand relativeSeek(double delta, Instant admittedAt)
    {
        return {Kind::relativeSeek, delta, admittedAt, 0};
    }
    static MusicRemoteTransportCommand absoluteSeek(double position) { return {Kind::absoluteSeek, 0, {}, position}; }
    static MusicRemoteTransportCommand simple(Kind kind) { return {kind, 0, {}, 0}; }

    friend bool operator==(const MusicRemoteTransportCommand &, const MusicRemoteTransportCommand &) = default;
};

} // namespace tamro
