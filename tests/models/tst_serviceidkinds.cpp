/*
 * Table test for three id predicates: kinds() checks each row's id against the expected answers
 * for artist ids, for the album prefix and for full album ids. The last two are separate columns
 * because an id can have an album prefix and still not be an album id.
 */
#include "models/ServiceId.h"

#include <QTest>

using namespace tamro;

class TestServiceIdKinds : public QObject
{
    Q_OBJECT

private slots:
    void kinds_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("artist");
        QTest::addColumn<bool>("albumPrefix");
        QTest::addColumn<bool>("album");

        QTest::newRow("channel") << "UCabc_123" << true << false << false;
        // MPLA counts only when UC follows it, as the next row shows.
        QTest::newRow("library artist") << "MPLAUCabc" << true << false << false;
        QTest::newRow("other MPLA") << "MPLAxyz" << false << false << false;
        QTest::newRow("lower-case channel") << "ucabc" << false << false << false;
        QTest::newRow("prefix inside") << "xUCabc" << false << false << false;
        QTest::newRow("album browse id") << "MPREb_abc123" << false << true << true;
        QTest::newRow("album playlist id") << "OLAK5uy_labc" << false << true << true;
        // The prefix matches, but a dash anywhere after it rules out an album id.
        QTest::newRow("album playlist id with dash") << "OLAK5uy_l-abc" << false << true << false;
        QTest::newRow("dash at the end") << "MPREb_abc-" << false << true << false;
        QTest::newRow("playlist") << "VLPLabc" << false << false << false;
        // Nothing has to follow the prefix.
        QTest::newRow("prefix alone") << "MPRE" << false << true << true;
        QTest::newRow("empty") << "" << false << false << false;
        QTest::newRow("lower-case album") << "mpreb_abc" << false << false << false;
    }

    void kinds()
    {
        QFETCH(QString, id);
        QFETCH(bool, artist);
        QFETCH(bool, albumPrefix);
        QFETCH(bool, album);
        QCOMPARE(isNavigableArtistId(id), artist);
        QCOMPARE(hasAlbumIdPrefix(id), albumPrefix);
        QCOMPARE(isAlbumId(id), album);
    }
};

// No application object is created; the predicates need only a string.
QTEST_APPLESS_MAIN(TestServiceIdKinds)
#include "tst_serviceidkinds.moc"
