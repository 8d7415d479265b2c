// The executor over the real music client on a loopback server, answering
// with a recorded songs search.

#include "../api/client/ClientHarness.h"
#include "services/intelligence/CommandExecutor.h"
#include "support/FakeCommandPlayer.h"
#include "support/Fixtures.h"

#include <QTest>

using namespace tamro;
using namespace tamro::test;

class TestCommandExecutorLoopback : public QObject
{
    Q_OBJECT

private slots:
    void playSearchInstallsTheRecordedSongs()
    {
        TAMRO_REAL_FIXTURE_OR_SKIP(page, "newpipe-search-youtubemusicsearchextractor-musicsongs-0.json");
        ClientHarness h;
        h.respond(QStringLiteral("search"), page);
        FakeCommandPlayer player;
        CommandExecutor executor(*h.client, player);
        const CommandExecutor::Outcome outcome = h.run(
            executor.execute(CommandExecutor::Request::playSearch(QStringLiteral("mocromaniac"), QString()), std::nullopt));
        QVERIFY(outcome.shouldDismiss);
        QCOMPARE(player.entries.size(), 20);
        QCOMPARE(player.entries.first().song->videoId, QStringLiteral("HhQGHxWZCd0"));
        QCOMPARE(*outcome.resultMessage, QStringLiteral("Playing \"%1\"").arg(player.entries.first().song->title));
        // In the service's order: the first 20 songs of the parsed page.
        const QList<Song> parsed = h.run(h.client->searchSongs(QStringLiteral("mocromaniac")));
        for (int i = 0; i < 20; ++i)
            QCOMPARE(player.entries[i].song->videoId, parsed[i].videoId);
    }
};

QTEST_GUILESS_MAIN(TestCommandExecutorLoopback)
#include "tst_commandexecutor_loopback.moc"
