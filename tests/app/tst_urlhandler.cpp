/*
 * Checks which links URLHandler::parse recognises and what it draws from them, then the text form
 * of the navigation items. QtTest pairs a test slot with the slot of the same name plus _data,
 * runs the data slot first and then the test once per row. The parse table holds a link and its
 * expected optional, while the length table holds only whether the link is recognised. The
 * sections test has no table and runs once.
 */
#include "app/URLHandler.h"
#include "models/NavigationItem.h"
#include "models/ServiceId.h"

#include <QTest>

using namespace tamro;
using Kind = URLHandler::ParsedContent::Kind;

// Table columns go through Qt's meta-type system, which addColumn and QFETCH use to store the
// value and find it again. The macro specialises a Qt template, so it stays outside the unnamed
// namespace.
Q_DECLARE_METATYPE(std::optional<URLHandler::ParsedContent>)

namespace {

std::optional<URLHandler::ParsedContent> is(Kind kind, const char *id)
{
    return URLHandler::ParsedContent{kind, QString::fromUtf8(id)};
}

// An empty optional, the expected result of every link that must stay unrecognised.
const std::optional<URLHandler::ParsedContent> nothing;

} // namespace

class TestURLHandler : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<std::optional<URLHandler::ParsedContent>>("expected");
        // The link is both the row's tag and its input, so a failure names the link that broke.
        const auto row = [](const char *url, std::optional<URLHandler::ParsedContent> expected) {
            QTest::newRow(url) << QString::fromUtf8(url) << expected;
        };
        // The app's own scheme.
        row("tamro://play?v=abc123", is(Kind::song, "abc123"));
        // The host's case doesn't matter, but the scheme's does: the TAMRO row below yields
        // nothing.
        row("tamro://PLAY?v=abc123", is(Kind::song, "abc123"));
        row("tamro://play?v=", nothing);
        row("tamro://play?x=1", nothing);
        // The first v decides even when it is empty; a later one is no fallback.
        row("tamro://play?v=&v=later", nothing);
        row("tamro://play?v=first&v=second", is(Kind::song, "first"));
        row("tamro://playlist?list=PL1", is(Kind::playlist, "PL1"));
        row("tamro://album?id=MPREb_1", is(Kind::album, "MPREb_1"));
        row("tamro://artist?id=UC9", is(Kind::artist, "UC9"));
        row("tamro://queue?id=1", nothing);
        // Without the two slashes, play is a path and not a host, so no action is found.
        row("tamro:play?v=1", nothing);
        row("TAMRO://play?v=abc", nothing);
        // The music service's web links.
        row("https://music.youtube.com/watch?v=dQw4w9WgXcQ&list=RDAMVM", is(Kind::song, "dQw4w9WgXcQ"));
        row("https://MUSIC.youtube.com/watch?v=x1", is(Kind::song, "x1"));
        row("https://www.music.youtube.com/watch?v=x1", is(Kind::song, "x1"));
        row("https://music.youtube.com/watch?si=share", nothing);
        // On the music host a path that merely begins with watch is enough, in any case.
        row("https://music.youtube.com/watchlater?v=x2", is(Kind::song, "x2"));
        row("https://music.youtube.com/WATCH?v=x3", is(Kind::song, "x3"));
        row("https://music.youtube.com/playlist?list=PLabc&si=XyZ", is(Kind::playlist, "PLabc"));
        row("https://music.youtube.com/playlist", nothing);
        // The VL prefix is dropped, so VLPLabc gives the playlist id PLabc. The other browse ids
        // below are kept whole.
        row("https://music.youtube.com/browse/VLPLabc", is(Kind::playlist, "PLabc"));
        row("https://music.youtube.com/browse/MPREb_xyz", is(Kind::album, "MPREb_xyz"));
        row("https://music.youtube.com/browse/OLAK5uy_abc", is(Kind::album, "OLAK5uy_abc"));
        row("https://music.youtube.com/browse/UCabc", is(Kind::artist, "UCabc"));
        row("https://music.youtube.com/browse/MPLAUCabc", is(Kind::artist, "MPLAUCabc"));
        // A browse id with none of the prefixes above still counts as an album.
        row("https://music.youtube.com/browse/FEmusic_home", is(Kind::album, "FEmusic_home"));
        row("https://music.youtube.com/browse/", nothing);
        row("https://music.youtube.com/channel/UCMixedCase", is(Kind::artist, "UCMixedCase"));
        // The path word matches in any case, but the id must keep its own capitals.
        row("https://music.youtube.com/CHANNEL/UCMixedCase", is(Kind::artist, "UCMixedCase"));
        row("https://music.youtube.com/channel/", nothing);
        row("https://music.youtube.com/explore", nothing);
        // The video site.
        row("https://youtu.be/dQw4w9WgXcQ?si=abc", is(Kind::video, "dQw4w9WgXcQ"));
        row("https://youtu.be/", nothing);
        row("https://youtu.be", nothing);
        row("https://www.youtube.com/watch?v=vid1", is(Kind::video, "vid1"));
        row("https://youtube.com/watch?v=vid2&t=42", is(Kind::video, "vid2"));
        row("https://m.youtube.com/watch?v=vid3", is(Kind::video, "vid3"));
        // Unlike on the music host, the trailing slash is enough to make this path unrecognised.
        row("https://www.youtube.com/watch/?v=vid4", nothing);
        row("https://www.youtube.com/shorts/abc", nothing);
        row("https://www.youtube.com/watch", nothing);
        row("https://youtube.com.evil.example/watch?v=x", nothing);
        row("https://evil.example/watch?v=x", nothing);
        row("https://music.youtube.com.evil.example/watch?v=x", nothing);
        row("file:///etc/passwd", nothing);
        row("not a url", nothing);
        row("", nothing);
        // Every id a link gives meets the one id rule, or the link is unrecognised.
        row("tamro://play?v=a%27b%3Bc", nothing);
        // The rule applies to the decoded id: %22 becomes a double quote, which is refused.
        row("tamro://play?v=a%22b", nothing);
        row("tamro://play?v=a%5Cb", nothing);
        row("tamro://play?v=%25SOURCE%25", nothing);
        row("tamro://play?v=%3C%2Fscript%3E", nothing);
        // These three bytes decode to U+2028, the Unicode line separator.
        row("tamro://play?v=a%E2%80%A8b", nothing);
        row("tamro://play?v=%C3%A9t%C3%A9", nothing);
        row("tamro://play?v=%00%0A%0D", nothing);
        row("tamro://play?v=a+b", nothing);
        row("tamro://playlist?list=PL%2F..", nothing);
        row("https://music.youtube.com/watch?v=x%0Ay", nothing);
        row("https://music.youtube.com/browse/MPRE%20x", nothing);
        row("https://music.youtube.com/channel/UC%27x", nothing);
        row("https://youtu.be/a%22b", nothing);
        row("https://www.youtube.com/watch?v=%E2%80%A9", nothing);
        // A long id with digits, hyphens and underscores passes whole.
        row("https://music.youtube.com/playlist?list=RDAMPLRDCLAK5uy_l1KtZGPvyDnNbeWHcAjbO510X-aAxixK4",
            is(Kind::playlist, "RDAMPLRDCLAK5uy_l1KtZGPvyDnNbeWHcAjbO510X-aAxixK4"));
    }

    void idLengthIsBounded_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("recognised");
        // The bound is inclusive: exactly kMaxServiceIdLength characters pass, one more fails.
        const QString longest(kMaxServiceIdLength, u'a');
        QTest::newRow("song at the bound") << QStringLiteral("tamro://play?v=") + longest << true;
        QTest::newRow("song past the bound") << QStringLiteral("tamro://play?v=") + longest + u'a' << false;
        // The prefix counts towards the length, so this id is four characters too long.
        QTest::newRow("browse id past the bound")
            << QStringLiteral("https://music.youtube.com/browse/MPRE") + longest << false;
        QTest::newRow("4 MB song") << QStringLiteral("tamro://play?v=") + QString(4 * 1024 * 1024, u'a') << false;
        QTest::newRow("4 MB video") << QStringLiteral("https://youtu.be/") + QString(4 * 1024 * 1024, u'a') << false;
    }
    void idLengthIsBounded()
    {
        QFETCH(QString, url);
        QFETCH(bool, recognised);
        QCOMPARE(URLHandler::parse(url).has_value(), recognised);
    }

    void parse()
    {
        QFETCH(QString, url);
        QFETCH(std::optional<URLHandler::ParsedContent>, expected);
        const std::optional<URLHandler::ParsedContent> actual = URLHandler::parse(url);
        // QCOMPARE leaves the slot on a mismatch, so actual is known to hold a value before it is
        // dereferenced below.
        QCOMPARE(actual.has_value(), expected.has_value());
        if (expected) {
            QCOMPARE(int(actual->kind), int(expected->kind));
            QCOMPARE(actual->id, expected->id);
        }
    }

    void sections()
    {
        const QList<NavigationItem> items = allNavigationItems();
        // Count, first and last item are pinned, so adding an item or moving either end means
        // changing these lines.
        QCOMPARE(items.size(), 10);
        QCOMPARE(items.first(), NavigationItem::home);
        QCOMPARE(items.last(), NavigationItem::history);
        // Each item must survive the trip to its raw text and back, which also fails if two items
        // share a text.
        for (NavigationItem item : items)
            QCOMPARE(fromRawValue<NavigationItem>(rawValue(item)), std::optional(item));
        QCOMPARE(fromRawValue<NavigationItem>(u"Moods & Genres"), std::optional(NavigationItem::moodsAndGenres));
        // Raw text matches exactly: other capitals or a trailing space give nullopt.
        QCOMPARE(fromRawValue<NavigationItem>(u"moods & genres"), std::nullopt);
        QCOMPARE(fromRawValue<NavigationItem>(u"Home "), std::nullopt);
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc include follows because the
// Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestURLHandler)
#include "tst_urlhandler.moc"
