/*
 * Turns the player's modes and entry sources into raw strings and back, and implements a
 * copy-on-write song handle, queue entries and two lookup tables over queue rows. Copying an entry
 * only raises its song's share count; edit() is where a handle gets a box of its own to write to,
 * and it drops the cached hash and flag on the way. Both tables hold bare row numbers and read the
 * entry list again to confirm a match, so they hold good only while those rows stay put. The
 * hashes of entries and occurrences feed just the fields their equality compares.
 */
#include "services/player/PlayerTypes.h"

#include "models/ModelHash.h"
#include "models/ModelJson.h"
#include "models/SessionId.h"

#include <cstring>

namespace tamro {

QString rawValue(ShuffleMode mode)
{
    switch (mode) {
    case ShuffleMode::off:
        return QStringLiteral("off");
    case ShuffleMode::on:
        return QStringLiteral("on");
    case ShuffleMode::smart:
        return QStringLiteral("smart");
    }
    // Reached only by a value outside the enumerators. With no default case above, the compiler
    // can warn when a new mode is missing.
    return QStringLiteral("off");
}

// The match is exact and case-sensitive: "Off" or an empty string gives nullopt, leaving the
// fallback to the caller.
template<>
std::optional<ShuffleMode> fromRawValue<ShuffleMode>(QStringView raw)
{
    if (raw == u"off")
        return ShuffleMode::off;
    if (raw == u"on")
        return ShuffleMode::on;
    if (raw == u"smart")
        return ShuffleMode::smart;
    return std::nullopt;
}

QString rawValue(RepeatMode mode)
{
    switch (mode) {
    case RepeatMode::off:
        return QStringLiteral("off");
    case RepeatMode::all:
        return QStringLiteral("all");
    case RepeatMode::one:
        return QStringLiteral("one");
    }
    return QStringLiteral("off");
}

template<>
std::optional<RepeatMode> fromRawValue<RepeatMode>(QStringView raw)
{
    if (raw == u"off")
        return RepeatMode::off;
    if (raw == u"all")
        return RepeatMode::all;
    if (raw == u"one")
        return RepeatMode::one;
    return std::nullopt;
}

QString rawValue(QueueDisplayMode mode)
{
    // Anything but sidepanel is written as "popup", so a third mode would need its own case here
    // and in the parser.
    return mode == QueueDisplayMode::sidepanel ? QStringLiteral("sidepanel") : QStringLiteral("popup");
}

template<>
std::optional<QueueDisplayMode> fromRawValue<QueueDisplayMode>(QStringView raw)
{
    if (raw == u"popup")
        return QueueDisplayMode::popup;
    if (raw == u"sidepanel")
        return QueueDisplayMode::sidepanel;
    return std::nullopt;
}

QString displayName(QueueDisplayMode mode)
{
    return mode == QueueDisplayMode::sidepanel ? QStringLiteral("Side Panel") : QStringLiteral("Popup");
}

// The box starts with one share, held by this handle. Its alignment leaves the lowest address bit
// free for the flag: a box at 0x1000 whose song has no library state gives 0x1001, and box() masks
// that back to 0x1000.
SharedSong::SharedSong(Song song)
{
    Box *own = new Box(std::move(song));
    // Asked while the song is still in cache.
    m_bits = quintptr(own) | (carriesLibraryState(own->song) ? 0 : knownWithoutLibraryState);
}

// Finish writing through the returned reference before copying this handle or asking for its hash:
// a copy would share the later writes, and a hash cached too early would go stale.
Song &SharedSong::edit()
{
    Box *own = box();
    if (!own) {
        own = new Box;
    } else if (own->shares > 1) {
        checkThread(own);
        Box *copy = new Box(own->song);
        // Other handles still hold the old box, so the count stays at 1 or more and nothing is
        // deleted here.
        --own->shares;
        own = copy;
    }
    // The caller may be about to add library state or change the video.
    own->videoIdHashKnown = false;
    m_bits = quintptr(own);
    return own->song;
}

size_t SharedSong::hashOfVideoId(QStringView videoId)
{
    // Taken once: hashes kept in boxes stay valid whatever resets the seed.
    static const size_t seed = QHashSeed::globalSeed();
    return qHash(videoId, seed);
}

void SharedSong::clearLibraryState()
{
    if (hasLibraryState()) {
        // edit() comes first so that moving the song out below cannot empty a box other handles
        // share.
        Song &song = edit();
        song = withoutLibraryState(std::move(song));
    }
    // Set after edit(), which clears the flag. A song found without state is flagged too, sparing
    // this handle the next read.
    if (box())
        m_bits |= knownWithoutLibraryState;
}

const Song &SharedSong::empty()
{
    static const Song song;
    return song;
}

size_t qHash(const SharedSong &song, size_t seed)
{
    return qHash(*song, seed);
}

QueueEntry QueueEntry::make(Song song, Source source)
{
    return QueueEntry{sessionUniqueId(), std::move(song), source};
}

// Needs 0 <= begin and end <= from.size(), as at() does not clamp; an empty range adds nothing.
void appendEntries(QList<QueueEntry> &to, const QList<QueueEntry> &from, qsizetype begin, qsizetype end)
{
    to.reserve(to.size() + (end - begin));
    for (qsizetype row = begin; row < end; ++row) {
        // With 10 entries, rows 0 and 1 ask for rows 8 and 9, and later rows ask for nothing.
        prefetchSongAhead(from, row);
        to.append(from.at(row));
    }
}

Song withoutLibraryState(Song song)
{
    song.likeStatus.reset();
    song.isInLibrary.reset();
    song.feedbackTokens.reset();
    return song;
}

QList<QueueEntry> withoutLibraryState(const QList<QueueEntry> &entries)
{
    QList<QueueEntry> result = entries;
    for (qsizetype row = 0; row < result.size(); ++row) {
        // Read through as_const because a non-const access would detach the list. Without a hit
        // the result still shares the caller's storage; the first hit detaches it, and the
        // caller's songs stay unchanged.
        if (std::as_const(result).at(row).song.hasLibraryState())
            result[row].song.clearLibraryState();
    }
    return result;
}

VideoIdRows::VideoIdRows(const QList<QueueEntry> &entries)
    : m_entries(entries)
{
    m_rows.reset(entries.size());
}

// Earlier means inserted earlier, so rows must go in ascending for the first one to win. For video
// ids a, b, a the answers are -1, -1 and 0.
qint32 VideoIdRows::insert(qsizetype row)
{
    const SharedSong &song = m_entries.at(row).song;
    const auto sameVideo = [&](qint32 held) { return m_entries.at(held).song->videoId == song->videoId; };
    return m_rows.insert(song.videoIdHash(), qint32(row), sameVideo);
}

void VideoIdRows::insertAll()
{
    for (qsizetype row = 0; row < m_entries.size(); ++row)
        insert(row);
}

bool VideoIdRows::contains(const QString &videoId) const
{
    const auto isVideo = [&](qint32 held) { return m_entries.at(held).song->videoId == videoId; };
    // Must use the same hash as insert(). Row 0 is a valid hit, hence the comparison with 0.
    return m_rows.find(SharedSong::hashOfVideoId(videoId), isVideo) >= 0;
}

size_t QueueEntryIndex::hashOf(const QUuid &id)
{
    // Both halves folded and mixed: fresh ids are random, but stored ones
    // need not be, so no single field is trusted to spread them.
    quint64 halves[2];
    static_assert(sizeof(QUuid) == sizeof(halves));
    std::memcpy(halves, &id, sizeof(halves));
    // Multiplying one half first keeps two equal halves from cancelling to zero. Products carry
    // only upwards, so the shift below brings high bits down into the low ones.
    const quint64 mixed = (halves[0] ^ (halves[1] * 0x9e3779b97f4a7c15ULL)) * 0xbf58476d1ce4e5b9ULL;
    return size_t(mixed ^ (mixed >> 31));
}

void QueueEntryIndex::rebuild(const QList<QueueEntry> &entries)
{
    m_rows.reset(entries.size());
    // Cleared first, or a repeat in the previous list would linger. For ids x, y, x, row 2 meets
    // row 0, the flag is set and x keeps finding row 0.
    m_hasRepeatedIds = false;
    for (qsizetype row = 0; row < entries.size(); ++row) {
        const QUuid &id = entries.at(row).id;
        // An earlier row with the id keeps its slot.
        if (m_rows.insert(hashOf(id), qint32(row), [&](qint32 held) { return entries.at(held).id == id; }) >= 0)
            m_hasRepeatedIds = true;
    }
    m_state = State::built;
}

// Call invalidate() after any insert, removal or reorder: a built table would otherwise compare
// against rows that have moved or no longer exist.
std::optional<int> QueueEntryIndex::lookup(const QList<QueueEntry> &entries, const QUuid &id)
{
    if (m_state == State::stale) {
        // Set before the scan, which may return early; a miss counts as the first lookup too.
        m_state = State::scanned;
        for (qsizetype row = 0; row < entries.size(); ++row) {
            if (entries.at(row).id == id)
                return int(row);
        }
        return std::nullopt;
    }
    if (m_state == State::scanned)
        rebuild(entries);
    const qint32 row = m_rows.find(hashOf(id), [&](qint32 held) { return entries.at(held).id == id; });
    if (row < 0)
        return std::nullopt;
    return row;
}

QString rawValue(QueueEntry::Source source)
{
    return source == QueueEntry::Source::suggested ? QStringLiteral("suggested") : QStringLiteral("queued");
}

template<>
std::optional<QueueEntry::Source> fromRawValue<QueueEntry::Source>(QStringView raw)
{
    if (raw == u"queued")
        return QueueEntry::Source::queued;
    if (raw == u"suggested")
        return QueueEntry::Source::suggested;
    return std::nullopt;
}

size_t qHash(QueueEntry::Source source, size_t seed)
{
    return qHash(rawValue(source), seed);
}

// Covers id, video id and source, as equality does, so enriching a song's metadata leaves the hash
// unchanged.
size_t qHash(const QueueEntry &entry, size_t seed)
{
    return HashFeeder(seed).add(entry.id).add(entry.song->videoId).add(rawValue(entry.source)).result();
}

QJsonValue toJson(QueueEntry::Source source)
{
    return QJsonValue(rawValue(source));
}

QueueEntry::Source queueEntrySourceFromJson(const JsonValue &value, const JsonPath &at)
{
    const std::optional<QString> raw = value.string();
    // The dereferences below rely on fail() throwing rather than returning.
    if (!raw)
        modeljson::fail(at, QStringLiteral("expected a string"));
    const std::optional<QueueEntry::Source> source = fromRawValue<QueueEntry::Source>(*raw);
    if (!source)
        modeljson::fail(at, QStringLiteral("unknown value \"%1\"").arg(*raw));
    return *source;
}

size_t qHash(RadioQueueFetchOutcome outcome, size_t seed)
{
    // The :: is needed: the overloads in this namespace hide Qt's, and an int brings no namespace
    // of its own to search.
    return ::qHash(int(outcome), seed);
}

// The first differing generation decides: (2, 5, 1) comes after (2, 4, 9), and (absent, 9, 9)
// before (1, 0, 0). The video id is left out, so equal order agrees with ==.
std::strong_ordering MusicPlaybackOccurrence::order(const MusicPlaybackOccurrence &a, const MusicPlaybackOccurrence &b)
{
    if (auto c = a.documentGeneration <=> b.documentGeneration; c != 0)
        return c;
    if (auto c = a.mediaGeneration <=> b.mediaGeneration; c != 0)
        return c;
    return a.nativeGeneration <=> b.nativeGeneration;
}

size_t qHash(const MusicPlaybackOccurrence &occurrence, size_t seed)
{
    HashFeeder feeder(seed);
    // The leading byte keeps an absent document generation distinct from a present 0. The video id
    // must stay out, since occurrences differing only there are equal.
    if (occurrence.documentGeneration)
        feeder.add(quint8(1)).add(*occurrence.documentGeneration);
    else
        feeder.add(quint8(0));
    return feeder.add(occurrence.mediaGeneration).add(occurrence.nativeGeneration).result();
}

size_t qHash(const MusicAccountMutationOwner &owner, size_t seed)
{
    return HashFeeder(seed).add(owner.accountID).add(owner.sessionGeneration).result();
}

} // namespace tamro
