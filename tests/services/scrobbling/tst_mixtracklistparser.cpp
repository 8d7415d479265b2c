// The shared tracklist parser over a scripted video client: one fetch per
// video, waiters that leave, superseded and failed parses, the cache, and a
// recorded watch answer.

#include "async/TestSupport.h"
#include "async/WaiterList.h"
#include "models/JsonValue.h"
#include "services/api/video/WatchNextParser.h"
#include "services/api/video/YouTubeClientProtocol.h"
#include "services/scrobbling/MixTracklistParser.h"
#include "support/Fixtures.h"
#include "support/ScriptedVideoClient.h"

#include <QtTest>

#include <deque>
#include <stdexcept>

using namespace tamro;
using tamro::test::mixChapters;
using tamro::test::ScriptedVideoClient;

namespace {

// Leaves the end empty, so an entry's end can come only from the start of the next chapter.
YouTubeChapter chapter(double start, const QString &title)
{
    return YouTubeChapter{{}, title, start, {}, {}, {}};
}

// Places the chapters 300 seconds apart, so their starts rise and the order of the titles is kept.
WatchNextData withChapters(const QStringList &titles)
{
    WatchNextData data;
    for (qsizetype i = 0; i < titles.size(); ++i)
        data.chapters.append(chapter(i * 300.0, titles.at(i)));
    return data;
}

using Answer = std::optional<MixTracklist>;

// Spins the event loop until nothing is pending any more.
void settle()
{
    // The number of passes is fixed, since work done in one pass may post events for the next. A
    // fetch held at the client's gate stays held.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

// The tests script one answer per fetch, start callers with spawn and let settle bring them to the
// fetch, which waits at the gate until resumeAll. That pause is where waiters are cancelled or
// counted. The parser is given a pointer to the client, so the client is declared first and is
// destroyed last.
class TestMixTracklistParser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void twoCallersShareOneFetch()
    {
        ScriptedVideoClient client;
        client.answers.push_back({mixChapters()});
        MixTracklistParser parser(&client);
        const auto a = spawn(parser.parseTracklist(QStringLiteral("v")));
        const auto b = spawn(parser.parseTracklist(QStringLiteral("v")));
        // Both callers must be waiting before the fetch is let go, or the second could be served
        // from the cache and the test would not show sharing.
        settle();
        QCOMPARE(client.fetches, 1);
        client.gate.resumeAll();
        const Answer first = waitFor(a);
        QVERIFY(first);
        QCOMPARE(first->entries().size(), 3);
        QCOMPARE(waitFor(b), first); // the same entry ids
        QCOMPARE(parser.cache().value(QStringLiteral("v")).tracklist, first);
        // From the cache, without a fetch.
        QCOMPARE(runSync(parser.parseTracklist(QStringLiteral("v"))), first);
        QCOMPARE(client.fetches, 1);
    }

    void cancelledWaiterLeavesTheOthers()
    {
        ScriptedVideoClient client;
        client.answers.push_back({mixChapters()});
        MixTracklistParser parser(&client);
        const auto a = spawn(parser.parseTracklist(QStringLiteral("v")));
        const auto b = spawn(parser.parseTracklist(QStringLiteral("v")));
        settle();
        a.cancel();
        // A is answered before the fetch ends.
        QCOMPARE(waitFor(a), Answer());
        // B is still waiting, so A's leaving must not stop the fetch they share.
        QCOMPARE(client.cancelledFetches, 0);
        client.gate.resumeAll();
        QVERIFY(waitFor(b));
        QVERIFY(parser.cache().contains(QStringLiteral("v")));
    }

    void lastWaiterCancelledAbandonsTheFetch()
    {
        ScriptedVideoClient client;
        client.answers.push_back({mixChapters()});
        client.answers.push_back({mixChapters()});
        MixTracklistParser parser(&client);
        const auto a = spawn(parser.parseTracklist(QStringLiteral("v")));
        settle();
        a.cancel();
        QCOMPARE(waitFor(a), Answer());
        // No one is waiting any more, so the fetch itself is cancelled.
        QCOMPARE(client.cancelledFetches, 1);
        // The gate is opened even so, to show that a fetch ending late does not write to the
        // cache.
        client.gate.resumeAll();
        settle();
        QVERIFY(parser.cache().isEmpty());
        // The next request fetches again.
        const auto again = spawn(parser.parseTracklist(QStringLiteral("v")));
        settle();
        QCOMPARE(client.fetches, 2);
        client.gate.resumeAll();
        QVERIFY(waitFor(again));
    }

    void replacedParseIsIgnored()
    {
        ScriptedVideoClient client;
        client.answers.push_back({mixChapters()});   // the abandoned parse
        client.answers.push_back({WatchNextData{}}); // its replacement: no tracklist
        // The abandoned parse would give a tracklist and its replacement gives none. If the late
        // answer were used by mistake, both the result and the cache would show it.
        MixTracklistParser parser(&client);
        const auto a = spawn(parser.parseTracklist(QStringLiteral("v")));
        settle();
        a.cancel();
        QCOMPARE(waitFor(a), Answer());
        const auto c = spawn(parser.parseTracklist(QStringLiteral("v")));
        settle();
        QCOMPARE(client.fetches, 2);
        // Both fetches end; only the replacement's answer counts.
        client.gate.resumeAll();
        QCOMPARE(waitFor(c), Answer());
        settle();
        // For a missing key value also returns a default entry, so this line alone cannot tell a
        // cached "no tracklist" from nothing cached. The contains check after it does.
        QCOMPARE(parser.cache().value(QStringLiteral("v")), MixTracklistParser::CacheEntry{});
        QVERIFY(parser.cache().contains(QStringLiteral("v")));
    }

    void failureIsNotCached()
    {
        ScriptedVideoClient client;
        // The second field makes this fetch fail.
        client.answers.push_back({{}, true});
        client.answers.push_back({mixChapters()});
        MixTracklistParser parser(&client);
        const auto a = spawn(parser.parseTracklist(QStringLiteral("v")));
        const auto b = spawn(parser.parseTracklist(QStringLiteral("v")));
        settle();
        client.gate.resumeAll();
        // Both waiters get an empty answer and no exception.
        QCOMPARE(waitFor(a), Answer());
        QCOMPARE(waitFor(b), Answer());
        // A failure leaves no entry, unlike a parse that worked and found no tracklist. That is
        // why the retry below fetches again and can succeed.
        QVERIFY(parser.cache().isEmpty());
        const auto retry = spawn(parser.parseTracklist(QStringLiteral("v")));
        settle();
        client.gate.resumeAll();
        QVERIFY(waitFor(retry));
        QCOMPARE(client.fetches, 2);
    }

    void alreadyCancelledCallerFetchesNothing()
    {
        ScriptedVideoClient client;
        MixTracklistParser parser(&client);
        const auto task = spawn([&parser]() -> Task<Answer> {
            // The task cancels itself before it calls the parser, so the call starts out
            // cancelled. No answer is scripted, because no fetch may happen.
            TaskContext::current()->cancel();
            Answer answer = co_await parser.parseTracklist(QStringLiteral("v"));
            co_return answer;
        });
        QCOMPARE(waitFor(task), Answer());
        QCOMPARE(client.fetches, 0);
    }

    void sources_data()
    {
        QTest::addColumn<QStringList>("chapters");
        QTest::addColumn<QString>("description");
        // An empty source stands for no tracklist.
        QTest::addColumn<QString>("source");
        const QString described = QStringLiteral("00:00 D - 1\n03:00 E - 2\n06:00 F - 3");
        QTest::newRow("chapters win") << QStringList{QStringLiteral("A - 1"), QStringLiteral("B - 2"), QStringLiteral("C - 3")}
                                      << described << "chapters";
        // These chapters name no artists and give no mix, so the parser falls back to the
        // description.
        QTest::newRow("generic chapters, description read")
            << QStringList{QStringLiteral("Intro"), QStringLiteral("Main"), QStringLiteral("Outro")} << described
            << "description";
        QTest::newRow("neither") << QStringList{QStringLiteral("Intro"), QStringLiteral("Main"), QStringLiteral("Outro")}
                                 << QStringLiteral("Just prose") << "";
    }
    void sources()
    {
        QFETCH(QStringList, chapters);
        QFETCH(QString, description);
        QFETCH(QString, source);
        ScriptedVideoClient client;
        WatchNextData data = withChapters(chapters);
        data.descriptionText = description;
        client.answers.push_back({data});
        MixTracklistParser parser(&client);
        const auto task = spawn(parser.parseTracklist(QStringLiteral("v")));
        settle();
        client.gate.resumeAll();
        const Answer answer = waitFor(task);
        // Without an answer this gives a null string, which compares equal to the empty one in the
        // table.
        QCOMPARE(answer ? sourceRawValue(answer->source()) : QString(), source);
        // Holds for the row without a tracklist too: a successful fetch is cached whatever it
        // finds.
        QVERIFY(parser.cache().contains(QStringLiteral("v")));
        QCOMPARE(parser.cache().value(QStringLiteral("v")).tracklist, answer);
    }

    void recordedWatchAnswerHasNoTracklist()
    {
        TAMRO_REAL_FIXTURE_OR_SKIP(bytes, QStringLiteral("newpipe-stream-youtubestreamextractordefault-descriptionunboxing-8.json"));
        const JsonDocument document = JsonDocument::parse(bytes);
        ScriptedVideoClient client;
        client.answers.push_back({WatchNextParser::parse(document.root())});
        // Shows that the recording does have chapters, so the empty answer below comes from
        // turning them down and not from a failed read. It has to be checked before the fetch
        // takes the answer.
        QVERIFY(!client.answers.front().data.chapters.isEmpty());
        MixTracklistParser parser(&client);
        const auto task = spawn(parser.parseTracklist(QStringLiteral("cV5TjZCJkuA")));
        settle();
        client.gate.resumeAll();
        QCOMPARE(waitFor(task), Answer());
        // Checked ahead of the value, since a default entry would also be returned for a key that
        // is not there.
        QVERIFY(parser.cache().contains(QStringLiteral("cV5TjZCJkuA")));
        QCOMPARE(parser.cache().value(QStringLiteral("cV5TjZCJkuA")), MixTracklistParser::CacheEntry{});
    }
};

QTEST_GUILESS_MAIN(TestMixTracklistParser)
#include "tst_mixtracklistparser.moc"
