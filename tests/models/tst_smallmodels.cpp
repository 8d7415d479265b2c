/*
 * Checks four small value types and helpers: shelf endpoints, app sources, thumbnail URL upscaling
 * and hex colour parsing. The first two are tested with direct comparisons; the other two run once
 * per row of the matching _data slot. The cases share no state, so they can run in any order. A
 * recurring rule is that text which does not match exactly gives an empty optional and not a
 * nearby value.
 */
#include "models/AppSource.h"
#include "models/Color.h"
#include "models/ShelfMoreEndpoint.h"
#include "models/Thumbnails.h"

#include <QHash>
#include <QSet>
#include <QTest>

using namespace tamro;

class TestSmallModels : public QObject
{
    Q_OBJECT

private slots:
    void shelfMoreEndpoint();
    void appSource();
    void highQualityThumbnail_data();
    void highQualityThumbnail();
    void colorFromHex_data();
    void colorFromHex();
};

// Here an absent optional and one holding an empty string are different values, so the two
// endpoints must not compare equal.
void TestSmallModels::shelfMoreEndpoint()
{
    using PageType = ShelfMoreEndpoint::PageType;
    const ShelfMoreEndpoint absent{QStringLiteral("UC1"), std::nullopt, PageType::discography};
    const ShelfMoreEndpoint empty{QStringLiteral("UC1"), QString(), PageType::discography};
    QVERIFY(!(absent == empty));
    QCOMPARE(qHash(empty), qHash(ShelfMoreEndpoint(empty)));

    QCOMPARE(fromRawValue<PageType>(u"MUSIC_PAGE_TYPE_ARTIST_DISCOGRAPHY"), std::optional<PageType>(PageType::discography));
    QCOMPARE(fromRawValue<PageType>(u"MUSIC_PAGE_TYPE_PLAYLIST"), std::optional<PageType>(PageType::playlist));
    // A well-formed page type outside the enumeration gives no value; it is not mapped to a
    // neighbour such as playlist.
    QCOMPARE(fromRawValue<PageType>(u"MUSIC_PAGE_TYPE_ALBUM"), std::nullopt);
    QCOMPARE(rawValue(PageType::artist), QStringLiteral("MUSIC_PAGE_TYPE_ARTIST"));

    QHash<ArtistShelfKind, ShelfMoreEndpoint> more;
    more.insert(ArtistShelfKind::singles, absent);
    more.insert(ArtistShelfKind::relatedArtists, empty);
    QCOMPARE(more.value(ArtistShelfKind::singles), absent);
    QVERIFY(!more.contains(ArtistShelfKind::albums));
}

// Raw values are case-sensitive and separate from display names: the raw text "video" is shown as
// "YouTube". The list of sources is compared in order.
void TestSmallModels::appSource()
{
    QCOMPARE(allAppSources(), (QList<AppSource>{AppSource::music, AppSource::video}));
    QCOMPARE(fromRawValue<AppSource>(u"video"), std::optional<AppSource>(AppSource::video));
    QCOMPARE(fromRawValue<AppSource>(u"Video"), std::nullopt);
    QCOMPARE(rawValue(AppSource::music), QStringLiteral("music"));
    QCOMPARE(displayName(AppSource::music), QStringLiteral("Music"));
    QCOMPARE(displayName(AppSource::video), QStringLiteral("YouTube"));
}

// On the image hosts, sizes of 60 and 120 become 226 and the rest of the URL stays as it is. A
// larger size such as 544 is not reduced, and other hosts or a URL without a host come back
// unchanged.
void TestSmallModels::highQualityThumbnail_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("expected");
    QTest::newRow("artwork 60") << QStringLiteral("https://lh3.googleusercontent.com/abc=w60-h60-l90-rj")
                                << QStringLiteral("https://lh3.googleusercontent.com/abc=w226-h226-l90-rj");
    QTest::newRow("artwork 120") << QStringLiteral("https://yt3.googleusercontent.com/abc=w120-h120-l90-rj")
                                 << QStringLiteral("https://yt3.googleusercontent.com/abc=w226-h226-l90-rj");
    // Both sizes are replaced, the one in the path and the one in the query, so the replacement
    // does not stop at the first match.
    QTest::newRow("video still") << QStringLiteral("https://i.ytimg.com/vi/x/w60-h60.jpg?w120-h120=1")
                                 << QStringLiteral("https://i.ytimg.com/vi/x/w226-h226.jpg?w226-h226=1");
    QTest::newRow("already large") << QStringLiteral("https://lh3.googleusercontent.com/abc=w544-h544-l90-rj")
                                   << QStringLiteral("https://lh3.googleusercontent.com/abc=w544-h544-l90-rj");
    QTest::newRow("other host") << QStringLiteral("https://example.com/abc=w60-h60")
                                << QStringLiteral("https://example.com/abc=w60-h60");
    QTest::newRow("no host") << QStringLiteral("file:///tmp/w60-h60.png") << QStringLiteral("file:///tmp/w60-h60.png");
}

void TestSmallModels::highQualityThumbnail()
{
    QFETCH(QString, url);
    QFETCH(QString, expected);
    const std::optional<QUrl> result = highQualityThumbnailURL(QUrl(url));
    // A URL that needs no change is still returned, so callers need not fall back to their input
    // in these cases.
    QVERIFY(result.has_value());
    QCOMPARE(result->toString(QUrl::FullyEncoded), expected);
}

// Channels run from 0 to 1, and with eight digits the alpha pair comes first: "80FF0000" is alpha
// 0x80, or 128/255, then full red. Six digits mean opaque. Lengths of three or five are refused,
// not expanded or padded.
void TestSmallModels::colorFromHex_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<Color>>("color");
    QTest::newRow("opaque red") << QStringLiteral("#FF0000") << std::optional<Color>(Color{1, 0, 0, 1});
    QTest::newRow("alpha first, trimmed") << QStringLiteral("  #80FF0000 \n")
                                          << std::optional<Color>(Color{1, 0, 0, 128.0 / 255.0});
    QTest::newRow("lower case") << QStringLiteral("00ff80") << std::optional<Color>(Color{0, 1, 128.0 / 255.0, 1});
    // Each hash is dropped wherever it stands, which leaves "0000FF", opaque blue.
    QTest::newRow("hashes anywhere") << QStringLiteral("#00#00#FF") << std::optional<Color>(Color{0, 0, 1, 1});
    QTest::newRow("three digits") << QStringLiteral("FFF") << std::optional<Color>();
    QTest::newRow("five digits") << QStringLiteral("#12345") << std::optional<Color>();
    QTest::newRow("nothing to scan") << QStringLiteral("#GG0000") << std::optional<Color>();
    // Four valid digits come before the bad one, so a parser that stops at the first bad digit and
    // keeps the part already read would not pass.
    QTest::newRow("bad digit at the end") << QStringLiteral("#FF00GG") << std::optional<Color>();
    QTest::newRow("empty") << QString() << std::optional<Color>();
}

void TestSmallModels::colorFromHex()
{
    QFETCH(QString, text);
    QFETCH(std::optional<Color>, color);
    QCOMPARE(Color::fromHex(text), color);
}

QTEST_GUILESS_MAIN(TestSmallModels)
#include "tst_smallmodels.moc"
