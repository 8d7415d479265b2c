// The Shorts pager's wheel gestures: one page per gesture, by scroll phase
// where the device reports one, else by a 150 ms quiet gap.

#include "YouTubeShortsPager.h"

#include <QTest>

using namespace tamro;

class TestYouTubeShortsPager : public QObject
{
    Q_OBJECT

private slots:
    void wheelGestures_data()
    {
        // Each event: delta, phase, time (ms); `steps` the pages moved by each.
        QTest::addColumn<QList<QList<double>>>("events");
        QTest::addColumn<QList<int>>("steps");
        const double none = Qt::NoScrollPhase, begin = Qt::ScrollBegin, update = Qt::ScrollUpdate,
                     end = Qt::ScrollEnd, momentum = Qt::ScrollMomentum;
        QTest::newRow("a burst of wheel clicks")
            << QList<QList<double>>{{-120, none, 0}, {-120, none, 40}, {-120, none, 80}, {-120, none, 120}}
            << QList<int>{1, 0, 0, 0};
        QTest::newRow("a quiet gap starts the next")
            << QList<QList<double>>{{-120, none, 0}, {-120, none, 100}, {-120, none, 251}, {120, none, 500}}
            << QList<int>{1, 0, 1, -1};
        QTest::newRow("a touchpad swipe with momentum")
            << QList<QList<double>>{{0, begin, 0}, {-4, update, 10}, {-30, update, 20}, {0, end, 30},
                                    {-20, momentum, 40}, {-5, momentum, 400}}
            << QList<int>{0, 1, 0, 0, 0, 0};
        QTest::newRow("two swipes")
            << QList<QList<double>>{{0, begin, 0}, {8, update, 10}, {0, end, 20}, {0, begin, 30}, {9, update, 40}}
            << QList<int>{0, -1, 0, 0, -1};
    }

    void wheelGestures()
    {
        QFETCH(QList<QList<double>>, events);
        QFETCH(QList<int>, steps);
        YouTubeShortsPager pager;
        QList<int> taken;
        for (const QList<double> &event : events)
            taken.append(pager.wheelStep(event[0], int(event[1]), event[2]));
        QCOMPARE(taken, steps);
    }
};

QTEST_GUILESS_MAIN(TestYouTubeShortsPager)
#include "tst_youtubeshortspager.moc"
