// The video grids' rows: paging appends rows without a reset, the column
// count regroups the cards in place, the rows keep their order around the
// cards, and a page model's list reads back as its videos.

#include "VideoGridRowsModel.h"
#include "YouTubeListModels.h"
#include "support/VideoListFake.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

using namespace tamro;
using tamro::test::makeVideos;
using tamro::test::VideoListFake;

class TestVideoGridRows : public QObject
{
    Q_OBJECT

private:
    // Turns the kinds into their enum names, so a failed comparison prints readable rows instead
    // of numbers.
    static QStringList kinds(const VideoGridRowsModel &rows)
    {
        QStringList out;
        for (int row = 0; row < rows.rowCount(); ++row) {
            const int kind = rows.data(rows.index(row), VideoGridRowsModel::KindRole).toInt();
            out.append(QString::fromLatin1(QMetaEnum::fromType<VideoGridRowsModel::RowKind>().valueToKey(kind)));
        }
        return out;
    }
    // Gives an empty list for a row without cards, since the role then converts to no entries.
    static QStringList cardIds(const VideoGridRowsModel &rows, int row)
    {
        QStringList ids;
        for (const QVariant &card : rows.data(rows.index(row), VideoGridRowsModel::CardsRole).toList())
            ids.append(card.toMap().value(QStringLiteral("videoId")).toString());
        return ids;
    }

private slots:
    void pagingAppendsRowsWithoutReset()
    {
        VideoListFake videos;
        videos.reset(makeVideos(5));
        VideoGridRowsModel rows;
        // Watches the model's signals and indexes from before the source is set and turns a broken
        // model contract into a test failure.
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        rows.setSource(&videos);
        rows.setColumns(2);
        rows.setShowsPaging(true);
        // Five videos in two columns need three card rows: v0 v1, v2 v3, and v4 alone. Paging
        // follows as row 3.
        QCOMPARE(kinds(rows), (QStringList{"Cards", "Cards", "Cards", "Paging"}));
        QCOMPARE(cardIds(rows, 2), QStringList{"v4"});

        QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&rows, &QAbstractItemModel::rowsInserted);
        QSignalSpy changes(&rows, &QAbstractItemModel::dataChanged);
        // Adds v5 to v7, which makes eight videos and four card rows. The new row goes in at index
        // 3 and pushes Paging down to 4.
        videos.append(makeVideos(3, QStringLiteral("v"), 5));

        QCOMPARE(resets.count(), 0);
        QCOMPARE(inserts.count(), 1);
        QCOMPARE(inserts.at(0).at(1).toInt(), 3);
        QCOMPARE(inserts.at(0).at(2).toInt(), 3);
        // The partly filled row takes the first new card.
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.at(0).at(0).toModelIndex().row(), 2);
        QCOMPARE(cardIds(rows, 2), (QStringList{"v4", "v5"}));
        QCOMPARE(cardIds(rows, 3), (QStringList{"v6", "v7"}));
        QCOMPARE(kinds(rows).last(), QStringLiteral("Paging"));

        // A first page replaces everything.
        videos.reset(makeVideos(1, QStringLiteral("w")));
        QCOMPARE(resets.count(), 1);
        QCOMPARE(kinds(rows), (QStringList{"Cards", "Paging"}));
        QCOMPARE(cardIds(rows, 0), QStringList{"w0"});
    }

    void columnsRegroupCardsInPlace()
    {
        VideoListFake videos;
        videos.reset(makeVideos(7));
        VideoGridRowsModel rows;
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        rows.setSource(&videos);
        rows.setColumns(3);
        // Seven videos make 3 rows at three columns, 4 rows at two with v6 alone in the last, and
        // 1 row at seven.
        QCOMPARE(rows.rowCount(), 3);

        QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
        rows.setColumns(2);
        QCOMPARE(rows.rowCount(), 4);
        QCOMPARE(cardIds(rows, 1), (QStringList{"v2", "v3"}));
        QCOMPARE(cardIds(rows, 3), QStringList{"v6"});
        rows.setColumns(7);
        QCOMPARE(rows.rowCount(), 1);
        QCOMPARE(cardIds(rows, 0).size(), 7);
        // Zero columns are raised to one, so each video gets a row of its own.
        rows.setColumns(0);
        QCOMPARE(rows.columns(), 1);
        QCOMPARE(rows.rowCount(), 7);
        QCOMPARE(resets.count(), 0);
    }

    void rowsKeepTheirOrderAroundTheCards()
    {
        QStandardItemModel rails;
        rails.setItemRoleNames({{Qt::UserRole + 1, "title"}});
        const auto rail = [](const QString &title) {
            // The model takes ownership of the item once it is inserted.
            auto *item = new QStandardItem;
            item->setData(title, Qt::UserRole + 1);
            return item;
        };
        rails.appendRow(rail(QStringLiteral("Breaking news")));
        VideoListFake videos;
        videos.reset(makeVideos(3));
        VideoGridRowsModel rows;
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The setters are called in another order than the rows appear in: the footer is switched
        // on last but stands right after the leading rows. The row order is fixed by the model.
        rows.setSource(&videos);
        rows.setLeading(&rails);
        rows.setColumns(2);
        rows.setShowsPaging(true);
        rows.setShowsHeading(true);
        rows.setShowsFooter(true);
        QCOMPARE(kinds(rows), (QStringList{"Leading", "Footer", "Heading", "Cards", "Cards", "Paging"}));

        rails.appendRow(rail(QStringLiteral("Gaming")));
        QCOMPARE(kinds(rows), (QStringList{"Leading", "Leading", "Footer", "Heading", "Cards", "Cards", "Paging"}));
        QCOMPARE(rows.data(rows.index(1), VideoGridRowsModel::LeadingRole).toMap().value("title").toString(),
                 QStringLiteral("Gaming"));
        // A rail that arrives above the others (continue watching does)
        // moves them down; a card's click names its rail by this index.
        QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
        rails.insertRow(0, rail(QStringLiteral("Continue watching")));
        // The two older rails move from 0 and 1 to 1 and 2. A row insertion alone does not say
        // that their index role changed, so one dataChanged has to cover both.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(changed.first().at(1).toModelIndex().row(), 2);
        QVERIFY(changed.first().at(2).value<QList<int>>().contains(VideoGridRowsModel::LeadingIndexRole));
        QCOMPARE(rows.data(rows.index(2), VideoGridRowsModel::LeadingIndexRole).toInt(), 2);
        QCOMPARE(rows.data(rows.index(2), VideoGridRowsModel::LeadingRole).toMap().value("title").toString(),
                 QStringLiteral("Gaming"));
        changed.clear();
        // Removal shifts them back, so the change starts at row 0 this time.
        rails.removeRow(0);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 0);
        rails.removeRow(0);
        rows.setShowsFooter(false);
        rows.setShowsHeading(false);
        QCOMPARE(kinds(rows), (QStringList{"Leading", "Cards", "Cards", "Paging"}));
        // This index counts videos, not rows: the leading row above does not shift it, and the
        // second card row starts at 2 because the first holds two cards.
        QCOMPARE(rows.data(rows.index(1), VideoGridRowsModel::FirstIndexRole).toInt(), 0);
        QCOMPARE(rows.data(rows.index(2), VideoGridRowsModel::FirstIndexRole).toInt(), 2);
        rows.setShowsPaging(false);
        QCOMPARE(kinds(rows).last(), QStringLiteral("Cards"));
    }


    // The page models' lists mark absence their own way: null texts, an
    // empty thumbnail, -1 for no progress.
    void pageListsReadBackAsTheirVideos()
    {
        YouTubeVideo watched;
        watched.videoId = QStringLiteral("a");
        watched.title = QStringLiteral("A");
        watched.channelName = QStringLiteral("");
        watched.watchedPercent = 35;
        watched.thumbnailURL = QUrl(QStringLiteral("https://i.example.test/a.jpg"));
        YouTubeVideo bare;
        bare.videoId = QStringLiteral("b");
        bare.title = QStringLiteral("B");
        bare.isLive = true;
        YouTubeVideoListModel list;
        list.setVideos({watched, bare});
        VideoGridRowsModel rows;
        rows.setSource(&list);
        rows.setColumns(2);
        // Whole videos are compared, so each field that counts for equality has to survive the way
        // through the list's roles and back.
        QCOMPARE(rows.video(0), watched);
        QCOMPARE(rows.video(1), bare);
        const QVariantList cards = rows.data(rows.index(0), VideoGridRowsModel::CardsRole).toList();
        // The channel name was assigned on the first video and never on the second, and hasChannel
        // must tell the two apart.
        QCOMPARE(cards.at(0).toMap().value("hasChannel").toBool(), true);
        QCOMPARE(cards.at(0).toMap().value("progressLabel").toString(), QStringLiteral("Watched 35%"));
        QCOMPARE(cards.at(1).toMap().value("hasProgress").toBool(), false);
        QCOMPARE(cards.at(1).toMap().value("hasChannel").toBool(), false);
        QCOMPARE(cards.at(1).toMap().value("badgeText").toString(), QStringLiteral("LIVE"));
    }
};

// Runs on a QCoreApplication, so these models have to work without a GUI application.
QTEST_GUILESS_MAIN(TestVideoGridRows)
#include "tst_videogridrows.moc"
// The fake's meta-object code here, where its inline bodies are compiled anyway.
#include "../support/moc_VideoListFake.cpp"
