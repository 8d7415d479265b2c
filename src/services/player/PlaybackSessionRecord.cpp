/*
 * Turns a saved playback session into JSON bytes and back, keeping as much as it can of a record
 * that is damaged or cut short. Writing goes through one encoder, whether the songs come from a
 * record or from a snapshot's queue entries. Reading parses the whole text first; if that fails,
 * the members that still read are gathered into a new object, which then takes the same decoding
 * path. Songs that cannot be read are skipped, and positions and lists that run parallel to the
 * songs are moved to match. What was dropped is told in a list of refusals, while an error is
 * given only when no record results.
 */
#include "services/player/PlaybackSessionRecord.h"

#include "models/JsonValue.h"
#include "models/JsonWriter.h"
#include "models/ServiceId.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace tamro {

namespace {

// A stored id meets the same rule as one from a link: a song that breaks it
// was not written by us.
Song checkedSong(Song song)
{
    // An empty id passes. The throw is caught in readSongs, so a bad id costs that one song and
    // not the record.
    if (!song.videoId.isEmpty() && !isServiceId(song.videoId))
        throw Error(QStringLiteral("an invalid video id"));
    return song;
}

// The guest form strips the library state from each song before it is written; the songs passed in
// stay as they are.
QJsonArray songArray(const QList<Song> &songs, bool guestForm)
{
    QJsonArray array;
    for (const Song &song : songs)
        array.append(guestForm ? withoutLibraryState(song).toJson() : song.toJson());
    return array;
}

QJsonArray sourceArray(const QList<QueueEntry::Source> &sources)
{
    QJsonArray array;
    for (const QueueEntry::Source source : sources)
        array.append(rawValue(source));
    return array;
}

// Order counts: the same songs in another order are different content.
bool sameSongs(const QList<Song> &a, const QList<Song> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!a.at(i).hasSameFields(b.at(i)))
            return false;
    }
    return true;
}

// The first test makes both present or both absent, so the second list can be dereferenced
// whenever the first one exists.
bool sameSongs(const std::optional<QList<Song>> &a, const std::optional<QList<Song>> &b)
{
    return a.has_value() == b.has_value() && (!a || sameSongs(*a, *b));
}

// Thrown where a read gives up because the app quits.
struct StoppedReading
{
};

// A null pointer means the read cannot be stopped. Relaxed order is enough because no other data
// is read on the strength of the flag. StoppedReading is not an Error, so handlers for a bad song
// do not swallow it.
void checkStop(const std::atomic_bool *stop)
{
    if (stop && stop->load(std::memory_order_relaxed))
        throw StoppedReading{};
}

bool isMissing(const JsonValue &value)
{
    return !value.exists() || value.isNull();
}

// Songs read one by one; `kept` gets the position of each song read.
QList<Song> readSongs(const JsonValue &array, const char *key, QList<qsizetype> &kept, QStringList &refusals,
                      const std::atomic_bool *stop)
{
    QList<Song> songs;
    qsizetype index = 0;
    // The index also moves on past a refused song, so `kept` holds positions in the stored array:
    // of three songs with the middle one refused, it becomes 0, 2. It is ascending and as long as
    // the returned list, which dropSkippedRows and keptPosition rely on.
    for (const JsonValue element : array.elements()) {
        checkStop(stop);
        try {
            songs.append(checkedSong(Song::fromJson(element)));
            kept.append(index);
        } catch (const Error &error) {
            refusals.append(QStringLiteral("song at index %1 of \"%2\": %3")
                                .arg(index)
                                .arg(QLatin1String(key), QString::fromUtf8(error.what())));
        }
        ++index;
    }
    return songs;
}

// One unknown source gives up the whole list, since leaving it out would shift the later sources
// onto the wrong songs. A missing or null member is absent without a refusal.
std::optional<QList<QueueEntry::Source>> readSources(const JsonValue &value, const char *key, QStringList &refusals)
{
    if (isMissing(value))
        return std::nullopt;
    if (!value.isArray()) {
        refusals.append(QStringLiteral("\"%1\" is not an array").arg(QLatin1String(key)));
        return std::nullopt;
    }
    QList<QueueEntry::Source> sources;
    for (const JsonValue element : value.elements()) {
        const std::optional<QString> raw = element.string();
        const std::optional<QueueEntry::Source> source = raw ? fromRawValue<QueueEntry::Source>(*raw) : std::nullopt;
        if (!source) {
            refusals.append(QStringLiteral("\"%1\" holds an unknown source").arg(QLatin1String(key)));
            return std::nullopt;
        }
        sources.append(*source);
    }
    return sources;
}

// A list aligned with the songs loses the rows of the songs skipped; one of
// another length is kept as it is (the restore copes with either).
template<class T>
void dropSkippedRows(std::optional<QList<T>> &list, const QList<qsizetype> &kept, qsizetype total)
{
    // With three songs and kept 0, 2, the rows a, b, c become a, c. Matching lengths are the only
    // sign that the list belongs row by row to the songs.
    if (!list || list->size() != total || kept.size() == total)
        return;
    QList<T> rows;
    for (const qsizetype i : kept)
        rows.append(list->at(i));
    *list = rows;
}

// The new position of an old one, or -1 when that song was skipped.
qint64 keptPosition(qint64 old, const QList<qsizetype> &kept, qsizetype total)
{
    // With kept 0, 2 of three songs, position 2 becomes 1 and position 1 becomes -1. A position
    // outside the stored list, such as 5 or -1, comes back unchanged.
    if (kept.size() == total || old < 0 || old >= total)
        return old;
    const auto it = std::lower_bound(kept.begin(), kept.end(), old);
    return it != kept.end() && *it == old ? qint64(it - kept.begin()) : -1;
}

// The end of the JSON value at `i` (one past it), or -1 when the data ends
// inside it.
qsizetype valueEnd(const QByteArray &data, qsizetype i)
{
    const qsizetype size = data.size();
    if (i >= size)
        return -1;
    const char first = data[i];
    // A number that touches the end of the data counts as cut, because "12" may be the start of
    // "123". If `i` already stands on a delimiter, the end equals `i`; the empty value then fails
    // when salvagedObject parses it.
    if (first != '{' && first != '[' && first != '"') {
        // A number or a literal runs to the next delimiter.
        while (i < size && data[i] != ',' && data[i] != '}' && data[i] != ']' && data[i] != ' ' && data[i] != '\n')
            ++i;
        return i < size ? i : -1;
    }
    // Finds only the extent of the value. Depth counts braces and brackets together without
    // matching their kinds, so the slice has to be parsed before it is used. Brackets within
    // strings do not count: in {"a":"]"} the value ends at the last brace.
    int depth = 0;
    bool inString = false;
    for (qsizetype j = i; j < size; ++j) {
        const char c = data[j];
        if (inString) {
            if (c == '\\') {
                // The escaped character is stepped over, so \" does not close the string. If the
                // data ends on the backslash, the loop runs out and the value counts as cut.
                ++j;
            } else if (c == '"') {
                inString = false;
                // At depth 0 the string is itself the value, as with a member's key; deeper down
                // it is just a part of one.
                if (depth == 0)
                    return j + 1;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if ((c == '}' || c == ']') && --depth == 0) {
            return j + 1;
        }
    }
    return -1;
}

// Stops at the end of the data, so callers compare `i` with the size before they read a byte.
void skipSpace(const QByteArray &data, qsizetype &i)
{
    while (i < data.size() && (data[i] == ' ' || data[i] == '\n' || data[i] == '\r' || data[i] == '\t'))
        ++i;
}

bool isSongList(const QByteArray &key)
{
    return key == "queue" || key == "preShuffleQueue";
}

// A list of songs up to a cut or an unreadable element: each whole element
// as it stands, an unreadable one as null (the song reader names it).
QByteArray salvagedSongList(const QByteArray &data, qsizetype i, qsizetype &songs, const std::atomic_bool *stop)
{
    // For [{A},{B},{C with the data ending there, the result is [{A},{B}] and `songs` is 2. The
    // loop ends at the first thing that is not an object, be it the closing bracket or a stray
    // value.
    QByteArray list = "[";
    songs = 0;
    ++i;
    while (true) {
        checkStop(stop);
        skipSpace(data, i);
        if (i < data.size() && data[i] == ',') {
            ++i;
            skipSpace(data, i);
        }
        if (i >= data.size() || data[i] != '{')
            break;
        const qsizetype end = valueEnd(data, i);
        if (end < 0)
            break;
        const QByteArrayView element(data.constData() + i, end - i);
        if (songs > 0)
            list += ',';
        // The null holds the place of the unreadable song. Without it later songs would move up
        // one, and the indices and sources stored beside the list would point at the wrong ones.
        list += JsonDocument::parse(element).isValid() ? element.toByteArray() : QByteArray("null");
        ++songs;
        i = end;
    }
    list += ']';
    return list;
}

// A member's key as the record holds it: its name, and its text as JSON.
struct SalvagedMember
{
    QByteArray name;
    QByteArray key;
    QByteArray value;
};

// The name of a key written as `text` (quotes included), absent when the
// JSON reader refuses it (a raw control character, a bad escape, bytes that
// are not UTF-8); `error` then names why.
std::optional<QByteArray> keyName(const QByteArray &text, QString &error)
{
    // The key is tried in a tiny object of its own, so the JSON reader does the unescaping and the
    // checking.
    const JsonDocument alone = JsonDocument::parse(QByteArray('{' + text + ":0}"));
    if (!alone.isValid()) {
        error = alone.errorString();
        return std::nullopt;
    }
    const std::vector<std::string_view> keys = alone.root().keys();
    // The key views belong to the local document, so the bytes are copied out before it goes.
    return keys.empty() ? QByteArray() : QByteArray(keys.front().data(), qsizetype(keys.front().size()));
}

// The record that the JSON reader refused whole, member by member: every
// member whose key and value read on their own, and the songs of a list up
// to the cut or the unreadable song. In the sorted form the index, video id,
// duration, owner and the order from before shuffling precede "queue"; a
// record cut before "queue" comes back as that earlier order, unshuffled.
// Absent when nothing like a record is left. The first refusal names what
// was wrong with the file: cut short where the bytes end inside it, damaged
// at a byte where they go on but no longer read as members.
std::optional<QByteArray> salvagedObject(const QByteArray &data, const QString &parseError, QStringList &refusals,
                                         const std::atomic_bool *stop)
{
    qsizetype i = 0;
    skipSpace(data, i);
    if (i >= data.size() || data[i] != '{')
        return std::nullopt;
    ++i;
    QList<SalvagedMember> members;
    QStringList memberRefusals;
    QByteArray cutIn;
    qsizetype songsBeforeCut = 0;
    // These two flags tell three endings apart: `closed` when the outer brace was reached, `cut`
    // when the data ran out, and neither when a byte did not fit, with `i` left on that byte for
    // the message.
    bool closed = false;
    bool cut = false;
    while (true) {
        skipSpace(data, i);
        // One comma is stepped over if present but not demanded, so two members without a comma
        // between them are both read. A second comma in a row ends the loop as damage.
        if (i < data.size() && data[i] == ',') {
            ++i;
            skipSpace(data, i);
        }
        if (i < data.size() && data[i] == '}') {
            closed = true;
            break;
        }
        if (i >= data.size()) {
            cut = true;
            break;
        }
        if (data[i] != '"')
            break;
        const qsizetype keyStart = i;
        const qsizetype keyEnd = valueEnd(data, i);
        if (keyEnd < 0) {
            cut = true;
            break;
        }
        const QByteArray keyText = data.mid(i, keyEnd - i);
        i = keyEnd;
        skipSpace(data, i);
        if (i >= data.size()) {
            cut = true;
            break;
        }
        if (data[i] != ':')
            break;
        ++i;
        skipSpace(data, i);
        QString keyError;
        const std::optional<QByteArray> name = keyName(keyText, keyError);
        // Found before the name is judged, because a member that is refused must still be stepped
        // over to reach the next one.
        const qsizetype end = valueEnd(data, i);
        if (!name) {
            // Its value goes with it: nothing can say what it was for.
            memberRefusals.append(QStringLiteral("the key at byte %1 cannot be read: %2").arg(keyStart).arg(keyError));
            if (end < 0) {
                cut = true;
                break;
            }
        } else if (isSongList(*name) && i < data.size() && data[i] == '[') {
            // The list is gathered element by element even when its end is missing, which is how
            // the songs before a cut survive. If a list is closed but has a stray value among its
            // songs, the songs after that value are lost, yet the scan goes on behind the list.
            qsizetype songs = 0;
            members.append({*name, keyText, salvagedSongList(data, i, songs, stop)});
            if (end < 0) {
                cut = true;
                cutIn = *name;
                songsBeforeCut = songs;
                break;
            }
        } else if (end < 0) {
            cut = true;
            cutIn = *name;
            break;
        } else {
            const QByteArray value = data.mid(i, end - i);
            // Wrapped in an object so that a bare number or literal is parsed as a member's value,
            // just as in the record. A failure costs this member alone.
            const JsonDocument alone = JsonDocument::parse(QByteArray("{\"k\":" + value + '}'));
            if (alone.isValid())
                members.append({*name, keyText, value});
            else
                memberRefusals.append(QStringLiteral("\"%1\" cannot be read: %2")
                                          .arg(QString::fromUtf8(*name), alone.errorString()));
        }
        i = end;
    }
    const auto member = [&members](const char *key) -> std::optional<QByteArray> {
        for (const SalvagedMember &m : std::as_const(members)) {
            if (m.name == key)
                return m.value;
        }
        return std::nullopt;
    };
    // The cut is tested before `closed`, which is false for a cut record too. This refusal goes in
    // ahead of those for single members, so the list opens with the state of the whole record.
    if (cut && isSongList(cutIn))
        refusals.append(QStringLiteral("the record is cut short in \"%1\" after %2 songs")
                            .arg(QString::fromUtf8(cutIn))
                            .arg(songsBeforeCut));
    else if (cut)
        refusals.append(QStringLiteral("the record is cut short"));
    else if (!closed)
        refusals.append(
            QStringLiteral("the record is damaged at byte %1 and read no further: %2").arg(i).arg(parseError));
    else
        refusals.append(QStringLiteral("the record does not read as a whole: %1").arg(parseError));
    refusals += memberRefusals;

    if (!member("queue")) {
        const std::optional<QByteArray> before = member("preShuffleQueue");
        if (!before)
            return std::nullopt;
        // The order the user had before shuffling, with its sources and the
        // song that was playing; the record's own index was into the lost list.
        const auto plain = [](const char *name, QByteArray value) {
            return SalvagedMember{QByteArray(name), '"' + QByteArray(name) + '"', std::move(value)};
        };
        QList<SalvagedMember> unshuffled;
        // Only members that make sense without the lost list are carried over. The stored
        // currentIndex and preShuffleEntryIndices are positions in that list and would point at
        // unrelated songs in the older order.
        for (const SalvagedMember &m : std::as_const(members)) {
            if (m.name == "currentVideoId" || m.name == "duration" || m.name == "ownerScope" || m.name == "progress")
                unshuffled.append(m);
        }
        unshuffled.append(plain("queue", *before));
        if (const std::optional<QByteArray> sources = member("preShuffleEntrySources"))
            unshuffled.append(plain("entrySources", *sources));
        // The index from before shuffling becomes the current one. Without it, -1 is out of range,
        // and the current video id is left to find the song.
        unshuffled.append(plain("currentIndex", member("preShuffleActiveIndex").value_or(QByteArray("-1"))));
        unshuffled.append(plain("shuffleMode", QByteArray("\"off\"")));
        members = unshuffled;
        refusals.append(QStringLiteral("\"queue\" is lost: the order from before shuffling is restored"));
    }
    QByteArray object = "{";
    for (const SalvagedMember &m : std::as_const(members)) {
        // A size above 1 means a member already follows the opening brace, so a comma is due.
        if (object.size() > 1)
            object += ',';
        object += m.key;
        object += ':';
        object += m.value;
    }
    object += '}';
    return object;
}

} // namespace

namespace {

// The record with its songs already written.
QByteArray encodeRecord(const PlaybackSessionRecord &record, QJsonArray queue,
                        std::optional<QJsonArray> preShuffleQueue)
{
    // QJsonObject keeps its members sorted, so equal content gives equal bytes.
    QJsonObject object;
    // The songs come from the arguments, and the record's own `queue` and `preShuffleQueue` are
    // not looked at, which lets a snapshot pass its entries instead. Absent optional fields are
    // left out rather than written as null.
    object.insert(QStringLiteral("queue"), queue);
    if (record.entrySources)
        object.insert(QStringLiteral("entrySources"), sourceArray(*record.entrySources));
    object.insert(QStringLiteral("currentIndex"), record.currentIndex);
    if (record.currentVideoId)
        object.insert(QStringLiteral("currentVideoId"), *record.currentVideoId);
    object.insert(QStringLiteral("progress"), record.progress);
    object.insert(QStringLiteral("duration"), record.duration);
    if (record.ownerScope)
        object.insert(QStringLiteral("ownerScope"), *record.ownerScope);
    if (record.shuffleMode)
        object.insert(QStringLiteral("shuffleMode"), rawValue(*record.shuffleMode));
    if (preShuffleQueue)
        object.insert(QStringLiteral("preShuffleQueue"), *preShuffleQueue);
    if (record.preShuffleEntrySources)
        object.insert(QStringLiteral("preShuffleEntrySources"), sourceArray(*record.preShuffleEntrySources));
    if (record.preShuffleEntryIndices) {
        QJsonArray indices;
        for (const qint64 index : *record.preShuffleEntryIndices)
            indices.append(index);
        object.insert(QStringLiteral("preShuffleEntryIndices"), indices);
    }
    if (record.preShuffleActiveIndex)
        object.insert(QStringLiteral("preShuffleActiveIndex"), *record.preShuffleActiveIndex);
    return toCompactJson(object);
}

QJsonArray entrySongArray(const QList<QueueEntry> &entries, bool guestForm)
{
    QJsonArray array;
    for (const QueueEntry &entry : entries)
        array.append(guestForm ? withoutLibraryState(*entry.song).toJson() : entry.song->toJson());
    return array;
}

// Compares the songs alone. The sources that get written are those in the snapshot's `fields`, and
// they are compared there.
bool sameEntrySongs(const QList<QueueEntry> &a, const QList<QueueEntry> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!a.at(i).song.hasSameFields(b.at(i).song))
            return false;
    }
    return true;
}

} // namespace

QByteArray PlaybackSessionRecord::encode(bool guestForm) const
{
    std::optional<QJsonArray> preShuffle;
    if (preShuffleQueue)
        preShuffle = songArray(*preShuffleQueue, guestForm);
    return encodeRecord(*this, songArray(queue, guestForm), preShuffle);
}

// `fields` supplies everything but the songs, which are taken from the entries. Songs placed in
// its own lists would not be written.
QByteArray PlaybackSessionSnapshot::encode() const
{
    std::optional<QJsonArray> preShuffle;
    if (preShuffleEntries)
        preShuffle = entrySongArray(*preShuffleEntries, guestForm);
    return encodeRecord(fields, entrySongArray(entries, guestForm), preShuffle);
}

// The guest form counts as content because it changes the bytes written for the same songs.
bool PlaybackSessionSnapshot::hasSameContent(const PlaybackSessionSnapshot &other) const
{
    // The scalars first: most saves differ in the position alone.
    return guestForm == other.guestForm && fields.hasSameContent(other.fields)
        && preShuffleEntries.has_value() == other.preShuffleEntries.has_value()
        && sameEntrySongs(entries, other.entries)
        && (!preShuffleEntries || sameEntrySongs(*preShuffleEntries, *other.preShuffleEntries));
}

// Progress and duration are compared exactly, so the smallest move in position makes the content
// differ. The song lists come last because they cost the most to compare.
bool PlaybackSessionRecord::hasSameContent(const PlaybackSessionRecord &other) const
{
    return currentIndex == other.currentIndex && progress == other.progress && duration == other.duration
        && currentVideoId == other.currentVideoId && ownerScope == other.ownerScope && shuffleMode == other.shuffleMode
        && entrySources == other.entrySources && preShuffleEntrySources == other.preShuffleEntrySources
        && preShuffleActiveIndex == other.preShuffleActiveIndex && preShuffleEntryIndices == other.preShuffleEntryIndices
        && sameSongs(queue, other.queue) && sameSongs(preShuffleQueue, other.preShuffleQueue);
}

namespace {

// Declared ahead because decode calls it before its definition further down.
std::optional<PlaybackSessionRecord> decodeObject(const JsonValue &root, QString &error, QStringList &refusals,
                                                  const std::atomic_bool *stop);

} // namespace

// Returns no record when the text cannot be salvaged, has no usable queue or the read is stopped.
// `error` is written only in those cases, while `refusalsOut` is replaced on success too, so a
// caller can have a record and still learn what was left out. Both pointers may be null.
std::optional<PlaybackSessionRecord> PlaybackSessionRecord::decode(const QByteArray &data, QString *error,
                                                                   QStringList *refusalsOut, const std::atomic_bool *stop)
{
    QStringList refusals;
    QString reason;
    std::optional<PlaybackSessionRecord> record;
    try {
        const JsonDocument document = JsonDocument::parse(QByteArrayView(data));
        if (document.isValid()) {
            record = decodeObject(document.root(), reason, refusals, stop);
        } else if (const std::optional<QByteArray> salvaged =
                       salvagedObject(data, document.errorString(), refusals, stop)) {
            // The rebuilt text gets no special treatment: its songs, ids and positions pass the
            // same checks as those of an undamaged record.
            const JsonDocument rebuilt = JsonDocument::parse(*salvaged);
            if (rebuilt.isValid())
                record = decodeObject(rebuilt.root(), reason, refusals, stop);
            else
                reason = rebuilt.errorString();
        } else {
            reason = document.errorString();
        }
    } catch (const StoppedReading &) {
        record.reset();
        // Refusals gathered so far would describe the file, not the reason for giving up, so the
        // caller gets only the latter.
        refusals.clear();
        reason = QStringLiteral("the read was stopped");
    }
    if (!record && error)
        *error = reason;
    if (refusalsOut)
        *refusalsOut = refusals;
    return record;
}

namespace {

// Just two things make the record unusable: a root that is not an object and a "queue" that is not
// an array. Anything else that is wrong becomes a refusal and a default or absent field. An empty
// queue is accepted.
std::optional<PlaybackSessionRecord> decodeObject(const JsonValue &root, QString &error, QStringList &refusals,
                                                  const std::atomic_bool *stop)
{
    if (!root.isObject()) {
        error = QStringLiteral("the record is not an object");
        return std::nullopt;
    }
    const JsonValue queue = root["queue"];
    if (!queue.isArray()) {
        error = QStringLiteral("\"queue\" is not an array");
        return std::nullopt;
    }

    PlaybackSessionRecord record;
    // `kept` and `total` describe what happened to "queue" and are needed again for every position
    // or row that refers to it, down to the pre-shuffle indices.
    QList<qsizetype> kept;
    record.queue = readSongs(queue, "queue", kept, refusals, stop);
    const qsizetype total = queue.size();

    if (const std::optional<qint64> index = root["currentIndex"].integer()) {
        // If the second of three songs was skipped, a stored 2 becomes 1. A stored 1 becomes -1,
        // because the current song itself is gone.
        record.currentIndex = keptPosition(*index, kept, total);
    } else {
        refusals.append(QStringLiteral("\"currentIndex\" is not an integer"));
        // Out of range: the restore looks for the current video instead.
        record.currentIndex = -1;
    }
    // A missing, non-numeric or non-finite value gives 0 and a refusal, so the record survives
    // without its position or length.
    const auto readNumber = [&](const char *key) {
        const std::optional<double> number = root[key].number();
        if (number && std::isfinite(*number))
            return *number;
        if (!root[key].exists()) {
            refusals.append(QStringLiteral("\"%1\" is missing").arg(QLatin1String(key)));
            return 0.0;
        }
        refusals.append(QStringLiteral("\"%1\" is not a number").arg(QLatin1String(key)));
        return 0.0;
    };
    record.progress = readNumber("progress");
    record.duration = readNumber("duration");
    record.entrySources = readSources(root["entrySources"], "entrySources", refusals);
    dropSkippedRows(record.entrySources, kept, total);
    const auto readString = [&](const char *key) -> std::optional<QString> {
        const JsonValue value = root[key];
        if (isMissing(value))
            return std::nullopt;
        if (!value.isString()) {
            refusals.append(QStringLiteral("\"%1\" is not a string").arg(QLatin1String(key)));
            return std::nullopt;
        }
        return value.string();
    };
    record.currentVideoId = readString("currentVideoId");
    // An empty id is let through, as with songs. A malformed one is dropped, but the rest of the
    // record still stands.
    if (record.currentVideoId && !record.currentVideoId->isEmpty() && !isServiceId(*record.currentVideoId)) {
        refusals.append(QStringLiteral("\"currentVideoId\" is not a video id"));
        record.currentVideoId.reset();
    }
    record.ownerScope = readString("ownerScope");
    if (const std::optional<QString> mode = readString("shuffleMode")) {
        record.shuffleMode = fromRawValue<ShuffleMode>(*mode);
        if (!record.shuffleMode)
            refusals.append(QStringLiteral("\"shuffleMode\" is unknown"));
    }

    // The other pre-shuffle members are read only beside a readable list, since they have no
    // meaning without it.
    if (const JsonValue pre = root["preShuffleQueue"]; !isMissing(pre)) {
        if (!pre.isArray()) {
            refusals.append(QStringLiteral("\"preShuffleQueue\" is not an array"));
        } else {
            // This list can lose different songs than "queue" does, so it needs its own record of
            // the positions kept.
            QList<qsizetype> preKept;
            record.preShuffleQueue = readSongs(pre, "preShuffleQueue", preKept, refusals, stop);
            const qsizetype preTotal = pre.size();
            record.preShuffleEntrySources = readSources(root["preShuffleEntrySources"], "preShuffleEntrySources", refusals);
            dropSkippedRows(record.preShuffleEntrySources, preKept, preTotal);
            if (const JsonValue v = root["preShuffleActiveIndex"]; !isMissing(v)) {
                if (const std::optional<qint64> active = v.integer()) {
                    // A negative result, from a skipped song or a stored -1, leaves the field
                    // absent without a further refusal.
                    const qint64 moved = keptPosition(*active, preKept, preTotal);
                    if (moved >= 0)
                        record.preShuffleActiveIndex = moved;
                } else {
                    refusals.append(QStringLiteral("\"preShuffleActiveIndex\" is not an integer"));
                }
            }
            if (const JsonValue v = root["preShuffleEntryIndices"]; !isMissing(v)) {
                // Two corrections apply here: each value is a position in "queue", and each row
                // belongs to a pre-shuffle song. Say the stored values are 2, 0, 1 and the song at
                // queue position 0, which is pre-shuffle row 1, was skipped in both lists. The
                // values become 1, -1, 0, and dropping row 1 leaves 1, 0.
                QList<qint64> indices;
                bool readable = v.isArray();
                if (readable) {
                    for (const JsonValue element : v.elements()) {
                        const std::optional<qint64> i = element.integer();
                        if (!i) {
                            // One bad element discards the whole list, as a gap would pair the
                            // later indices with the wrong songs.
                            readable = false;
                            break;
                        }
                        // Positions in "queue", which may have lost songs too.
                        indices.append(keptPosition(*i, kept, total));
                    }
                }
                if (readable) {
                    std::optional<QList<qint64>> aligned = indices;
                    dropSkippedRows(aligned, preKept, preTotal);
                    record.preShuffleEntryIndices = aligned;
                } else {
                    refusals.append(QStringLiteral("\"preShuffleEntryIndices\" is not a list of integers"));
                }
            }
        }
    }
    return record;
}

} // namespace

} // namespace tamro
