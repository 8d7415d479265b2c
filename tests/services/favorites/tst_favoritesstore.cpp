/*
 * Runs the favorites store through its life: JSON encoding, scope switches, delayed background
 * saves, failed writes and the list model that mirrors the items. A typical case builds a
 * StoreFixture, switches to a scope, edits, moves the fixture's clock past the save delay and
 * reads the scope file back. The switch has to come first, because edits without an active scope
 * are dropped. The folder's refuse hook is the shared lever: it sees an operation before it runs
 * and returns true to make it fail, so the cases also use it to count writes or to hold one open.
 */
#include "FavoritesTestSupport.h"
#include "support/LogCapture.h"

#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSemaphore>
#include <QTest>
#include <QThread>

using namespace tamro;
using namespace tamro::test;
using namespace std::chrono_literals;

namespace {

// Both have the shape that accountScopeID returns: 32 lower-case hex digits.
const QString kScope = QStringLiteral("0123456789abcdef0123456789abcdef");
const QString kOther = QStringLiteral("fedcba9876543210fedcba9876543210");

// Three entries that do not read: an unknown kind, two kinds at once, a song
// without its video id.
QList<QByteArray> badElements()
{
    // The id and pinnedAt of these entries are well formed, so the failure lies in itemType alone.
    // The order matters: badElementsAreKept expects the first two to fail at itemType itself and
    // the third at the missing videoId below it.
    return {
        R"({"id":"11111111-2222-3333-4444-555555555555","itemType":{"video":{"_0":{"id":"v"}}},"pinnedAt":1.5})",
        R"({"id":"21111111-2222-3333-4444-555555555555","itemType":{"artist":{"_0":{"id":"UCx","name":"X","profileKind":"artist"}},"extra":{}},"pinnedAt":2})",
        R"({"id":"31111111-2222-3333-4444-555555555555","itemType":{"song":{"_0":{"artists":[],"id":"s","isPlayable":true,"title":"No id"}}},"pinnedAt":3})",
    };
}

// Alternates good and bad entries, so the bad ones land at indexes 1, 3 and 5 of the array. The
// list passed in must hold at least three items, because the loop indexes good[0] to good[2].
QByteArray mixedFile(const QList<FavoriteItem> &good)
{
    const QList<QByteArray> bad = badElements();
    QByteArray bytes = "[";
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            bytes += ',';
        bytes += toCompactJson(good[i].toJson()) + ',' + bad[i];
    }
    return bytes + "]";
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data fills the
// table for its namesake, which then runs once for each row.
class TestFavoritesStore : public QObject
{
    Q_OBJECT

private slots:
    void folderOperations();
    void hashIDMatchesSha256sum();
    void scopeFileRoundTrip();
    void keptElementsFollowItems_data();
    void keptElementsFollowItems();
    void uuidForms_data();
    void uuidForms();
    void threeEditsOneWrite();
    void savesRunOffTheMainThreadInOrder();
    void failedWriteSnapshotWinsAtNextLoad();
    void editGuards();
    void moveRows_data();
    void moveRows();
    void unreadableFileIsNeverWritten_data();
    void unreadableFileIsNeverWritten();
    void badElementsAreKept();
    void inMemoryModeTouchesNoFile();
    void quitWritesRecentEditsAndSnapshots();
    void listModelReportsMovesAndFieldChanges();
    void mockFavoritesSeedFirstAccountScope();
};

void TestFavoritesStore::folderOperations()
{
    QTemporaryDir parent;
    // QTemporaryDir creates only the parent. Neither nested nor Tamro exists yet, so the first
    // write must fail with an error text until makeFolder has created both levels.
    FavoritesFolder folder(parent.filePath(QStringLiteral("nested/Tamro")));
    QString error;
    const QString a = folder.path(QStringLiteral("a.json"));
    const QString b = folder.path(QStringLiteral("b.json"));
    QVERIFY(!folder.write(a, "1", &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(folder.makeFolder(&error));
    QVERIFY(folder.write(a, "1", &error));
    // Unlike rename, write does replace the contents of an existing file.
    QVERIFY(folder.write(a, "22", &error));
    QCOMPARE(folder.read(a, &error), QByteArray("22"));
    QVERIFY(folder.write(b, "3", &error));
    // A rename never replaces an existing file.
    QVERIFY(!folder.rename(a, b, &error));
    QCOMPARE(readBytes(b), QByteArray("3"));
    // With the target gone, the same rename that was refused above goes through.
    QVERIFY(folder.remove(b, &error));
    QVERIFY(folder.rename(a, b, &error));
    QVERIFY(!folder.exists(a));
    QCOMPARE(readBytes(b), QByteArray("22"));
    // The rename took a.json away. Removing or reading a missing file counts as a failure, not as
    // work already done.
    QVERIFY(!folder.remove(a, &error));
    QVERIFY(!folder.read(a, &error));
    QVERIFY(folder.syncFolder(&error));
    // The exact list also proves that the writes left no temporary file behind.
    QCOMPARE(filesIn(folder.directory()), QStringList({"b.json"}));
}

void TestFavoritesStore::hashIDMatchesSha256sum()
{
    // The id is the first 32 hex digits of the SHA-256 digest, which is 16 of its 32 bytes.
    QCOMPARE(FavoritesManager::hashID(QByteArray("abc")), QStringLiteral("ba7816bf8f01cfea414140de5dae2223"));

    QTemporaryDir dir;
    for (int round = 0; round < 5; ++round) {
        // The sizes are 64, 101, 138, 175 and 212 bytes, so the input is one full 64-byte SHA-256
        // block or spills over into further blocks.
        QByteArray bytes(64 + round * 37, Qt::Uninitialized);
        for (char &byte : bytes)
            byte = char(QRandomGenerator::global()->bounded(256));
        // A zero byte near the start, at offset 0, 3, 6, 9 or 12, catches a hash that treats the
        // input as a C string and stops there.
        bytes[round * 3] = '\0';
        const QString path = dir.filePath(QStringLiteral("bytes%1").arg(round));
        writeBytes(path, bytes);
        QProcess sha;
        sha.start(QStringLiteral("sha256sum"), {path});
        QVERIFY(sha.waitForFinished());
        // The tool prints the digest first and the file name after it, so the first 32 characters
        // are the part to compare.
        const QString expected = QString::fromLatin1(sha.readAllStandardOutput().left(32));
        QCOMPARE(FavoritesManager::hashID(bytes), expected);
    }

    // The two parts are joined with a zero byte between them. Plain joining would turn both pairs
    // into "abc" and give two accounts the same scope file.
    const QString aBC = FavoritesManager::accountScopeID(QStringLiteral("a"), QStringLiteral("bc"));
    const QString abC = FavoritesManager::accountScopeID(QStringLiteral("ab"), QStringLiteral("c"));
    QVERIFY(aBC != abC);
    // The explicit length is needed: without it QByteArray would stop at the zero byte and hash
    // only "a".
    QCOMPARE(aBC, FavoritesManager::hashID(QByteArray("a\0bc", 4)));
    const QRegularExpression hex(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{32}")));
    QVERIFY(hex.match(aBC).hasMatch());
    // Text outside ASCII and a null second part must still give an id that is usable as a file
    // name.
    QVERIFY(hex.match(FavoritesManager::accountScopeID(QString::fromUtf8("Ünï"), QString())).hasMatch());
}

void TestFavoritesStore::scopeFileRoundTrip()
{
    StoreFixture f;
    Song song;
    song.id = QStringLiteral("row-1");
    song.videoId = QStringLiteral("vid-1");
    song.title = QStringLiteral("A song");
    Artist artist;
    artist.id = QStringLiteral("UCartist");
    artist.name = QStringLiteral("Someone");
    song.artists = {artist};
    song.duration = 201.5;
    song.thumbnailURL = QUrl(QStringLiteral("https://lh3.example.com/a=w120-h120"));
    song.likeStatus = LikeStatus::like;
    Album album;
    album.id = QStringLiteral("MPREb_1");
    album.title = QStringLiteral("An album");
    album.year = QStringLiteral("1999");
    Playlist playlist;
    playlist.id = QStringLiteral("VLPL1");
    playlist.title = QStringLiteral("A playlist");
    playlist.trackCount = 3;
    PodcastShow show;
    show.id = QStringLiteral("MPSPPL1");
    show.title = QStringLiteral("A show");
    // One item of each kind, with dates that strain the number format: many decimals, a third that
    // has no finite binary form, a negative value, zero and a whole number.
    const FavoritesList list = listOf({
        FavoriteItem{QUuid::createUuid(), Timestamp{723456789.123456}, FavoriteItem::ItemType::song(song)},
        FavoriteItem{QUuid::createUuid(), Timestamp{1.0 / 3.0}, FavoriteItem::ItemType::album(album)},
        FavoriteItem{QUuid::createUuid(), Timestamp{-5.75}, FavoriteItem::ItemType::playlist(playlist)},
        FavoriteItem{QUuid::createUuid(), Timestamp{0}, FavoriteItem::ItemType::artist(artist)},
        FavoriteItem{QUuid::createUuid(), Timestamp{42}, FavoriteItem::ItemType::podcastShow(show)},
    });
    QVERIFY(f.store->write(list, f.scopeFile(kScope)));

    const QByteArray bytes = readBytes(f.scopeFile(kScope));
    // The file is compact JSON on a single line.
    QVERIFY(!bytes.contains('\n'));
    const QJsonArray array = jsonArray(bytes);
    QCOMPARE(array.size(), 5);
    const QStringList kinds{"song", "album", "playlist", "artist", "podcastShow"};
    for (int i = 0; i < 5; ++i) {
        const QJsonObject object = array[i].toObject();
        // QJsonObject returns its keys sorted, so this checks which keys exist and not their order
        // in the file.
        QCOMPARE(object.keys(), QStringList({"id", "itemType", "pinnedAt"}));
        // QUuid prints lower-case digits while the file holds upper-case ones, hence the
        // conversion.
        QCOMPARE(object["id"].toString(), list.items[i].id.toString(QUuid::WithoutBraces).toUpper());
        QCOMPARE(object["pinnedAt"].toDouble(), list.items[i].pinnedAt.secondsSinceReferenceDate);
        const QJsonObject itemType = object["itemType"].toObject();
        QCOMPARE(itemType.keys(), QStringList({kinds[i]}));
        // The payload sits two levels down: the kind is the only key of itemType, and "_0" is the
        // only key below that.
        QCOMPARE(itemType[kinds[i]].toObject().keys(), QStringList({"_0"}));
    }
    const QJsonObject songPayload = array[0].toObject()["itemType"].toObject()["song"].toObject()["_0"].toObject();
    QCOMPARE(songPayload["videoId"].toString(), QStringLiteral("vid-1"));
    QCOMPARE(songPayload["likeStatus"].toString(), QStringLiteral("LIKE"));
    // A song without an album leaves the key out instead of writing a null.
    QVERIFY(!songPayload.contains("album"));

    // Switching to the scope loads the file written above, so the comparison covers the whole path
    // from items to bytes and back.
    f.store->switchScope(kScope, false, std::nullopt);
    QVERIFY(f.store->canPersistActiveSnapshot());
    QVERIFY(haveSameFields(f.store->items(), list.items));
}

void TestFavoritesStore::keptElementsFollowItems_data()
{
    QTest::addColumn<int>("itemCount");
    QTest::addColumn<QList<QByteArray>>("kept");
    QTest::newRow("neither") << 0 << QList<QByteArray>{};
    QTest::newRow("items only") << 2 << QList<QByteArray>{};
    // Kept elements may be any JSON value: a bare number, a nested object or, in the next row, a
    // string. The texts are already compact, which lets the test compare them byte for byte.
    QTest::newRow("kept only") << 0 << QList<QByteArray>{"7", R"({"x":[1,{"y":null}]})"};
    QTest::newRow("both") << 1 << QList<QByteArray>{"\"text\""};
}

void TestFavoritesStore::keptElementsFollowItems()
{
    QFETCH(int, itemCount);
    QFETCH(QList<QByteArray>, kept);
    FavoritesList list;
    for (int i = 0; i < itemCount; ++i)
        list.items.append(songFavorite(QString::number(i)));
    list.kept = kept;
    const QByteArray bytes = list.encode();
    const QJsonArray array = jsonArray(bytes);
    QCOMPARE(array.size(), itemCount + kept.size());
    // Items come first and kept elements after them, so kept element i sits at itemCount + i. With
    // one item and one kept element, that is index 1.
    for (qsizetype i = 0; i < kept.size(); ++i)
        QCOMPARE(toCompactJson(array[itemCount + i]), kept[i]);
    const auto decoded = FavoritesList::decode(bytes);
    QVERIFY(decoded);
    QVERIFY(decoded->hasSameContent(list));
    // Encoding what was decoded gives the same bytes, so loading and saving an unchanged list does
    // not alter its file.
    QCOMPARE(decoded->encode(), bytes);
}

void TestFavoritesStore::uuidForms_data()
{
    QTest::addColumn<QString>("idText");
    QTest::addColumn<bool>("reads");
    // Letter case is free, but only the bare form with hyphens reads. Braces or missing hyphens
    // make the element a kept one.
    QTest::newRow("upper case") << "A1B2C3D4-0000-4000-8000-00000000000F" << true;
    QTest::newRow("lower case") << "a1b2c3d4-0000-4000-8000-00000000000f" << true;
    QTest::newRow("braces") << "{A1B2C3D4-0000-4000-8000-00000000000F}" << false;
    QTest::newRow("no hyphens") << "A1B2C3D4000040008000000000000000" << false;
}

void TestFavoritesStore::uuidForms()
{
    QFETCH(QString, idText);
    QFETCH(bool, reads);
    QJsonObject object = songFavorite(QStringLiteral("v")).toJson();
    // Only the id is replaced in an otherwise valid favorite, so the id alone decides whether it
    // reads.
    object["id"] = idText;
    const auto list = FavoritesList::decode(toCompactJson(QJsonArray{object}));
    QVERIFY(list);
    // An element that does not read moves to kept instead of vanishing, so the two sizes always
    // add up to one here.
    QCOMPARE(list->items.size(), reads ? 1 : 0);
    QCOMPARE(list->kept.size(), reads ? 0 : 1);
    if (reads) {
        // Written back in the canonical upper-case form.
        QCOMPARE(jsonArray(list->encode())[0].toObject()["id"].toString(), idText.toUpper());
    }
}

void TestFavoritesStore::threeEditsOneWrite()
{
    StoreFixture f;
    f.store->switchScope(kScope, false, std::nullopt);
    auto writes = std::make_shared<int>(0);
    // The comparison adds 1 for a write and 0 for other operations. Returning false lets the
    // operation go ahead.
    f.folder->refuse = [writes](FavoritesFolder::Operation operation, const QString &) {
        *writes += operation == FavoritesFolder::Operation::write;
        return false;
    };
    f.store->add(songFavorite(QStringLiteral("a")));
    pump();
    // The edits fall at 0, 40 and 80 ms, and each one restarts the 100 ms delay. At 179 ms nothing
    // may be on disk, and at 180 ms the single write is due. A delay counted from the first edit
    // would already have written at 100 ms.
    f.clock.advance(40ms);
    f.store->add(songFavorite(QStringLiteral("b")));
    pump();
    f.clock.advance(40ms);
    f.store->moveToEnd(QStringLiteral("b"));
    pump();
    f.clock.advance(99ms);
    pump();
    QCOMPARE(*writes, 0);
    QVERIFY(!QFile::exists(f.scopeFile(kScope)));
    f.clock.advance(1ms);
    f.drainSaves();
    QCOMPARE(*writes, 1);
    // A new favorite goes to the front, which gives b, a. Moving b to the end then gives a, b.
    QCOMPARE(contentIds(FavoritesList::decode(readBytes(f.scopeFile(kScope)))->items), QStringList({"a", "b"}));
    f.settle(1s);
    QCOMPARE(*writes, 1);

    // A flush right after an edit writes at once; the debounced write never runs.
    f.store->remove(QStringLiteral("a"));
    QVERIFY(f.store->flushActiveScope());
    QCOMPARE(*writes, 2);
    f.settle(1s);
    QCOMPARE(*writes, 2);
    QCOMPARE(contentIds(FavoritesList::decode(readBytes(f.scopeFile(kScope)))->items), QStringList({"b"}));
}

void TestFavoritesStore::savesRunOffTheMainThreadInOrder()
{
    StoreFixture f;
    f.store->switchScope(kScope, false, std::nullopt);
    QThread *const mainThread = QThread::currentThread();
    // The first semaphore tells the test that the worker is inside the write, the second keeps it
    // there until the test lets go. The hook refers to both by reference, so no held write may
    // outlast this function.
    QSemaphore firstWriteHeld;
    QSemaphore releaseFirst;
    auto writes = std::make_shared<int>(0);
    auto onMainThread = std::make_shared<int>(0);
    f.folder->refuse = [&, writes, onMainThread](FavoritesFolder::Operation operation, const QString &) {
        if (operation != FavoritesFolder::Operation::write)
            return false;
        *onMainThread += QThread::currentThread() == mainThread;
        if (++*writes == 1) {
            firstWriteHeld.release();
            releaseFirst.tryAcquire(1, 5000); // bounded: a write on the main thread must not hang the test
        }
        return false;
    };

    f.store->add(songFavorite(QStringLiteral("a")));
    pump();
    f.clock.advance(100ms);
    pump();
    // This waits in real time, because moving the fixture's clock does not wait for another
    // thread.
    QVERIFY(firstWriteHeld.tryAcquire(1, 5000));
    // The first write is still running when the next edit's save starts:
    // the newer list must land last, and nothing is left pending.
    f.store->add(songFavorite(QStringLiteral("b")));
    pump();
    f.clock.advance(100ms);
    pump();
    // Released only after the second save has come due, so that the two saves overlap.
    releaseFirst.release();
    f.drainSaves();
    QCOMPARE(*writes, 2);
    QCOMPARE(*onMainThread, 0);
    // Were the two writes free to race, the older list could land last and the file would hold
    // only a.
    QCOMPARE(contentIds(FavoritesList::decode(readBytes(f.scopeFile(kScope)))->items), QStringList({"b", "a"}));
    QVERIFY(!f.store->hasPendingSnapshot(kScope));

    // A failed background write keeps the snapshot for the next flush.
    f.folder->refuse = [](FavoritesFolder::Operation operation, const QString &) {
        return operation == FavoritesFolder::Operation::write;
    };
    f.store->remove(QStringLiteral("a"));
    // The delayed save runs here and is refused, which leaves the removal on record only in the
    // snapshot.
    f.settle();
    QVERIFY(f.store->hasPendingSnapshot(kScope));
    // An empty hook refuses nothing.
    f.folder->refuse = {};
    QVERIFY(f.store->flushActiveScope());
    QCOMPARE(contentIds(FavoritesList::decode(readBytes(f.scopeFile(kScope)))->items), QStringList({"b"}));
}

void TestFavoritesStore::failedWriteSnapshotWinsAtNextLoad()
{
    LogCapture log;
    StoreFixture f;
    // write puts a file in place directly, without the scope being active, so the switch below has
    // something to load.
    QVERIFY(f.store->write(listOf({songFavorite(QStringLiteral("old"))}), f.scopeFile(kScope)));
    f.store->switchScope(kScope, false, std::nullopt);
    bool refuseWrites = true;
    // The flag is captured by reference, so setting it later changes the hook's answer without
    // installing a new hook.
    f.folder->refuse = [&refuseWrites](FavoritesFolder::Operation operation, const QString &) {
        return refuseWrites && operation == FavoritesFolder::Operation::write;
    };
    f.store->add(songFavorite(QStringLiteral("new")));
    f.settle();
    QVERIFY(f.store->hasPendingSnapshot(kScope));
    QVERIFY(log.contains(QStringLiteral("Failed to save favorites:"), QtCriticalMsg));

    // The switch's flush fails too; the snapshot waits in memory.
    f.store->switchScope(kOther, false, std::nullopt);
    QVERIFY(f.store->hasPendingSnapshot(kScope));
    // The file still holds the list from before the edit, so file and snapshot now disagree.
    QCOMPARE(contentIds(FavoritesList::decode(readBytes(f.scopeFile(kScope)))->items), QStringList({"old"}));

    refuseWrites = false;
    f.store->switchScope(kScope, false, std::nullopt);
    // The snapshot takes precedence over the older file. Loading the file instead would lose the
    // favorite that could not be saved.
    QCOMPARE(contentIds(f.store->items()), QStringList({"new", "old"}));
    QVERIFY(f.store->canPersistActiveSnapshot());
    QVERIFY(!f.store->hasPendingSnapshot(kScope));
    // The restored list must also reach the disk without a further edit.
    f.settle();
    QCOMPARE(contentIds(FavoritesList::decode(readBytes(f.scopeFile(kScope)))->items), QStringList({"new", "old"}));
}

void TestFavoritesStore::editGuards()
{
    StoreFixture f;
    QSignalSpy changes(f.store.get(), &FavoritesManager::itemsChanged);
    f.store->add(songFavorite(QStringLiteral("a")));
    QVERIFY(f.store->items().isEmpty());
    // With no scope active there is nothing to write, and the flush reports that as success.
    QVERIFY(f.store->flushActiveScope());
    QCOMPARE(changes.count(), 0);

    f.store->switchScope(kScope, false, std::nullopt);
    f.store->add(songFavorite(QStringLiteral("a")));
    // The same content id as another kind is already pinned.
    f.store->add(artistFavorite(QStringLiteral("a")));
    f.store->add(artistFavorite(QStringLiteral("UC1")));
    // The artist with id a was refused although its kind differs, because content ids are unique
    // across kinds.
    QCOMPARE(contentIds(f.store->items()), QStringList({"UC1", "a"}));
    QVERIFY(f.store->isPinned(QStringLiteral("a")));
    f.store->remove(QStringLiteral("missing"));
    QCOMPARE(f.store->items().size(), 2);
    f.settle();

    // Moving the first item to the top still rewrites the file.
    QFile::remove(f.scopeFile(kScope));
    // UC1 is already first, so the list stays the same. The file was deleted above, so only a real
    // write can bring it back.
    f.store->moveToTop(QStringLiteral("UC1"));
    f.settle();
    QCOMPARE(contentIds(FavoritesList::decode(readBytes(f.scopeFile(kScope)))->items), QStringList({"UC1", "a"}));
}

void TestFavoritesStore::moveRows_data()
{
    QTest::addColumn<QList<int>>("offsets");
    // The destination is an insertion point counted before the moved rows are taken out, so 5
    // means after the last of five rows. In "two apart, before e", a and c leave from above
    // position 4, so they go in at 4 - 2 = 2, between d and e.
    QTest::addColumn<int>("destination");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("first to end") << QList<int>{0} << 5 << QStringList({"b", "c", "d", "e", "a"});
    QTest::newRow("last to front") << QList<int>{4} << 0 << QStringList({"e", "a", "b", "c", "d"});
    QTest::newRow("two apart, before e") << QList<int>{0, 2} << 4 << QStringList({"b", "d", "a", "c", "e"});
    QTest::newRow("onto itself") << QList<int>{1} << 1 << QStringList({"a", "b", "c", "d", "e"});
    QTest::newRow("down by one") << QList<int>{1} << 3 << QStringList({"a", "c", "b", "d", "e"});
}

void TestFavoritesStore::moveRows()
{
    QFETCH(QList<int>, offsets);
    QFETCH(int, destination);
    QFETCH(QStringList, expected);
    StoreFixture f(true);
    f.store->switchScope(kScope, false, std::nullopt);
    // Each add goes to the front, so adding from e down to a yields the order a to e.
    for (const char *id : {"e", "d", "c", "b", "a"})
        f.store->add(songFavorite(QString::fromLatin1(id)));
    // A set has no order of its own, so the moved rows keep the order they had in the list.
    f.store->move(QSet<int>(offsets.cbegin(), offsets.cend()), destination);
    QCOMPARE(contentIds(f.store->items()), expected);
    QCOMPARE(contentIds(f.store->itemsModel()->items()), expected);
}

void TestFavoritesStore::unreadableFileIsNeverWritten_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // None of the rows is a JSON array: no text at all, JSON that breaks off, and complete JSON of
    // the wrong type.
    QTest::newRow("zero bytes") << QByteArray();
    QTest::newRow("cut off") << QByteArray("{");
    QTest::newRow("an object") << QByteArray(R"({"items":[]})");
}

void TestFavoritesStore::unreadableFileIsNeverWritten()
{
    QFETCH(QByteArray, bytes);
    LogCapture log;
    StoreFixture f;
    writeBytes(f.scopeFile(kScope), bytes);
    f.store->switchScope(kScope, false, std::nullopt);
    QVERIFY(f.store->items().isEmpty());
    QVERIFY(!f.store->canPersistActiveSnapshot());
    QVERIFY(log.contains(QStringLiteral("Failed to load favorites:"), QtCriticalMsg));

    // The edit must be turned away. Accepting it would build a list of one favorite on top of the
    // failed load, and the next save would replace the file with it.
    f.store->add(songFavorite(QStringLiteral("a")));
    QVERIFY(f.store->items().isEmpty());
    QVERIFY(f.store->flushActiveScope());
    f.settle();
    // Leaving the scope, loading it again and quitting are further moments at which a write could
    // happen. The bytes must survive them all.
    f.store->switchScope(kOther, false, std::nullopt);
    f.store->switchScope(kScope, false, std::nullopt);
    f.store->flushForQuit();
    QCOMPARE(readBytes(f.scopeFile(kScope)), bytes);
}

void TestFavoritesStore::badElementsAreKept()
{
    LogCapture log;
    StoreFixture f;
    const QList<FavoriteItem> good{songFavorite(QStringLiteral("g1")), artistFavorite(QStringLiteral("UCg2")),
                                   songFavorite(QStringLiteral("g3"))};
    writeBytes(f.scopeFile(kScope), mixedFile(good));
    f.store->switchScope(kScope, false, std::nullopt);
    QCOMPARE(contentIds(f.store->items()), QStringList({"g1", "UCg2", "g3"}));
    QVERIFY(f.store->canPersistActiveSnapshot());
    // Each skipped element is named by index and key, never by title.
    QCOMPARE(log.matching(QStringLiteral("Skipped favorite"), QtWarningMsg).size(), 3);
    // The number is the element's position in the file, counting good entries too.
    QVERIFY(log.contains(QStringLiteral("Skipped favorite 1 that does not read, at \"[1].itemType\"")));
    QVERIFY(log.contains(QStringLiteral("Skipped favorite 3 that does not read, at \"[3].itemType\"")));
    // Here the kind is known, so the path leads on to the key that is missing inside the payload.
    QVERIFY(log.contains(QStringLiteral("[5].itemType.song._0.videoId")));
    QVERIFY(!log.contains(QStringLiteral("No id")));

    f.store->remove(QStringLiteral("g1"));
    f.settle();
    const QJsonArray written = jsonArray(readBytes(f.scopeFile(kScope)));
    // Two good favorites remain and the three kept elements follow them, so the kept ones start at
    // index 2.
    QCOMPARE(written.size(), 5);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(written[2 + i], QJsonValue(QJsonDocument::fromJson(badElements()[i]).object()));
}

void TestFavoritesStore::inMemoryModeTouchesNoFile()
{
    StoreFixture f(true);
    f.store->switchScope(kScope, false, std::nullopt);
    f.store->add(songFavorite(QStringLiteral("a")));
    QVERIFY(f.store->flushActiveScope());
    f.store->switchScope(kOther, false, std::nullopt);
    QVERIFY(f.store->items().isEmpty());
    f.store->add(songFavorite(QStringLiteral("b")));
    f.store->switchScope(kScope, false, std::nullopt);
    // The list of a scope survives a switch away and back, although no file holds it.
    QCOMPARE(contentIds(f.store->items()), QStringList({"a"}));
    QCOMPARE(contentIds(f.store->inMemoryScope(kOther)->items), QStringList({"b"}));
    f.settle(1s);
    f.store->flushForQuit();
    // The save reports success but stores nothing, as the empty load after it shows.
    QVERIFY(f.store->saveOwnerStateBackup("{}"));
    QVERIFY(!f.store->loadOwnerStateBackup());
    QVERIFY(filesIn(f.dir.path()).isEmpty());
    // The folder is not asked for anything in this mode, not even a read.
    QCOMPARE(f.folder->operations, 0);
}

void TestFavoritesStore::quitWritesRecentEditsAndSnapshots()
{
    LogCapture log;
    StoreFixture f;
    bool refuseWrites = true;
    f.folder->refuse = [&refuseWrites](FavoritesFolder::Operation operation, const QString &) {
        return refuseWrites && operation == FavoritesFolder::Operation::write;
    };
    f.store->switchScope(kOther, false, std::nullopt);
    f.store->add(songFavorite(QStringLiteral("other")));
    // The flush made by this switch is refused, so the edit in kOther stays behind as a snapshot.
    f.store->switchScope(kScope, false, std::nullopt);
    QVERIFY(f.store->hasPendingSnapshot(kOther));
    refuseWrites = false;

    f.store->add(songFavorite(QStringLiteral("recent")));
    // Only half of the 100 ms delay has passed, so the save has not run and the quit flush must
    // write the edit itself.
    f.clock.advance(50ms);
    f.store->flushForQuit();
    QCOMPARE(contentIds(FavoritesList::decode(readBytes(f.scopeFile(kScope)))->items), QStringList({"recent"}));
    // The quit flush covers waiting snapshots of other scopes as well as the active list.
    QCOMPARE(contentIds(FavoritesList::decode(readBytes(f.scopeFile(kOther)))->items), QStringList({"other"}));
    QVERIFY(!f.store->hasPendingSnapshot(kOther));

    // Failures are counted in one line.
    f.store->switchScope(kOther, false, std::nullopt);
    refuseWrites = true;
    f.store->add(songFavorite(QStringLiteral("more")));
    f.store->switchScope(kScope, false, std::nullopt);
    // kOther's snapshot is tried again and refused again. kScope has no unsaved edit, so the count
    // is 1.
    f.store->flushForQuit();
    QVERIFY(log.contains(QStringLiteral("Failed to write 1 unsaved favorites snapshot(s) at quit"), QtCriticalMsg));
}

void TestFavoritesStore::listModelReportsMovesAndFieldChanges()
{
    StoreFixture f;
    FavoritesListModel *model = f.store->itemsModel();
    f.store->switchScope(kScope, false, std::nullopt);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(model, &QAbstractItemModel::rowsMoved);
    // A reset makes views drop their selection and scroll position, so the edits must arrive as
    // single row changes and this count must stay at zero.
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    QSignalSpy itemsChanged(f.store.get(), &FavoritesManager::itemsChanged);

    for (const char *id : {"c", "b", "a"})
        f.store->add(songFavorite(QString::fromLatin1(id)));
    QCOMPARE(inserted.count(), 3);
    // The rows go from a, b, c to b, c, a. The move of row 2 to 0 then restores a, b, c, and
    // removing b leaves a, c.
    f.store->moveToEnd(QStringLiteral("a"));
    QCOMPARE(moved.count(), 1);
    f.store->move({2}, 0);
    QCOMPARE(moved.count(), 2);
    f.store->remove(QStringLiteral("b"));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->data(model->index(0), FavoritesListModel::ContentIdRole).toString(), QStringLiteral("a"));
    QCOMPARE(model->data(model->index(0), FavoritesListModel::TitleRole).toString(), QStringLiteral("Song a"));
    QVERIFY(f.store->flushActiveScope());

    // The same favorites with a new title: the rows report the change...
    QList<FavoriteItem> renamed = model->items();
    Song song = *renamed[1].itemType.asSong();
    song.title = QStringLiteral("Renamed");
    renamed[1].itemType = FavoriteItem::ItemType::song(song);
    model->setItems(renamed);
    // The ids and their order are unchanged, so the model reports changed data instead of
    // rebuilding its rows.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(model->data(model->index(1), FavoritesListModel::TitleRole).toString(), QStringLiteral("Renamed"));
    QCOMPARE(reset.count(), 0);

    // ...and the store notifies when a reload brings new fields.
    QVERIFY(f.store->write(listOf(renamed), f.scopeFile(kOther)));
    // Taken just before the switch, so the check covers the signals of the switch alone: exactly
    // one.
    const qsizetype changesBefore = itemsChanged.count();
    f.store->switchScope(kOther, false, std::nullopt);
    QCOMPARE(itemsChanged.count(), changesBefore + 1);
    QCOMPARE(f.store->items()[1].title(), QStringLiteral("Renamed"));
}

void TestFavoritesStore::mockFavoritesSeedFirstAccountScope()
{
    const QList<FavoriteItem> mock{songFavorite(QStringLiteral("m1")), songFavorite(QStringLiteral("m2"))};
    // The variable holds an encoded list and must be set before rebuild creates the store. It is
    // unset right afterwards so that no later store picks it up.
    qputenv("MOCK_FAVORITES", FavoritesList{mock, {}}.encode());
    StoreFixture f(true);
    f.rebuild(true, true);
    qunsetenv("MOCK_FAVORITES");
    QCOMPARE(contentIds(f.store->items()), QStringList({"m1", "m2"}));
    // The mock favorites show while no scope is active.
    QVERIFY(!f.store->activeScopeID());

    // The guest scope does not take the mock favorites, which wait for an account.
    f.store->switchScope(FavoritesManager::guestScope, false, QStringLiteral("guest"));
    QVERIFY(f.store->items().isEmpty());
    f.store->setActiveAccountScopeID(kScope, QStringLiteral("acct"));
    // While the guest scope is active, a new account id is only remembered. The switch below then
    // reads it back through lastAccountScopeID.
    QCOMPARE(f.store->activeScopeID(), FavoritesManager::guestScope);
    f.store->switchScope(f.store->lastAccountScopeID(), true, f.store->lastLegacyAccountID());
    QCOMPARE(contentIds(f.store->items()), QStringList({"m1", "m2"}));
    // With an account scope active, the same call switches at once. The second account starts
    // empty, because the first one has used up the mock favorites.
    f.store->setActiveAccountScopeID(kOther, QStringLiteral("acct2"));
    QVERIFY(f.store->items().isEmpty());
    QVERIFY(filesIn(f.dir.path()).isEmpty());
}

// Gives the tests a core application without a GUI. The moc include after it is needed because the
// class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestFavoritesStore)
#include "tst_favoritesstore.moc"
