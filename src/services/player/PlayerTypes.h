#pragma once

// Plain values the player core and the queue features exchange: queue
// positions, undo snapshots, playback intents and occurrences.

#include "async/Clock.h"
#include "models/Podcast.h"
#include "models/Song.h"

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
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
class SharedSong
{
public:
    // The empty song, without an allocation.
    SharedSong() = default;
    SharedSong(Song song);

    const Song &operator*() const { return m_song ? *m_song : empty(); }
    const Song *operator->() const { return &**this; }
    operator const Song &() const { return **this; }

    // This entry's own song to change in place; a shared one is copied first.
    Song &edit();

    // Starts loading the song's first line (its share count sits beside it):
    // loops that copy entries in scattered order call it some rows ahead.
    void prefetch() const
    {
        if (m_song)
            __builtin_prefetch(m_song.get());
    }

    // Every stored field equal; one shared song is equal to itself without
    // a look at its fields.
    bool hasSameFields(const SharedSong &other) const
    {
        return m_song == other.m_song || (**this).hasSameFields(*other);
    }

    // As Song's: the same video id.
    friend bool operator==(const SharedSong &a, const SharedSong &b)
    {
        return a.m_song == b.m_song || *a == *b;
    }
    friend bool operator==(const SharedSong &a, const Song &b) { return *a == b; }

private:
    static const Song &empty();

    std::shared_ptr<Song> m_song;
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
