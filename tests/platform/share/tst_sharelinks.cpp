// The share links of the five shareable models, and the Copy Link rule over
// the proposed services.

#include "platform/share/ShareLinks.h"
#include "platform/share/SharePicker.h"

#include <QTest>

using namespace tamro;

// Checks ShareLinks::link against a table of ids, and the lists SharePicker returns against
// expected titles. Qt Test runs links() once for each row that links_data() adds; the row's kind
// picks the model type to build, and so the overload called. An empty expected text means that no
// link may come back, otherwise the fully encoded URL must match to the character. copyLinkRule()
// shares nothing with the table and compares the titles of the services, in order.
class TestShareLinks : public QObject
{
    Q_OBJECT

private slots:
    void links_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected"); // "" no link
        QTest::newRow("song") << "song" << "dQw4w9WgXcQ" << "https://music.youtube.com/watch?v=dQw4w9WgXcQ";
        // Left bare, "#" would start the fragment and cut the id short, and "%" would read as the
        // start of an escape.
        QTest::newRow("song: space, #, %") << "song" << "a b#c%d" << "https://music.youtube.com/watch?v=a%20b%23c%25d";
        // The query set keeps "&": it starts a second query key.
        QTest::newRow("song: & and /") << "song" << "a&b/c" << "https://music.youtube.com/watch?v=a&b/c";
        QTest::newRow("song: non-ASCII") << "song" << "é" << "https://music.youtube.com/watch?v=%C3%A9";
        QTest::newRow("playlist") << "playlist" << "PLx y" << "https://music.youtube.com/playlist?list=PLx%20y";
        QTest::newRow("album MPRE") << "album" << "MPREb_1" << "https://music.youtube.com/browse/MPREb_1";
        QTest::newRow("album OLAK") << "album" << "OLAK5uy" << "https://music.youtube.com/browse/OLAK5uy";
        // The prefix is right, so the hyphen alone costs the link: "MPREb_1" above gets one.
        QTest::newRow("album with -") << "album" << "MPREb-1" << "";
        QTest::newRow("album other prefix") << "album" << "FEmusic_x" << "";
        QTest::newRow("album path set: #, %, space")
            << "album" << "MPRE #%" << "https://music.youtube.com/browse/MPRE%20%23%25";
        QTest::newRow("album path set keeps / and &")
            << "album" << "MPRE/&" << "https://music.youtube.com/browse/MPRE/&";
        QTest::newRow("artist UC") << "artist" << "UCabc" << "https://music.youtube.com/channel/UCabc";
        // "MPLA" is dropped where "UC" follows it, so "MPLAUCabc" and "UCabc" lead to the same
        // channel. In the next row "xyz" is left, which is no channel id, and there is no link.
        QTest::newRow("artist MPLAUC") << "artist" << "MPLAUCabc" << "https://music.youtube.com/channel/UCabc";
        QTest::newRow("artist MPLA other") << "artist" << "MPLAxyz" << "";
        QTest::newRow("artist inline") << "artist" << "inline:artist:Someone" << "";
        // Escapes are made from the UTF-8 bytes: "ü" is C3 BC.
        QTest::newRow("artist non-ASCII") << "artist" << "UCü" << "https://music.youtube.com/channel/UC%C3%BC";
        QTest::newRow("show") << "show" << "MPSPPLx" << "https://music.youtube.com/browse/MPSPPLx";
        QTest::newRow("show other") << "show" << "PLx" << "";
    }
    void links()
    {
        QFETCH(QString, kind);
        QFETCH(QString, id);
        QFETCH(QString, expected);
        std::optional<QUrl> link;
        if (kind == u"song") {
            Song song;
            // Differs from videoId, so a link built from the wrong field fails in each song row.
            song.id = QStringLiteral("not-the-video-id");
            song.videoId = id;
            link = ShareLinks::link(song);
        } else if (kind == u"playlist") {
            link = ShareLinks::link(Playlist{id});
        } else if (kind == u"album") {
            link = ShareLinks::link(Album{id});
        } else if (kind == u"artist") {
            link = ShareLinks::link(Artist{id});
        } else {
            // Takes each kind not named above, so a misspelt kind in a new row would be tested as
            // a show.
            link = ShareLinks::link(PodcastShow{id});
        }
        if (expected.isEmpty()) {
            QVERIFY(!link);
        } else {
            // QVERIFY returns from the test when it fails, so the next line never dereferences an
            // empty optional.
            QVERIFY(link);
            // The default form of toString() decodes some escapes, such as %20 to a space, and
            // would not show what is really encoded.
            QCOMPARE(link->toString(QUrl::FullyEncoded), expected);
        }
    }

    void copyLinkRule()
    {
        const QUrl url(QStringLiteral("https://music.youtube.com/watch?v=a"));
        const QList<ShareService> proposed{{QStringLiteral("Open in Browser"), {}, {}},
                                           {QStringLiteral("Send by Email"), {}, {}}};
        auto titles = [](const QList<ShareService> &services) {
            QStringList out;
            for (const ShareService &service : services)
                out.append(service.title);
            return out;
        };
        // With a link and no copy entry among the proposed services, the new entry goes first and
        // the others keep their order.
        QCOMPARE(titles(SharePicker::withCopyLink(proposed, url, QStringLiteral("Copy Link"))),
                 (QStringList{"Copy Link", "Open in Browser", "Send by Email"}));
        // No link, nothing to copy: the list comes back as proposed.
        QCOMPARE(titles(SharePicker::withCopyLink(proposed, std::nullopt, QStringLiteral("Copy Link"))),
                 (QStringList{"Open in Browser", "Send by Email"}));
        // The title is matched without regard to case: "copy link" counts as the entry, so no
        // second one is added, and it keeps its place and spelling.
        QList<ShareService> withCopy = proposed;
        withCopy.append({QStringLiteral("copy link"), {}, {}});
        QCOMPARE(titles(SharePicker::withCopyLink(withCopy, url, QStringLiteral("Copy Link"))),
                 (QStringList{"Open in Browser", "Send by Email", "copy link"}));
        QCOMPARE(titles(SharePicker::proposedServices(url)), (QStringList{"Open in Browser", "Send by Email"}));
    }
};

QTEST_GUILESS_MAIN(TestShareLinks)
#include "tst_sharelinks.moc"
