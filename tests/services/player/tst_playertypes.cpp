/*
 * Checks the value types that the player passes around: which fields count for equality, hashing
 * and order, when song data is shared or copied, and how lookups over queue rows answer. No player
 * or page runs here, so each test builds its values, changes one thing and compares. The central
 * rule is that a song is identified by its video id and a queue entry by its own id, video id and
 * source. Titles, artwork and library state can therefore change without making an entry a
 * different one.
 */
#include "models/JsonValue.h"
#include "models/ModelJson.h"
#include "services/player/PlayerTypes.h"
#include "services/scrobbling/MixTracklist.h"

#include <QSet>
#include <QTest>

using namespace tamro;

namespace {

// Uses one text for both the id and the video id. Songs compare by video id, so tests pass a
// different title when they need equal songs that can still be told apart.
Song song(const QString &videoId, const QString &title = QStringLiteral("Title"))
{
    Song s;
    s.id = videoId;
    s.videoId = videoId;
    s.title = title;
    return s;
}

} // namespace

// The slots share no fields, so each test can run alone or in any order.
class TestPlayerTypes : public QObject
{
    Q_OBJECT

private slots:
    void queueEntryIdentity();
    void entryIdsAreUniqueAcrossMakers();
    void queueEntrySharesSong();
    void songKeepsWhatItKnows();
    void rowTableCollisions();
    void entryIndexGivesFirstRow_data();
    void entryIndexGivesFirstRow();
    void videoIdRows();
    void sourceCoding_data();
    void sourceCoding();
    void playbackOwnerEquality();
    void queuePlaybackContext();
    void occurrenceIdentityAndOrder();
    void smallValues();
    void modeRawValues();
};

void TestPlayerTypes::queueEntryIdentity()
{
    // The same song is queued twice. Each make gives a new entry id, so a queue can hold one video
    // in several rows and still tell them apart.
    const QueueEntry a = QueueEntry::make(song(QStringLiteral("v1")));
    const QueueEntry b = QueueEntry::make(song(QStringLiteral("v1")));
    QVERIFY(a.id != b.id);
    QVERIFY(a != b);
    QCOMPARE(QSet<QueueEntry>({a, b}).size(), 2);

    // Enriched metadata leaves the entry equal and hashing alike.
    QueueEntry enriched = a;
    enriched.song.edit().title = QStringLiteral("Real title");
    enriched.song.edit().thumbnailURL = QUrl(QStringLiteral("https://example.com/a.jpg"));
    enriched.song.edit().isInLibrary = true;
    QCOMPARE(enriched, a);
    // Equal entries must hash alike for the same seed, or a QSet could keep both.
    QCOMPARE(qHash(enriched, 7), qHash(a, 7));

    QueueEntry otherVideo = a;
    otherVideo.song = song(QStringLiteral("v2"));
    QVERIFY(otherVideo != a);

    // Where an entry came from is part of its identity, so changing the source alone breaks
    // equality and here the hash as well.
    QueueEntry suggested = a;
    suggested.source = QueueEntry::Source::suggested;
    QVERIFY(suggested != a);
    QVERIFY(qHash(suggested, 7) != qHash(a, 7));
    // The enum hashes like its text form, not like its integer value.
    QCOMPARE(qHash(QueueEntry::Source::suggested, 3), qHash(QStringLiteral("suggested"), 3));
}

// A long queue's entries and a mix's tracks, made in turn: no id repeats
// among either kind, and each is a well-formed random id.
void TestPlayerTypes::entryIdsAreUniqueAcrossMakers()
{
    // Each round makes one entry and one track, so 40000 ids in total have to differ.
    constexpr int count = 20000;
    const Song shared = song(QStringLiteral("v1"));
    QSet<QUuid> ids;
    ids.reserve(2 * count);
    for (int i = 0; i < count; ++i) {
        const QUuid entry = QueueEntry::make(shared).id;
        const QUuid track =
            MixTrackEntry::make(i, std::nullopt, QStringLiteral("T"), std::nullopt, MixTrackEntry::Source::chapters).id;
        // A set would accept any distinct values, so the version and variant bits are checked one
        // id at a time.
        for (const QUuid &id : {entry, track}) {
            QCOMPARE(id.version(), QUuid::Random);
            QCOMPARE(id.variant(), QUuid::DCE);
        }
        ids.insert(entry);
        ids.insert(track);
    }
    // A QSet drops duplicates, so a single repeated id would make the size fall short.
    QCOMPARE(ids.size(), 2 * count);
}

// A song inside an entry is shared until it is written. The tests compare addresses to see whether
// a copy was made, since equal values alone would not show it.
void TestPlayerTypes::queueEntrySharesSong()
{
    const QueueEntry original = QueueEntry::make(song(QStringLiteral("v1"), QStringLiteral("Original")));
    QueueEntry copy = original;
    QCOMPARE(&*copy.song, &*original.song);

    // The first write gives the copy its own song; later writes keep it.
    Song &own = copy.song.edit();
    QVERIFY(&own != &*original.song);
    own.title = QStringLiteral("Edited");
    // The song now belongs to the copy alone, so a second edit returns the same object. The
    // reference taken earlier still points at it.
    QCOMPARE(&copy.song.edit(), &own);
    QCOMPARE(original.song->title, QStringLiteral("Original"));
    QCOMPARE(copy.song->title, QStringLiteral("Edited"));
    QCOMPARE(copy, original);
    QCOMPARE(qHash(copy, 7), qHash(original, 7));
    // Equality ignores the title, so hasSameFields is the check that notices it. The copy and the
    // original are equal as entries but not the same in their fields.
    QVERIFY(!copy.song.hasSameFields(original.song));
    QVERIFY(QueueEntry(original).song.hasSameFields(original.song));
    // Built from a copy of the song and not shared with the original, so the fields themselves
    // have to match.
    QVERIFY(SharedSong(*original.song).hasSameFields(original.song));

    // Songs compare and hash by video id, shared or not.
    const SharedSong separate = song(QStringLiteral("v1"), QStringLiteral("Other"));
    QVERIFY(separate == original.song);
    QVERIFY(separate == song(QStringLiteral("v1")));
    QCOMPARE(qHash(separate, 3), qHash(song(QStringLiteral("v1")), 3));
    // The video id is the one song field that counts for identity, so editing it makes both the
    // song and the entry unequal.
    copy.song.edit().videoId = QStringLiteral("v2");
    QVERIFY(copy != original);
    QVERIFY(copy.song != original.song);

    // A default entry holds the empty song until it is written.
    QueueEntry empty;
    QVERIFY(empty.song->videoId.isEmpty());
    QVERIFY(empty.song->isPlayable);
    QVERIFY(empty.song == SharedSong());
    empty.song.edit().videoId = QStringLiteral("v3");
    QCOMPARE(empty.song->videoId, QStringLiteral("v3"));
    // Writing to a default entry must give it a song of its own. If the write reached the common
    // empty song, each new default value would show v3.
    QVERIFY(SharedSong()->videoId.isEmpty());
}

// Checks the answers a shared song gives about itself, its library state and the hash of its video
// id, and that an edit does not leave an outdated answer behind.
void TestPlayerTypes::songKeepsWhatItKnows()
{
    Song liked = song(QStringLiteral("v1"));
    liked.likeStatus = LikeStatus::like;
    const SharedSong clean = song(QStringLiteral("v1"));
    const SharedSong withState = liked;
    QVERIFY(!clean.hasLibraryState());
    QVERIFY(withState.hasLibraryState());
    QVERIFY(!SharedSong().hasLibraryState());

    // Clearing a clean song leaves it shared; a liked one is copied first.
    SharedSong cleanCopy = clean;
    // There is nothing to clear, so no copy is made and both still point at the same song.
    cleanCopy.clearLibraryState();
    QCOMPARE(&*cleanCopy, &*clean);
    SharedSong likedCopy = withState;
    likedCopy.clearLibraryState();
    QVERIFY(&*likedCopy != &*withState);
    QVERIFY(!likedCopy.hasLibraryState());
    QVERIFY(!likedCopy->likeStatus);
    QCOMPARE(withState->likeStatus, std::optional<LikeStatus>(LikeStatus::like));

    // An edit forgets what was known: state added or a video changed shows.
    SharedSong edited = clean;
    // edit hands out a writable song, so an answer known before the call no longer counts for this
    // copy. The clean song it came from keeps its own.
    edited.edit().isInLibrary = true;
    QVERIFY(edited.hasLibraryState());
    QVERIFY(!clean.hasLibraryState());
    QCOMPARE(clean.videoIdHash(), SharedSong::hashOfVideoId(u"v1"));
    edited.edit().videoId = QStringLiteral("v2");
    QCOMPARE(edited.videoIdHash(), SharedSong::hashOfVideoId(u"v2"));
    // The hash was read between the two edits. Changing the id again shows that an answer found
    // after one edit is dropped at the next.
    edited.edit().videoId = QStringLiteral("v3");
    QCOMPARE(edited.videoIdHash(), SharedSong::hashOfVideoId(u"v3"));
    QCOMPARE(clean.videoIdHash(), SharedSong::hashOfVideoId(u"v1"));
    // The empty song hashes like an empty view, so it needs no special case in a lookup.
    QCOMPARE(SharedSong().videoIdHash(), SharedSong::hashOfVideoId(QStringView()));

    // A list without library state shares every clean row and leaves the
    // original as it was.
    const QList<QueueEntry> entries{QueueEntry::make(song(QStringLiteral("a"))), QueueEntry::make(liked)};
    // Row 0 has nothing to clear and keeps its shared song; row 1 is liked and gets a cleared
    // copy. The lists still compare equal, because library state is not part of an entry's
    // identity.
    const QList<QueueEntry> cleared = withoutLibraryState(entries);
    QCOMPARE(&*cleared.at(0).song, &*entries.at(0).song);
    QVERIFY(!cleared.at(1).song->likeStatus);
    QVERIFY(entries.at(1).song->likeStatus);
    QCOMPARE(cleared, entries);
}

void TestPlayerTypes::rowTableCollisions()
{
    // Every key on one hash, the last slot first: probes wrap and compare.
    const QStringList keys{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("b")};
    RowHashTable table;
    // The table is sized for the number of rows before the first insert.
    table.reset(keys.size());
    const size_t hash = size_t(-1);
    QList<qint32> answers;
    // The table stores row numbers, not keys, and calls back to compare the key of a held row. For
    // a new key, insert returns -1. For row 3, which is b again, it passes over a and returns 1,
    // the first row with that key.
    for (qsizetype row = 0; row < keys.size(); ++row)
        answers.append(table.insert(hash, qint32(row), [&](qint32 held) { return keys.at(held) == keys.at(row); }));
    QCOMPARE(answers, (QList<qint32>{-1, -1, -1, 1}));
    for (qsizetype row = 0; row < 3; ++row)
        QCOMPARE(table.find(hash, [&](qint32 held) { return keys.at(held) == keys.at(row); }), qint32(row));
    // A missing key with the same hash is compared with the held rows and must then stop at a free
    // slot, giving -1.
    QCOMPARE(table.find(hash, [&](qint32 held) { return keys.at(held) == u"d"; }), -1);
    // The callback accepts any row, so -1 shows that a table without rows did not offer one.
    QCOMPARE(RowHashTable().find(hash, [](qint32) { return true; }), -1);
}

void TestPlayerTypes::entryIndexGivesFirstRow_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("repeatOf"); // row i takes the id of row repeatOf[i], or its own
    QTest::addColumn<bool>("repeated");
    QTest::newRow("one row") << 1 << QList<int>{} << false;
    QTest::newRow("unique, long") << 3000 << QList<int>{} << false;
    // Rows 2 and 4 take the ids of rows 0 and 1, so looking up the id in row 4 must give 1. An
    // entry of -1, or a row beyond the end of the list, keeps its own id.
    QTest::newRow("repeats") << 5 << QList<int>{-1, -1, 0, -1, 1} << true;
}

void TestPlayerTypes::entryIndexGivesFirstRow()
{
    QFETCH(int, rows);
    QFETCH(QList<int>, repeatOf);
    QFETCH(bool, repeated);
    QList<QueueEntry> entries;
    for (int row = 0; row < rows; ++row) {
        QueueEntry entry = QueueEntry::make(song(QStringLiteral("v%1").arg(row)));
        // Takes over the id of an earlier row, which is already in the list because repeatOf
        // points backwards.
        if (row < repeatOf.size() && repeatOf.at(row) >= 0)
            entry.id = entries.at(repeatOf.at(row)).id;
        entries.append(entry);
    }
    // A plain search from the front, used as the reference answer. With repeated ids it returns
    // the lowest row, which is what the index has to return too.
    const auto firstRow = [&](const QUuid &id) -> std::optional<int> {
        for (int row = 0; row < entries.size(); ++row) {
            if (entries.at(row).id == id)
                return row;
        }
        return std::nullopt;
    };

    // The first lookup scans, the second builds, later ones read the table:
    // all agree with a plain search, the last row included.
    QueueEntryIndex index;
    for (int pass = 0; pass < 3; ++pass) {
        // Tests about 50 rows per pass: with 3000 rows the step is 60. For short lists the
        // division gives 0, and max keeps the step at 1 so that the loop moves on.
        for (int row = 0; row < rows; row += std::max(rows / 50, 1)) {
            QCOMPARE(index.lookup(entries, entries.at(row).id), firstRow(entries.at(row).id));
            QCOMPARE(index.lookup(entries, entries.constLast().id), firstRow(entries.constLast().id));
        }
        // An id that is not in the list must give no row, both before and after the table is
        // built.
        QCOMPARE(index.lookup(entries, QUuid::createUuid()), std::nullopt);
    }
    QVERIFY(index.isBuilt());
    QCOMPARE(index.hasRepeatedIds(), repeated);

    // A write makes it stale: the next lookups see the new rows.
    const QUuid formerFirst = entries.constFirst().id;
    entries.prepend(QueueEntry::make(song(QStringLiteral("new"))));
    // The list is handed in with each lookup, and invalidate tells the index that its rows have
    // changed. After the prepend, the former first entry is at row 1.
    index.invalidate();
    QVERIFY(!index.isBuilt());
    QCOMPARE(index.lookup(entries, formerFirst), std::optional<int>(1));
    QCOMPARE(index.lookup(entries, entries.constFirst().id), std::optional<int>(0));
    QCOMPARE(index.lookup(entries, entries.constLast().id), firstRow(entries.constLast().id));
}

void TestPlayerTypes::videoIdRows()
{
    QList<QueueEntry> entries;
    const QStringList videoIds{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a"), QString(),
                               QStringLiteral("b")};
    for (const QString &videoId : videoIds)
        entries.append(QueueEntry::make(song(videoId)));
    entries.append(QueueEntry{});
    // Creating it over the list adds no rows yet; they come in through insert or insertAll, as the
    // last check of this test shows.
    VideoIdRows rows(entries);
    QList<qint32> answers;
    for (qsizetype row = 0; row < entries.size(); ++row)
        answers.append(rows.insert(row));
    // A default entry's empty song repeats the empty video id of row 3.
    QCOMPARE(answers, (QList<qint32>{-1, -1, 0, -1, 1, 3}));
    QVERIFY(rows.contains(QStringLiteral("a")));
    // An empty video id is a key like any other, so it can be found once its row has been
    // inserted.
    QVERIFY(rows.contains(QString()));
    QVERIFY(!rows.contains(QStringLiteral("c")));

    VideoIdRows all(entries);
    all.insertAll();
    QVERIFY(all.contains(QStringLiteral("b")));
    QVERIFY(!VideoIdRows(entries).contains(QStringLiteral("a")));
}

// Matching is exact, so a different case is refused just like an unknown word. The source of 0 in
// the invalid rows is not read, because the test returns before comparing it.
void TestPlayerTypes::sourceCoding_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("source");
    QTest::newRow("queued") << QByteArray("\"queued\"") << true << int(QueueEntry::Source::queued);
    QTest::newRow("suggested") << QByteArray("\"suggested\"") << true << int(QueueEntry::Source::suggested);
    QTest::newRow("other case") << QByteArray("\"Queued\"") << false << 0;
    QTest::newRow("unknown") << QByteArray("\"radio\"") << false << 0;
    QTest::newRow("number") << QByteArray("1") << false << 0;
    QTest::newRow("null") << QByteArray("null") << false << 0;
}

void TestPlayerTypes::sourceCoding()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, valid);
    QFETCH(int, source);
    const JsonDocument document = JsonDocument::parse(json);
    // Each row is well-formed JSON, so the error expected below comes from decoding the value and
    // not from parsing the text.
    QVERIFY(document.isValid());
    if (!valid) {
        QVERIFY_THROWS_EXCEPTION(ModelDecodeError, queueEntrySourceFromJson(document.root()));
        return;
    }
    // For a valid row the value must also survive the way back. The check strips the quotes from
    // the input, so the 8 bytes of "queued" in quotes become the 6 letters inside.
    const QueueEntry::Source decoded = queueEntrySourceFromJson(document.root());
    QCOMPARE(int(decoded), source);
    // Written back as the same single string.
    QCOMPARE(toJson(decoded), QJsonValue(QString::fromUtf8(json.mid(1, json.size() - 2))));
}

// An owner is a queue entry, a detached song with an optional episode, or none. Equality covers
// the kind and the times as well as the content.
void TestPlayerTypes::playbackOwnerEquality()
{
    using Owner = QueueState::PlaybackOwner;
    const QUuid id = QUuid::createUuid();
    QCOMPARE(Owner::queueEntry(id, 10, 200), Owner::queueEntry(id, 10, 200));
    // Times are compared exactly, so half a second of difference already makes another owner.
    QVERIFY(Owner::queueEntry(id, 10, 200) != Owner::queueEntry(id, 10.5, 200));
    QVERIFY(Owner::queueEntry(id, 10, 200) != Owner::queueEntry(QUuid::createUuid(), 10, 200));
    QCOMPARE(Owner::none(), Owner());
    // Zero times do not turn an entry into no owner; the kind still counts.
    QVERIFY(Owner::none() != Owner::queueEntry(id, 0, 0));

    // Songs compare by video id, episodes by every field.
    const Owner plain = Owner::detached(song(QStringLiteral("v1")), std::nullopt, 5, 60);
    QCOMPARE(plain, Owner::detached(song(QStringLiteral("v1"), QStringLiteral("Other")), std::nullopt, 5, 60));
    QVERIFY(plain != Owner::detached(song(QStringLiteral("v2")), std::nullopt, 5, 60));
    ArtistEpisode episode;
    episode.id = episode.videoId = QStringLiteral("e1");
    episode.title = QStringLiteral("Episode");
    const Owner withEpisode = Owner::detached(song(QStringLiteral("v1")), episode, 5, 60);
    QVERIFY(withEpisode != plain);
    // Just the title differs, yet the owners are unequal. For a song, the same change leaves them
    // equal.
    ArtistEpisode retitled = episode;
    retitled.title = QStringLiteral("Renamed");
    QVERIFY(withEpisode != Owner::detached(song(QStringLiteral("v1")), retitled, 5, 60));
    // The kind decides which accessor gives a value: a detached owner has no entry.
    QVERIFY(plain.detachedOwner());
    QVERIFY(!plain.entry());
}

void TestPlayerTypes::queuePlaybackContext()
{
    const QUuid id = QUuid::createUuid();
    // A snapshot to compare with a later one. A difference in any field changed below means that
    // playback has moved on, even if the row index is the same.
    const QueuePlaybackContext before{id, 3, 7, 11};
    QCOMPARE(before, (QueuePlaybackContext{id, 3, 7, 11}));
    // A load landing on the same index still breaks equality.
    QVERIFY(before != (QueuePlaybackContext{id, 3, 7, 12}));
    QVERIFY(before != (QueuePlaybackContext{id, 3, 8, 11}));
    QVERIFY(before != (QueuePlaybackContext{std::nullopt, 3, 7, 11}));
    QCOMPARE((QueuePlaybackContext{std::nullopt, 0, 0, 0}), QueuePlaybackContext{});

    const PendingNativeQueueAdvance advance{id, QStringLiteral("a"), QUuid::createUuid(), QStringLiteral("b"), 2,
                                            Instant{std::chrono::seconds(18)}};
    // The deadline belongs to the value, so one millisecond is enough to make it a different
    // advance.
    PendingNativeQueueAdvance later = advance;
    later.fallbackDeadline += std::chrono::milliseconds(1);
    QVERIFY(advance != later);
    QCOMPARE(advance, PendingNativeQueueAdvance(advance));
}

void TestPlayerTypes::occurrenceIdentityAndOrder()
{
    // The three numbers identify an occurrence. The video id is carried along, but neither
    // equality nor the hash uses it.
    const MusicPlaybackOccurrence web{4, 9, 2, QStringLiteral("v1")};
    const MusicPlaybackOccurrence sameOtherVideo{4, 9, 2, QStringLiteral("v2")};
    QCOMPARE(web, sameOtherVideo);
    QCOMPARE(qHash(web, 1), qHash(sameOtherVideo, 1));

    // A missing first number is not the same as 0, so the two must not be equal; the hash is
    // expected to differ as well.
    const MusicPlaybackOccurrence native{std::nullopt, 9, 9, QStringLiteral("v1")};
    const MusicPlaybackOccurrence documentZero{0, 9, 9, QStringLiteral("v1")};
    QVERIFY(native != documentZero);
    QVERIFY(qHash(native, 1) != qHash(documentZero, 1));

    using O = MusicPlaybackOccurrence;
    QVERIFY(O::order(web, sameOtherVideo) == std::strong_ordering::equal);
    // The numbers are compared from left to right and the first difference decides: 4 before 5
    // wins although 9 is greater than 1, and below it 10 beats 9 although 0 is less than 5.
    QVERIFY(O::order(O{4, 9, 2, {}}, O{5, 1, 0, {}}) == std::strong_ordering::less);
    QVERIFY(O::order(O{4, 10, 0, {}}, O{4, 9, 5, {}}) == std::strong_ordering::greater);
    QVERIFY(O::order(O{4, 9, 1, {}}, O{4, 9, 2, {}}) == std::strong_ordering::less);
    // Unsigned: the top bit makes a number larger, not negative.
    QVERIFY(O::order(O{4, quint64(1) << 63, 0, {}}, O{4, 1, 0, {}}) == std::strong_ordering::greater);
}

void TestPlayerTypes::smallValues()
{
    const QUuid id = QUuid::createUuid();
    QCOMPARE(MusicQueueMetadataOwner::entry(id), MusicQueueMetadataOwner::entry(id));
    // Two owners of the same kind still differ if their entry ids differ, whereas active and none
    // differ by kind alone.
    QVERIFY(MusicQueueMetadataOwner::entry(id) != MusicQueueMetadataOwner::entry(QUuid::createUuid()));
    QVERIFY(MusicQueueMetadataOwner::active() != MusicQueueMetadataOwner::none());

    const MusicPlaybackReservation reservation{1, 2, 3, id, QStringLiteral("v")};
    // Starts as an exact copy, so the changed queue generation is the one reason for the two to be
    // unequal.
    MusicPlaybackReservation otherQueue = reservation;
    otherQueue.queueMutationGeneration = 4;
    QVERIFY(reservation != otherQueue);

    const MusicAccountMutationOwner owner{QStringLiteral("acc"), 3};
    QCOMPARE(qHash(owner, 5), qHash(MusicAccountMutationOwner{QStringLiteral("acc"), 3}, 5));
    QVERIFY(owner != (MusicAccountMutationOwner{QStringLiteral("acc"), 4}));

    // No tokens at all and a token value with nothing in it are two different states and must not
    // compare equal.
    QVERIFY((MusicLibraryConfirmedState{true, std::nullopt}) != (MusicLibraryConfirmedState{true, FeedbackTokens{}}));
    QCOMPARE(QSet<RadioQueueFetchOutcome>({RadioQueueFetchOutcome::applied, RadioQueueFetchOutcome::applied}).size(), 1);
}

void TestPlayerTypes::modeRawValues()
{
    // Each mode is turned into its text and read back, so a mode whose two conversions disagree
    // would show up here.
    for (ShuffleMode mode : {ShuffleMode::off, ShuffleMode::on, ShuffleMode::smart})
        QCOMPARE(fromRawValue<ShuffleMode>(rawValue(mode)), std::optional<ShuffleMode>(mode));
    for (RepeatMode mode : {RepeatMode::off, RepeatMode::all, RepeatMode::one})
        QCOMPARE(fromRawValue<RepeatMode>(rawValue(mode)), std::optional<RepeatMode>(mode));
    QCOMPARE(rawValue(ShuffleMode::smart), QStringLiteral("smart"));
    // Reading is case-sensitive, and an unknown text gives no value instead of a default mode.
    QCOMPARE(fromRawValue<RepeatMode>(u"One"), std::nullopt);
    QCOMPARE(fromRawValue<QueueDisplayMode>(u"sidepanel"), std::optional<QueueDisplayMode>(QueueDisplayMode::sidepanel));
    // The name shown to the user is not the raw value. "Side Panel" is produced for display but is
    // not accepted when reading a mode back.
    QCOMPARE(fromRawValue<QueueDisplayMode>(u"Side Panel"), std::nullopt);
    QCOMPARE(displayName(QueueDisplayMode::sidepanel), QStringLiteral("Side Panel"));
    QCOMPARE(displayName(QueueDisplayMode::popup), QStringLiteral("Popup"));
}

QTEST_GUILESS_MAIN(TestPlayerTypes)
#include "tst_playertypes.moc"
