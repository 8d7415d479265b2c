/*
 * Checks how storyboard specs become sheet URLs, how sheets become colour swatches per frame, and
 * how a song chooses between its thumbnail and a video still. The parsing and thumbnail cases work
 * on plain values. The swatch cases first parse a spec, then register a painted image in a
 * FakeImageSource under the URL that parsing produced, so the loader finds it without a network. A
 * URL left unregistered plays a sheet that fails to load.
 */
#include "async/TestSupport.h"
#include "services/images/SongThumbnailSource.h"
#include "services/images/Storyboard.h"
#include "FakeImageSource.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tamro;
using namespace tamro::test;

namespace {

// Carries the $L and $N placeholders and already has a query, so the signature is expected as one
// more query parameter.
const QString kTemplate = QStringLiteral("https://i.ytimg.com/sb/VID/storyboard3_L$L/$N.jpg?sqp=-oaymwENSDfyq4qpAwVwAcABBqLzl_8DBgivtY_vBQ==");

// Joins a template and one level the way the parser expects them, with a bar between. Within a
// level, "#" separates the fields: the third is the frame count, the fourth and fifth the columns
// and rows, the seventh the name put in for $N, and the eighth the signature.
QString spec(const QString &level, const QString &templateText = kTemplate)
{
    return templateText + QLatin1Char('|') + level;
}

// 10 x 10 tiles of 48 x 27 on a 480 x 270 sheet; tiles 0, 1 and every
// seventh from 3 are grey, the others one hue each.
bool isGreyTile(int k)
{
    // After the two leading tiles the grey ones are 3, 10, 17 and so on. They never touch in
    // sequence, so each follows a coloured tile whose swatches it can repeat.
    return k < 2 || k % 7 == 3;
}
int tileHue(int k)
{
    // Consecutive tiles lie 37 degrees apart: tile 11 gives 407 % 360 = 47 and tile 12 gives 84.
    // An off-by-one in the tile order thus exceeds the 15 degrees allowed below.
    return (k * 37) % 360;
}
QImage storyboardSheetImage()
{
    QImage sheet(480, 270, QImage::Format_RGB32);
    for (int k = 0; k < 100; ++k) {
        const QColor colour = isGreyTile(k) ? QColor(120, 120, 120) : QColor::fromHsv(tileHue(k), 230, 200);
        // Tiles run left to right, then down: tile 23 starts at x = 3 * 48 = 144 and y = 2 * 27 =
        // 54.
        for (int y = 0; y < 27; ++y)
            for (int x = 0; x < 48; ++x)
                sheet.setPixelColor((k % 10) * 48 + x, (k / 10) * 27 + y, colour);
    }
    // Full-resolution chroma, so a grey tile stays grey next to vivid ones.
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("sheet.png"));
    const QString jpeg = dir.filePath(QStringLiteral("sheet.jpg"));
    if (!sheet.save(png))
        return {};
    QProcess convert;
    convert.start(QStringLiteral("convert"), {png, QStringLiteral("-sampling-factor"), QStringLiteral("1x1"),
                                              QStringLiteral("-quality"), QStringLiteral("92"), jpeg});
    // Any failure gives a null image, which the caller's size check turns into a failed test.
    if (!convert.waitForFinished(30000) || convert.exitCode() != 0)
        return {};
    // The pixels are read into memory here, before the temporary folder is removed on return.
    return QImage(jpeg, "JPG");
}

int hueDistance(int a, int b)
{
    // Takes the shorter way round the colour circle: for 350 and 10, d is 340 and the result is
    // 20.
    const int d = qAbs(a - b) % 360;
    return qMin(d, 360 - d);
}

Song songWith(const QString &videoId, std::optional<QUrl> thumbnail)
{
    Song song;
    song.videoId = videoId;
    song.thumbnailURL = std::move(thumbnail);
    return song;
}

} // namespace

class TestStoryboard : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("specText");
        QTest::addColumn<int>("sheets"); // -1: invalid
        QTest::newRow("template only") << kTemplate << -1;
        // The signature in the eighth field is required, while a ninth field is ignored.
        QTest::newRow("seven fields") << spec("48#27#100#10#10#0#default") << -1;
        QTest::newRow("eight fields") << spec("48#27#100#10#10#0#default#rs$SIG") << 1;
        QTest::newRow("nine fields") << spec("48#27#100#10#10#0#default#rs$SIG#extra") << 1;
        // A partly filled last sheet counts: 250 frames at 100 per sheet need 3.
        QTest::newRow("250 frames of 10x10") << spec("48#27#250#10#10#0#M$M#sig") << 3;
        QTest::newRow("plus sign") << spec("48#27#+100#10#10#0#default#sig") << 1;
        QTest::newRow("negative") << spec("48#27#-100#10#10#0#default#sig") << -1;
        QTest::newRow("frames 100000") << spec("48#27#100000#10#10#0#default#sig") << -1;
        // The largest accepted values in this table: 50 * 50 = 2500 tiles per sheet, so 10000
        // frames fill 4 sheets. 51 columns are refused.
        QTest::newRow("frames 10000") << spec("48#27#10000#50#50#0#default#sig") << 4;
        QTest::newRow("columns 0") << spec("48#27#100#0#10#0#default#sig") << -1;
        QTest::newRow("columns 51") << spec("48#27#100#51#10#0#default#sig") << -1;
        QTest::newRow("space") << spec("48#27# 100#10#10#0#default#sig") << -1;
        QTest::newRow("empty") << spec("48#27##10#10#0#default#sig") << -1;
        QTest::newRow("letters") << spec("48#27#1e2#10#10#0#default#sig") << -1;
        QTest::newRow("overflow") << spec("48#27#99999999999999999999#10#10#0#default#sig") << -1;
        // 2000 frames would need 20 sheets; the list is cut to 8 and the spec stays valid.
        QTest::newRow("twenty sheets") << spec("48#27#2000#10#10#0#M$M#sig") << 8;
        QTest::newRow("http") << spec("48#27#100#10#10#0#default#sig", QStringLiteral("http://i.ytimg.com/sb/V/$N.jpg?x=1")) << -1;
        QTest::newRow("other domain") << spec("48#27#100#10#10#0#default#sig", QStringLiteral("https://i.example.com/sb/V/$N.jpg?x=1")) << -1;
        // The host ends in the allowed domain's letters, but without a dot before them, so a bare
        // suffix comparison would wrongly accept it.
        QTest::newRow("domain suffix without dot") << spec("48#27#100#10#10#0#default#sig", QStringLiteral("https://notytimg.com/sb/V/$N.jpg?x=1")) << -1;
        // Host names are compared without regard to case.
        QTest::newRow("subdomain") << spec("48#27#100#10#10#0#default#sig", QStringLiteral("https://I9.YTIMG.com/sb/V/$N.jpg?x=1")) << 1;
        QTest::newRow("domain itself") << spec("48#27#100#10#10#0#default#sig", QStringLiteral("https://ytimg.com/sb/V/$N.jpg?x=1")) << 1;
    }
    void parse()
    {
        QFETCH(QString, specText);
        QFETCH(int, sheets);
        const auto sheet = StoryboardSheet::parse(specText);
        QCOMPARE(sheet.has_value(), sheets >= 0);
        if (sheet)
            QCOMPARE(sheet->urls.size(), sheets);
    }

    void sheetUrlsFollowTheTemplate()
    {
        // The real shape: a first level named "default", further levels ignored.
        const QString real = kTemplate + QStringLiteral("|48#27#100#10#10#0#default#rs$AOn4CLBhEU8xUe6fI1kzGQHpME3s0Ntv7A"
                                                          "|80#45#88#10#10#5000#M$M#rs$AOn4CLBUbqZTynFnkZR0CfO_QUe3bSlDgA");
        const auto sheet = StoryboardSheet::parse(real);
        QVERIFY(sheet);
        QCOMPARE(sheet->columns, 10);
        QCOMPARE(sheet->rows, 10);
        QCOMPARE(sheet->frameCount, 100);
        // The first level puts 0 in for $L, its name replaces $N, and the signature is appended as
        // sigh.
        QCOMPARE(sheet->urls.first().toString(),
                 QStringLiteral("https://i.ytimg.com/sb/VID/storyboard3_L0/default.jpg?sqp=-oaymwENSDfyq4qpAwVwAcABBqLzl_8DBgivtY_vBQ==&sigh=rs$AOn4CLBhEU8xUe6fI1kzGQHpME3s0Ntv7A"));
        // Numbered sheets without a query of their own; "$M" in the signature too.
        const auto numbered = StoryboardSheet::parse(
            QStringLiteral("https://i.ytimg.com/sb/VID/storyboard3_L$L/$N.jpg|80#45#250#10#10#5000#M$M#rs$M"));
        QVERIFY(numbered);
        QCOMPARE(numbered->urls.size(), 3);
        // The last of three sheets has index 2, which replaces $M in both the name and the
        // signature.
        QCOMPARE(numbered->urls.at(2).toString(), QStringLiteral("https://i.ytimg.com/sb/VID/storyboard3_L0/M2.jpg&sigh=rs2"));
    }

    void hostsAreConfiguration()
    {
        ArtworkHosts loopback{QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1"), 8443};
        // The same URL passes with the loopback hosts and is refused with the default ones, so the
        // allowed host comes from the argument.
        QVERIFY(StoryboardSheet::parse(spec("1#1#4#2#2#0#n#s", QStringLiteral("https://127.0.0.1:8443/sb/$N.jpg?a=1")), loopback));
        QVERIFY(!StoryboardSheet::parse(spec("1#1#4#2#2#0#n#s", QStringLiteral("https://127.0.0.1:8443/sb/$N.jpg?a=1"))));
        QCOMPARE(storyboardFrameURLs(QStringLiteral("abc"), loopback),
                 (QList<QUrl>{QUrl(QStringLiteral("https://127.0.0.1:8443/vi/abc/1.jpg")),
                              QUrl(QStringLiteral("https://127.0.0.1:8443/vi/abc/2.jpg")),
                              QUrl(QStringLiteral("https://127.0.0.1:8443/vi/abc/3.jpg"))}));
        // Without a video ID there is nothing to build a URL from, and the list is empty.
        QVERIFY(storyboardFrameURLs(std::nullopt).isEmpty());
        QCOMPARE(storyboardFrameURLs(QStringLiteral("xyz")).first(), QUrl(QStringLiteral("https://i.ytimg.com/vi/xyz/1.jpg")));
    }

    void tilesGiveOneEntryEachAndGreyRepeats()
    {
        FakeImageSource source;
        auto sheet = StoryboardSheet::parse(QStringLiteral("https://i.ytimg.com/sb/V/$N.jpg?a=1|48#27#100#10#10#0#M$M#s"));
        QVERIFY(sheet);
        const QImage sheetImage = storyboardSheetImage();
        QCOMPARE(sheetImage.size(), QSize(480, 270));
        // The source is keyed by URL, so the image has to be registered under exactly what parse
        // returned.
        source.images.insert(sheet->urls.first(), sheetImage);
        const auto frames = runSync([&] { return loadStoryboardSwatches(*sheet, &source); }, 20000);
        QVERIFY(frames);
        // The two leading grey tiles leave no entry.
        QCOMPARE(frames->size(), 98);
        for (int k = 2; k < 100; ++k) {
            // With tiles 0 and 1 left out, tile k sits at index k - 2.
            const QList<QColor> &swatches = frames->at(k - 2);
            QVERIFY(!swatches.isEmpty() && swatches.size() <= 5);
            if (isGreyTile(k)) {
                // A grey tile takes over the entry before it: tile 3, at index 1, equals index 0.
                // As 3 is the first grey tile here, k - 3 is never negative.
                QCOMPARE(swatches, frames->at(k - 3));
            } else {
                // JPEG coding and colour extraction need not give back the exact hue, hence the
                // tolerance.
                QVERIFY2(hueDistance(swatches.first().hsvHue(), tileHue(k)) <= 15,
                         qPrintable(QStringLiteral("tile %1: hue %2").arg(k).arg(swatches.first().hsvHue())));
            }
        }
    }

    void missingSheetsLeaveNoEntries()
    {
        FakeImageSource source;
        auto sheet = StoryboardSheet::parse(QStringLiteral("https://i.ytimg.com/sb/V/M$M.jpg?a=1|48#27#6#2#2#0#n#s"));
        QVERIFY(sheet);
        // Six frames at 2 * 2 per sheet: four on sheet 0 and two on sheet 1.
        QCOMPARE(sheet->urls.size(), 2);
        QImage red(20, 20, QImage::Format_RGB32);
        red.fill(QColor(200, 0, 0));
        // Sheet 0 fails to load; sheet 1 holds the last two frames.
        source.images.insert(sheet->urls.at(1), red);
        auto frames = runSync([&] { return loadStoryboardSwatches(*sheet, &source); });
        QVERIFY(frames);
        // All four cells of sheet 1 are red, but only two frames remain for it, so the other cells
        // must not add entries.
        QCOMPARE(frames->size(), 2);
        // One load per sheet: the failed one is neither retried nor does it stop the next.
        QCOMPARE(source.totalLoads(), 2);
        // A sheet narrower than its columns has no tiles.
        source.images.insert(sheet->urls.at(1), red.copy(0, 0, 1, 20));
        // One pixel across two columns leaves a tile width of 0. With sheet 0 still failing, no
        // entry remains and the result is empty instead of an empty list.
        QVERIFY(!runSync([&] { return loadStoryboardSwatches(*sheet, &source); }));
    }

    void songThumbnailSource()
    {
        const QUrl small(QStringLiteral("https://lh3.googleusercontent.com/abc=w60-h60-l90-rj"));
        const QUrl high(QStringLiteral("https://lh3.googleusercontent.com/abc=w226-h226-l90-rj"));
        const QUrl still(QStringLiteral("https://i.ytimg.com/vi/v1/hqdefault.jpg"));

        const auto source = SongThumbnailSource::forSong(songWith(QStringLiteral("v1"), small));
        // The primary is the song's own thumbnail with its size raised from 60 to 226; the
        // fallback is built from the video ID.
        QCOMPARE(source.primaryURL, std::optional<QUrl>(high));
        QCOMPARE(source.fallbackURL, std::optional<QUrl>(still));
        QCOMPARE(source.activeURL(std::nullopt), std::optional<QUrl>(high));
        // The key pairs the video ID with the failed primary URL. The caller keeps it and passes
        // it back, and activeURL switches to the fallback only when it matches.
        const auto failure = source.failureToRecord(std::nullopt);
        QVERIFY(failure);
        QCOMPARE(*failure, (SongThumbnailSource::PrimaryFailureKey{QStringLiteral("v1"), high}));
        QCOMPARE(source.activeURL(failure), std::optional<QUrl>(still));
        // The fallback shown: a failure records nothing more.
        QVERIFY(!source.failureToRecord(failure));

        // Another song (or another primary URL) tries its primary first again.
        const auto other = SongThumbnailSource::forSong(songWith(QStringLiteral("v2"), small));
        // The recorded key names v1, so it doesn't match v2 even though both share the same
        // primary URL.
        QCOMPARE(other.activeURL(failure), std::optional<QUrl>(high));

        // No thumbnail: the still at once, and no handler.
        const auto bare = SongThumbnailSource::forSong(songWith(QStringLiteral("v1"), std::nullopt));
        QCOMPARE(bare.activeURL(std::nullopt), std::optional<QUrl>(still));
        QVERIFY(!bare.primaryFailureKey());
        QVERIFY(!bare.failureToRecord(std::nullopt));

        // A primary equal to the fallback has nothing to fall back to.
        const auto same = SongThumbnailSource::forSong(songWith(QStringLiteral("v1"), still));
        QVERIFY(!same.primaryFailureKey());
        QVERIFY(!same.failureToRecord(std::nullopt));
        QCOMPARE(same.activeURL(std::nullopt), std::optional<QUrl>(still));
    }
};

// A core application is enough here, as QImage and QColor need no display.
QTEST_GUILESS_MAIN(TestStoryboard)
#include "tst_storyboard.moc"
