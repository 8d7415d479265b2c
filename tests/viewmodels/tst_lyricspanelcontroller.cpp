#include "LyricsPanelFakes.h"

#include "async/TestSupport.h"
#include "services/settings/SettingsManager.h"
#include "support/LogCapture.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace tamro;
using namespace tamro::test;

using State = LyricsPanelController::ContentState;

namespace {

LyricResult syncedOf(std::initializer_list<qint64> times)
{
    SyncedLyrics lyrics{{}, QStringLiteral("YTMusic")};
    for (const qint64 time : times) {
        SyncedLyricLine line;
        line.id = QUuid::createUuid();
        line.timeInMs = time;
        line.text = QStringLiteral("at %1").arg(time);
        lyrics.lines.append(line);
    }
    return LyricResult::fromSynced(lyrics);
}

void settle()
{
    for (int i = 0; i < 6; ++i)
        QCoreApplication::processEvents();
}

} // namespace

class LyricsPanelControllerTest : public QObject
{
    Q_OBJECT

private slots:
    void contentStates()
    {
        LyricsPanelRig rig;
        LyricsPanelController panel(rig.services(), false);
        QCOMPARE(panel.contentState(), State::NoTrack);
        // No track wins even while the service loads.
        rig.music->hold = true;
        const TaskHandle<void> lookup = spawn(rig.service->fetchLyrics(LyricsSearchInfo{}));
        settle();
        QVERIFY(rig.service->isLoading());
        QCOMPARE(panel.contentState(), State::NoTrack);
        rig.player.play(lyricsSong(QStringLiteral("a")));
        QCOMPARE(panel.contentState(), State::Loading);
        settle();
        QCOMPARE(rig.music->held(), 2);
        rig.music->release();
        waitFor(lookup);
        waitFor(*panel.lastTask());
        QCOMPARE(panel.contentState(), State::NoLyrics);
        rig.service->fallbackToPlainLyrics(Lyrics{QStringLiteral("p")}, QStringLiteral("a"));
        QCOMPARE(panel.contentState(), State::Plain);
        QVERIFY(!panel.hasSource());
    }

    void loadShowsLoadingThenSynced()
    {
        LyricsPanelRig rig;
        rig.music->answer = syncedOf({0, 1000});
        rig.music->hold = true;
        rig.player.track = lyricsSong(QStringLiteral("a"));
        LyricsPanelController panel(rig.services(), false);
        panel.appeared();
        settle();
        QCOMPARE(panel.contentState(), State::Loading);
        QCOMPARE(rig.music->queries.size(), 1);
        QCOMPARE(rig.music->queries.first().title, QStringLiteral("Title a"));
        QCOMPARE(rig.music->queries.first().duration, 200.0);
        rig.player.index = 4;
        rig.player.time = 99;
        rig.log.clear();
        rig.music->release();
        waitFor(*panel.lastTask());
        QCOMPARE(panel.contentState(), State::Synced);
        QCOMPARE(panel.lines().size(), 2);
        // The line and time are cleared before the poll starts afresh.
        QCOMPARE(rig.log, (QStringList{"index=none", "time=none", "start 2"}));
        QVERIFY(rig.client.plainCalls.isEmpty());
    }

    void fallbackPaths_data()
    {
        QTest::addColumn<QString>("plainText");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<State>("state");
        QTest::newRow("plain text") << "words" << false << State::Plain;
        QTest::newRow("empty text") << "" << false << State::NoLyrics;
        QTest::newRow("failure") << "" << true << State::NoLyrics;
    }

    void fallbackPaths()
    {
        QFETCH(QString, plainText);
        QFETCH(bool, fails);
        QFETCH(State, state);
        LyricsPanelRig rig;
        rig.client.holdPlain = true;
        rig.client.plain.insert(QStringLiteral("a"), Lyrics{plainText, QStringLiteral("Src")});
        if (fails)
            rig.client.plainFails.insert(QStringLiteral("a"));
        rig.player.track = lyricsSong(QStringLiteral("a"));
        LyricsPanelController panel(rig.services(), true);
        LogCapture logs;
        panel.appeared();
        QTRY_COMPARE(rig.client.heldPlain(), 1);
        QCOMPARE(panel.contentState(), State::Loading);
        QVERIFY(panel.isLoadingFallback());
        rig.client.releasePlain();
        waitFor(*panel.lastTask());
        QVERIFY(!panel.isLoadingFallback());
        QCOMPARE(panel.contentState(), state);
        QCOMPARE(logs.contains(QStringLiteral("Failed to load plain lyrics fallback")), fails);
        if (state == State::Plain) {
            QCOMPARE(panel.plainText(), plainText);
            QCOMPARE(panel.sourceText(), QStringLiteral("Src"));
        }
    }

    void trackChangeDropsStaleWork()
    {
        LyricsPanelRig rig;
        rig.client.holdPlain = true;
        rig.client.plain.insert(QStringLiteral("a"), Lyrics{QStringLiteral("A words")});
        rig.client.plain.insert(QStringLiteral("b"), Lyrics{QStringLiteral("B words")});
        rig.music->holdIds = {QStringLiteral("b")};
        rig.player.track = lyricsSong(QStringLiteral("a"));
        LyricsPanelController panel(rig.services(), false);
        panel.appeared();
        QTRY_COMPARE(rig.client.heldPlain(), 1);
        const TaskHandle<void> first = *panel.lastTask();
        // B starts while A's fallback is out; B's lookup is held.
        rig.player.play(lyricsSong(QStringLiteral("b")));
        settle();
        QVERIFY(!panel.isLoadingFallback());
        QCOMPARE(panel.contentState(), State::Loading);
        rig.client.releasePlain();
        waitFor(first);
        // A's fallback publishes nothing and leaves B's state alone.
        QCOMPARE(rig.service->currentLyrics(), LyricResult::unavailable());
        QCOMPARE(panel.contentState(), State::Loading);
        rig.music->release();
        QTRY_COMPARE(rig.client.heldPlain(), 1);
        QVERIFY(panel.isLoadingFallback());
        rig.client.releasePlain();
        waitFor(*panel.lastTask());
        QCOMPARE(panel.plainText(), QStringLiteral("B words"));
        QCOMPARE(rig.client.plainCalls, (QStringList{"a", "b"}));
    }

    void trackChangeDuringLookupSkipsFallback()
    {
        LyricsPanelRig rig;
        rig.music->holdIds = {QStringLiteral("a")};
        rig.client.plain.insert(QStringLiteral("b"), Lyrics{QStringLiteral("B words")});
        rig.player.track = lyricsSong(QStringLiteral("a"));
        LyricsPanelController panel(rig.services(), false);
        panel.appeared();
        settle();
        const TaskHandle<void> first = *panel.lastTask();
        rig.player.play(lyricsSong(QStringLiteral("b")));
        waitFor(*panel.lastTask());
        rig.music->release();
        waitFor(first);
        QCOMPARE(rig.client.plainCalls, QStringList{"b"});
        QCOMPARE(panel.plainText(), QStringLiteral("B words"));
    }

    void sameIdBackDoesNotReload()
    {
        LyricsPanelRig rig;
        rig.music->answer = syncedOf({0});
        rig.player.track = lyricsSong(QStringLiteral("a"));
        LyricsPanelController panel(rig.services(), false);
        panel.appeared();
        waitFor(*panel.lastTask());
        rig.player.play(std::nullopt);
        QCOMPARE(panel.contentState(), State::NoTrack);
        rig.player.play(lyricsSong(QStringLiteral("a")));
        settle();
        QCOMPARE(rig.music->queries.size(), 1);
        QCOMPARE(panel.contentState(), State::Synced);
    }

    void syncedLyricsSwitchedOff()
    {
        QTemporaryDir dir;
        QSettings defaults(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
        SettingsManager settings(defaults);
        settings.setSyncedLyricsEnabled(false);
        LyricsPanelRig rig(&settings);
        rig.client.plain.insert(QStringLiteral("a"), Lyrics{QStringLiteral("plain only")});
        rig.player.track = lyricsSong(QStringLiteral("a"));
        LyricsPanelController panel(rig.services(&settings), false);
        panel.appeared();
        waitFor(*panel.lastTask());
        QVERIFY(rig.music->queries.isEmpty());
        QVERIFY(rig.lrclib->queries.isEmpty());
        QCOMPARE(panel.plainText(), QStringLiteral("plain only"));
    }

    void pollIsHeldPerPanel()
    {
        LyricsPanelRig rig;
        rig.music->answer = syncedOf({0, 500});
        rig.player.track = lyricsSong(QStringLiteral("a"));
        auto main = std::make_unique<LyricsPanelController>(rig.services(), false);
        auto mini = std::make_unique<LyricsPanelController>(rig.services(), true);
        main->appeared();
        waitFor(*main->lastTask());
        mini->appeared();
        waitFor(*mini->lastTask());
        QCOMPARE(rig.poll.holderCount(), 2);
        rig.log.clear();
        main.reset();
        QVERIFY(!rig.log.contains(QStringLiteral("stop")));
        mini->disappeared();
        mini->disappeared();
        mini.reset();
        QCOMPARE(rig.log.count(QStringLiteral("stop")), 1);
    }

    void plainAfterSyncedStopsThePoll()
    {
        LyricsPanelRig rig;
        rig.music->answers.insert(QStringLiteral("a"), syncedOf({0}));
        rig.lrclib->answers.insert(QStringLiteral("b"), LyricResult::fromPlain(Lyrics{QStringLiteral("p")}));
        rig.player.track = lyricsSong(QStringLiteral("a"));
        LyricsPanelController panel(rig.services(), false);
        panel.appeared();
        waitFor(*panel.lastTask());
        rig.log.clear();
        rig.player.play(lyricsSong(QStringLiteral("b")));
        waitFor(*panel.lastTask());
        QCOMPARE(rig.log, (QStringList{"stop", "index=none", "time=none"}));
    }

    void seeking()
    {
        LyricsPanelRig rig;
        rig.music->answer = syncedOf({0, 750});
        rig.player.track = lyricsSong(QStringLiteral("a"));
        LyricsPanelController panel(rig.services(), false);
        panel.appeared();
        waitFor(*panel.lastTask());
        rig.player.ad = true;
        panel.seekToLine(1);
        waitFor(*panel.lastTask());
        QVERIFY(rig.player.seeks.isEmpty());
        rig.player.ad = false;
        panel.seekToLine(1);
        waitFor(*panel.lastTask());
        QCOMPARE(rig.player.seeks, QList<double>{0.75});
    }

    void lineStatuses_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<qint64>("time");
        QTest::addColumn<QVariantList>("statuses");
        const int p = int(LyricsPanelController::LineStatus::Previous);
        const int c = int(LyricsPanelController::LineStatus::Current);
        const int u = int(LyricsPanelController::LineStatus::Upcoming);
        QTest::newRow("by index") << 1 << qint64(-5) << QVariantList{p, c, u};
        QTest::newRow("gap: by time, equal start is previous") << -1 << qint64(1000) << QVariantList{p, p, u};
        QTest::newRow("index out of range falls back to time") << 7 << qint64(0) << QVariantList{p, u, u};
        QTest::newRow("no index, no time") << -2 << qint64(-2) << QVariantList{u, u, u};
    }

    void lineStatuses()
    {
        QFETCH(int, index);
        QFETCH(qint64, time);
        QFETCH(QVariantList, statuses);
        LyricsPanelRig rig;
        rig.music->answer = syncedOf({0, 1000, 2000});
        rig.player.track = lyricsSong(QStringLiteral("a"));
        LyricsPanelController panel(rig.services(), false);
        panel.appeared();
        waitFor(*panel.lastTask());
        rig.player.report(index == -2 ? std::nullopt : std::optional<int>(index),
                          time == -2 ? std::nullopt : std::optional<qint64>(time));
        QCOMPARE(panel.lineStatuses(), statuses);
    }
};

QTEST_GUILESS_MAIN(LyricsPanelControllerTest)
#include "tst_lyricspanelcontroller.moc"
