/*
 * Drives LyricsPanelController through a rig of fakes and checks which state it shows, what it
 * requests and what it drops when the track changes. Nearly all tests follow one path: set the
 * fakes' answers, give the player a track, call appeared(), wait on lastTask(), then read the
 * panel. The explanation tests go on to toggleExplanation() and explanationTask(), because an
 * explanation needs lyrics that have already loaded. Holding an answer back in a fake and
 * releasing it later is how the in-between states become visible. Each test builds its own rig, so
 * the tests share no state.
 */
#include "LyricsPanelFakes.h"

#include "services/lyrics/LyricsProviders.h"

#include "async/TestSupport.h"
#include "platform/ai/GenerationError.h"
#include "services/settings/SettingsManager.h"
#include "support/FixtureServer.h"
#include "support/LogCapture.h"
#include "support/ModelServerFixture.h"
#include "platform/ai/LoopbackLanguageModelBackend.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tamro;
using namespace tamro::test;

using State = LyricsPanelController::ContentState;

namespace {

// Builds a synced answer with one line per start time, in the given order and in milliseconds. The
// text repeats the time, so {0, 750} gives the lines "at 0" and "at 750". Line ids are random, so
// two calls with the same times still give lines with different ids.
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

// An intro line first, a romanized line, an empty gap.
LyricResult songLines()
{
    // Same source name as in syncedOf. The texts alone decide how many lines there are, and empty
    // texts stay as lines of their own, which the expected prompts depend on.
    SyncedLyrics lyrics{{}, QStringLiteral("YTMusic")};
    const QStringList texts{QString(), QStringLiteral("君の名前"), QString(), QStringLiteral("Last line")};
    qint64 time = 0;
    for (const QString &text : texts) {
        SyncedLyricLine line;
        line.id = QUuid::createUuid();
        // Adds before it assigns, so the four lines start at 1000, 2000, 3000 and 4000 ms and none
        // starts at 0.
        line.timeInMs = time += 1000;
        line.text = text;
        // Only this line gets a romanization. The prompt tests use it to show that the romanized
        // form is left out of what is sent to the model.
        if (text == u"君の名前")
            line.romanizedText = QStringLiteral("kimi no namae");
        lyrics.lines.append(line);
    }
    return LyricResult::fromSynced(lyrics);
}

// The double quotes inside the title and the two artists are there for the prompt tests: the
// quotes must go through unescaped, and the names must be joined with a comma and a space.
Song artistSong(const QString &videoId)
{
    Song song = lyricsSong(videoId);
    song.title = QStringLiteral("Night \"Song\"");
    song.artists = {Artist{QStringLiteral("UC1"), QStringLiteral("Ann")}, Artist{QStringLiteral("UC2"), QStringLiteral("Bo")}};
    return song;
}

// A full answer with all three fields. The mood has mixed case on purpose: the stored summary
// keeps it as written, while the panel shows it capitalized.
const QByteArray completeSummary =
    R"({"themes":["love","distance"],"mood":"BITTER sweet","explanation":"A song about missing someone."})";

// Runs what is already queued without waiting for a condition. It suits checks made while an
// answer is held back, where there is no finished task to wait on. Several rounds are needed
// because one handled event can queue the next.
void settle()
{
    for (int i = 0; i < 6; ++i)
        QCoreApplication::processEvents();
}

} // namespace

// Each private slot is run by Qt Test as a test of its own, and a slot whose name ends in _data
// fills the table for the test of the same name. In every test the panel is declared after the
// rig, so it is destroyed first, while the services it was given still exist.
class LyricsPanelControllerTest : public QObject
{
    Q_OBJECT

private slots:
    void contentStates()
    {
        // With no track and no lookup the panel must already report a definite state, before
        // anything is loaded.
        LyricsPanelRig rig;
        LyricsPanelController panel(rig.services(), false);
        panel.appeared();
        QCOMPARE(panel.contentState(), State::NoTrack);
        // No track wins even while the service loads.
        rig.music->hold = true;
        // Starts a lookup on the shared service directly, not through the panel. That makes the
        // service busy while the player still has no track.
        const TaskHandle<void> lookup = spawn(rig.service->fetchLyrics(LyricsSearchInfo{}));
        settle();
        QVERIFY(rig.service->isLoading());
        QCOMPARE(panel.contentState(), State::NoTrack);
        rig.player.play(lyricsSong(QStringLiteral("a")));
        QCOMPARE(panel.contentState(), State::Loading);
        settle();
        // Two lookups are out by now: the one started by hand above and the one the panel began
        // when track "a" started. A single release answers both.
        QCOMPARE(rig.music->held(), 2);
        rig.music->release();
        waitFor(lookup);
        waitFor(*panel.lastTask());
        QCOMPARE(panel.contentState(), State::NoLyrics);
        // Plain text put into the service from outside the panel must show up too. These lyrics
        // carry no source name, so the panel must not claim one.
        rig.service->fallbackToPlainLyrics(Lyrics{QStringLiteral("p")}, QStringLiteral("a"));
        QCOMPARE(panel.contentState(), State::Plain);
        QVERIFY(!panel.hasSource());
    }

    // A panel not on screen (the mini player's while it shows no lyrics)
    // sends nothing to the lyrics sources when the track changes; shown, it
    // looks the playing track up.
    void lookupsOnlyWhileOnScreen()
    {
        // Uses the real provider against a local server instead of the fake, so what is counted is
        // the requests that really go out.
        test::FixtureServer server;
        QVERIFY(server.listen());
        // An empty result list means that no lyrics are found. The test only cares whether and
        // when the search is made.
        server.setResponse(QStringLiteral("/api/search"), test::FixtureResponse::json("[]"));
        LRCLibProvider::Options options;
        options.origin = server.baseUrl();
        std::vector<std::unique_ptr<LyricsProvider>> providers;
        providers.push_back(std::make_unique<LRCLibProvider>(options));
        LyricsPanelRig rig;
        rig.service = std::make_unique<SyncedLyricsService>(std::move(providers), nullptr, RomanizationBackends{});
        LyricsPanelController panel(rig.services(), false);
        // Counts from the start of the test and is never reset, so the expected values below add
        // up: 0 while hidden, 1 after appearing, 2 after the next track.
        const auto searches = [&server] { return server.requestsTo(QStringLiteral("/api/search")).size(); };

        rig.player.play(lyricsSong(QStringLiteral("a")));
        rig.player.play(lyricsSong(QStringLiteral("b")));
        // There is nothing to wait for when no request is expected, so a fixed pause gives an
        // unwanted one time to arrive before the count is read.
        QTest::qWait(100);
        QCOMPARE(searches(), 0);
        QVERIFY(!panel.lastTask());

        panel.appeared();
        QTRY_COMPARE(searches(), 1);
        // The single search must be for "b", the track playing when the panel appeared. Track "a",
        // skipped while the panel was hidden, is never looked up.
        QVERIFY(server.requestsTo(QStringLiteral("/api/search")).first().query.toString(QUrl::FullyDecoded).contains(
            QStringLiteral("Title b")));
        waitFor(*panel.lastTask());
        rig.player.play(lyricsSong(QStringLiteral("c")));
        QTRY_COMPARE(searches(), 2);
        waitFor(*panel.lastTask());

        // Hiding must have the same effect as never having been shown: the change to "d" leaves
        // the count at 2.
        panel.disappeared();
        rig.player.play(lyricsSong(QStringLiteral("d")));
        QTest::qWait(100);
        QCOMPARE(searches(), 2);
    }

    void loadShowsLoadingThenSynced()
    {
        LyricsPanelRig rig;
        rig.music->answer = syncedOf({0, 1000});
        rig.music->hold = true;
        // Assigned to the field rather than played, and before the panel exists, so appeared()
        // itself has to pick up the track without being told of a change.
        rig.player.track = lyricsSong(QStringLiteral("a"));
        LyricsPanelController panel(rig.services(), false);
        panel.appeared();
        settle();
        QCOMPARE(panel.contentState(), State::Loading);
        QCOMPARE(rig.music->queries.size(), 1);
        QCOMPARE(rig.music->queries.first().title, QStringLiteral("Title a"));
        QCOMPARE(rig.music->queries.first().duration, 200.0);
        // Leaves a line and time behind as if from an earlier song. The log is cleared after this,
        // so it records only what the arriving lyrics cause.
        rig.player.index = 4;
        rig.player.time = 99;
        rig.log.clear();
        rig.music->release();
        waitFor(*panel.lastTask());
        QCOMPARE(panel.contentState(), State::Synced);
        QCOMPARE(panel.lines().size(), 2);
        // The line and time are cleared before the poll starts afresh.
        QCOMPARE(rig.log, (QStringList{"index=none", "time=none", "start 2"}));
        // Synced lyrics were found, so the plain text fallback must not have been asked for at
        // all.
        QVERIFY(rig.client.plainCalls.isEmpty());
    }

    // The rows differ in what the fallback brings back. Empty text counts as no lyrics, the same
    // as a failed request, but only the failure may write to the log.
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
        // Holds the fallback's answer so that the loading state can be observed before the outcome
        // is known.
        rig.client.holdPlain = true;
        rig.client.plain.insert(QStringLiteral("a"), Lyrics{plainText, QStringLiteral("Src")});
        if (fails)
            rig.client.plainFails.insert(QStringLiteral("a"));
        rig.player.track = lyricsSong(QStringLiteral("a"));
        LyricsPanelController panel(rig.services(), true);
        // Must exist before appeared(), since the failure is logged while the load runs.
        LogCapture logs;
        panel.appeared();
        QTRY_COMPARE(rig.client.heldPlain(), 1);
        QCOMPARE(panel.contentState(), State::Loading);
        // The overall state is the same during the lookup and the fallback. This flag is what
        // tells the second stage apart from the first.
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
        // Holds only the lookup for "b". The one for "a" ends at once without lyrics, which sends
        // "a" on to its fallback.
        rig.music->holdIds = {QStringLiteral("b")};
        rig.player.track = lyricsSong(QStringLiteral("a"));
        LyricsPanelController panel(rig.services(), false);
        panel.appeared();
        QTRY_COMPARE(rig.client.heldPlain(), 1);
        // Keeps a handle to the first load, because lastTask() refers to the newer load once the
        // track changes.
        const TaskHandle<void> first = *panel.lastTask();
        // B starts while A's fallback is out; B's lookup is held.
        rig.player.play(lyricsSong(QStringLiteral("b")));
        settle();
        QVERIFY(!panel.isLoadingFallback());
        QCOMPARE(panel.contentState(), State::Loading);
        rig.client.releasePlain();
        // The overtaken load still runs to its end, so it can be waited for. The checks that
        // follow are only meaningful once it has finished.
        waitFor(first);
        // A's fallback publishes nothing and leaves B's state alone.
        QCOMPARE(rig.service->currentLyrics(), LyricResult::unavailable());
        QCOMPARE(panel.contentState(), State::Loading);
        rig.music->release();
        // The request for "a" was released above, so the one held now is the fallback for "b".
        QTRY_COMPARE(rig.client.heldPlain(), 1);
        QVERIFY(panel.isLoadingFallback());
        rig.client.releasePlain();
        waitFor(*panel.lastTask());
        QCOMPARE(panel.plainText(), QStringLiteral("B words"));
        // One fallback per track, in order. The dropped load for "a" did not lead to a second
        // request for either of them.
        QCOMPARE(rig.client.plainCalls, (QStringList{"a", "b"}));
    }

    // Here the change comes one stage earlier than in trackChangeDropsStaleWork: the lookup for
    // "a" is still out, so its fallback must never start.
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
        // Lets "b" finish completely before the old lookup is released, so a late answer for "a"
        // has a finished result it could wrongly overwrite.
        waitFor(*panel.lastTask());
        rig.music->release();
        waitFor(first);
        // Only "b" appears here. After its lookup returned, the load for "a" had to notice that it
        // was out of date before asking for plain text.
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
        // Playback stops, so the panel shows no track, yet the lyrics loaded for "a" have to be
        // kept for its return.
        rig.player.play(std::nullopt);
        QCOMPARE(panel.contentState(), State::NoTrack);
        rig.player.play(lyricsSong(QStringLiteral("a")));
        settle();
        // Still one query: the track that came back has the same id as the one last loaded, so the
        // synced lyrics show again without a new lookup.
        QCOMPARE(rig.music->queries.size(), 1);
        QCOMPARE(panel.contentState(), State::Synced);
    }

    void syncedLyricsSwitchedOff()
    {
        // The settings live in a temporary file, so the test neither reads nor changes the user's
        // own. The directory is declared first and so outlives the settings that write into it.
        QTemporaryDir dir;
        QSettings defaults(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
        SettingsManager settings(defaults);
        settings.setSyncedLyricsEnabled(false);
        // The same settings object goes to the rig and to the panel's services, so both see the
        // switch turned off.
        LyricsPanelRig rig(&settings);
        rig.client.plain.insert(QStringLiteral("a"), Lyrics{QStringLiteral("plain only")});
        rig.player.track = lyricsSong(QStringLiteral("a"));
        LyricsPanelController panel(rig.services(&settings), false);
        panel.appeared();
        waitFor(*panel.lastTask());
        // With synced lyrics off, neither lookup source may be queried. The panel goes straight to
        // the plain text.
        QVERIFY(rig.music->queries.isEmpty());
        QVERIFY(rig.lrclib->queries.isEmpty());
        QCOMPARE(panel.plainText(), QStringLiteral("plain only"));
    }

    void pollIsHeldPerPanel()
    {
        LyricsPanelRig rig;
        rig.music->answer = syncedOf({0, 500});
        rig.player.track = lyricsSong(QStringLiteral("a"));
        // Two panels share one rig and therefore one poll. Both are on the heap so that each can
        // be destroyed at a chosen moment.
        auto main = std::make_unique<LyricsPanelController>(rig.services(), false);
        auto mini = std::make_unique<LyricsPanelController>(rig.services(), true);
        main->appeared();
        waitFor(*main->lastTask());
        mini->appeared();
        waitFor(*mini->lastTask());
        QCOMPARE(rig.poll.holderCount(), 2);
        rig.log.clear();
        main.reset();
        // The mini panel still holds the poll, so destroying the main one must not stop it.
        // Otherwise the remaining panel would no longer follow the song.
        QVERIFY(!rig.log.contains(QStringLiteral("stop")));
        mini->disappeared();
        // Hiding twice and then destroying the panel must give up its hold once only, which is why
        // exactly one stop is expected below.
        mini->disappeared();
        mini.reset();
        QCOMPARE(rig.log.count(QStringLiteral("stop")), 1);
    }

    void plainAfterSyncedStopsThePoll()
    {
        LyricsPanelRig rig;
        // Answers are set per track id here, so "a" gets synced lyrics and "b" gets none from this
        // source.
        rig.music->answers.insert(QStringLiteral("a"), syncedOf({0}));
        // The plain text for "b" comes as a lookup result from the other source, not through the
        // client's fallback.
        rig.lrclib->answers.insert(QStringLiteral("b"), LyricResult::fromPlain(Lyrics{QStringLiteral("p")}));
        rig.player.track = lyricsSong(QStringLiteral("a"));
        LyricsPanelController panel(rig.services(), false);
        panel.appeared();
        waitFor(*panel.lastTask());
        rig.log.clear();
        rig.player.play(lyricsSong(QStringLiteral("b")));
        waitFor(*panel.lastTask());
        // The order matters: the poll stops first, and only then are line and time cleared, so no
        // later tick can set them again. There is no new start, because plain text has no lines to
        // follow.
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
        // During an ad the playback position belongs to the ad, not the song, so pressing a line
        // must not move it.
        rig.player.ad = true;
        panel.seekToLine(1);
        waitFor(*panel.lastTask());
        QVERIFY(rig.player.seeks.isEmpty());
        rig.player.ad = false;
        panel.seekToLine(1);
        waitFor(*panel.lastTask());
        QCOMPARE(rig.player.seeks, QList<double>{0.75});
    }

    // The lines start at 0, 1000 and 2000 ms. A valid index decides alone; otherwise a line is
    // previous if its start is at or before the time. At index -1 and time 1000 that gives
    // previous, previous, upcoming.
    void lineStatuses_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<qint64>("time");
        QTest::addColumn<QVariantList>("statuses");
        const int p = int(LyricsPanelController::LineStatus::Previous);
        const int c = int(LyricsPanelController::LineStatus::Current);
        const int u = int(LyricsPanelController::LineStatus::Upcoming);
        // The time of -5 would make every line upcoming, so this row passes only if the index
        // takes precedence over the time.
        QTest::newRow("by index") << 1 << qint64(-5) << QVariantList{p, c, u};
        QTest::newRow("gap: by time, equal start is previous") << -1 << qint64(1000) << QVariantList{p, p, u};
        QTest::newRow("index out of range falls back to time") << 7 << qint64(0) << QVariantList{p, u, u};
        // In both columns -2 stands for "no value" and becomes an empty optional in the test. The
        // -1 used above is passed on as a real, out of range index.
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

    // The control's press runs the whole path: the request as sent, the
    // snapshots while they stream, the shown summary, hide and show again
    // without a second request.
    void explanationStreamsThenToggles()
    {
        LyricsPanelRig rig;
        // The model is optional in the rig and has to be set before services() is called for the
        // panel.
        rig.languageModel = &rig.model;
        rig.music->answer = songLines();
        rig.player.track = artistSong(QStringLiteral("a"));
        LyricsPanelController panel(rig.services(), false);
        // A model alone is not enough: before appeared() there are no lyrics to explain.
        QVERIFY(!panel.canExplain());
        panel.appeared();
        waitFor(*panel.lastTask());
        QVERIFY(panel.canExplain());
        QCOMPARE(panel.explainIcon(), QStringLiteral("sparkles"));

        panel.toggleExplanation();
        // Preparing: the area is laid out but empty.
        QVERIFY(panel.isExplaining());
        QVERIFY(panel.showsExplanationArea());
        QCOMPARE(panel.explanationArea(), LyricsPanelController::ExplanationArea::None);
        // The request is there as soon as the press returns, with no event processing in between,
        // so it can be inspected right away.
        QCOMPARE(rig.model.requests().size(), 1);
        const LanguageModelRequest &request = rig.model.requests().first();
        QVERIFY(request.includeSchemaInPrompt);
        QCOMPARE(request.schema->typeName(), QStringLiteral("LyricsSummary"));
        QCOMPARE(request.schema->toJson(), LyricsSummary::generationSchema().toJson());
        // A second press while it runs does nothing.
        panel.toggleExplanation();
        QCOMPARE(rig.model.requests().size(), 1);

        LanguageModelResponseWriter &writer = rig.model.pending();
        // The chunk stops in the middle of the JSON object. The panel must still show the theme
        // that is complete and leave the mood empty.
        writer.append(R"({"themes":["love")");
        QTRY_COMPARE(panel.explanationArea(), LyricsPanelController::ExplanationArea::Streaming);
        QCOMPARE(panel.explanationThemes(), QStringList{"love"});
        QVERIFY(panel.explanationMood().isEmpty());
        // This one breaks off inside the mood string. The part received so far is shown, already
        // capitalized: "BITTER sw" appears as "Bitter Sw".
        writer.append(R"(,"distance"],"mood":"BITTER sw)");
        QTRY_COMPARE(panel.explanationMood(), QStringLiteral("Bitter Sw"));
        QVERIFY(panel.explanationText().isEmpty());
        writer.append(R"(eet","explanation":"A song about missing someone."})");
        writer.finish();
        waitFor(panel.explanationTask());
        QVERIFY(!panel.isExplaining());
        QVERIFY(panel.showExplanation());
        QCOMPARE(panel.explanationArea(), LyricsPanelController::ExplanationArea::Shown);
        QCOMPARE(panel.lyricsSummary()->themes, (QStringList{"love", "distance"}));
        // The summary keeps the mood exactly as the model wrote it. Only explanationMood(), which
        // is meant for display, changes the case.
        QCOMPARE(panel.lyricsSummary()->mood, QStringLiteral("BITTER sweet"));
        QCOMPARE(panel.explanationMood(), QStringLiteral("Bitter Sweet"));
        QCOMPARE(panel.explanationText(), QStringLiteral("A song about missing someone."));
        // Once the full summary is stored, the partial one is cleared so that the two are never
        // present together.
        QVERIFY(!panel.partialSummary());
        QCOMPARE(panel.explainIcon(), QStringLiteral("sparkles.rectangle.stack.fill"));
        QCOMPARE(panel.explainAccessibleName(), QStringLiteral("Hide lyrics explanation"));

        // Hiding changes only the visibility. The summary is kept, so the next press shows it
        // again and the request count stays at 1.
        panel.toggleExplanation();
        QVERIFY(!panel.showExplanation());
        QVERIFY(!panel.showsExplanationArea());
        QCOMPARE(panel.explainIcon(), QStringLiteral("sparkles"));
        panel.toggleExplanation();
        QCOMPARE(panel.explanationArea(), LyricsPanelController::ExplanationArea::Shown);
        QCOMPARE(rig.model.requests().size(), 1);
    }

    // Crosses two prompt versions with synced and plain lyrics. The texts are compared in full, so
    // any change in wording, spacing or line feeds in the prompts has to be repeated here.
    void explanationPrompts_data()
    {
        QTest::addColumn<FoundationModelsPromptVersion>("version");
        QTest::addColumn<bool>("plain");
        QTest::addColumn<QString>("instructions");
        QTest::addColumn<QString>("prompt");
        const QString newer = QStringLiteral(
            "You explain song lyrics for Tamro. Be insightful, concrete, and accessible.\n"
            "Use the lyrics as your source of truth, avoid invented background facts,\n"
            "and keep the explanation concise.");
        const QString older = QStringLiteral(
            "You are a music critic and lyricist. Analyze song lyrics and provide insights about\n"
            "their meaning, themes, and emotional content. Be insightful but accessible.\n"
            "Don't be overly academic or pretentious.");
        // The intro line leaves a line feed first; romanizations never go.
        const QString synced = QStringLiteral("\n君の名前\n\nLast line");
        // Starts with two line feeds of its own. Plain lyrics that already end in one therefore
        // have three in a row before the task, since the text is passed on untrimmed.
        const QString newerTail = QStringLiteral(
            "\n\nTask:\n- Identify 2-5 main themes\n- Name the overall mood\n- Explain what the song is saying in 2-4 sentences");
        const QString olderTail =
            QStringLiteral("\n\nIdentify the key themes, overall mood, and explain what the song is about.");
        QTest::newRow("26.4+, synced")
            << FoundationModelsPromptVersion::optimized26_4AndLater << false << newer
            << QStringLiteral("Song: \"Night \"Song\"\" by Ann, Bo\n\nLyrics:\n") + synced + newerTail;
        QTest::newRow("26.0-26.3, synced")
            << FoundationModelsPromptVersion::legacy26_0To26_3 << false << older
            << QStringLiteral("Analyze these lyrics for \"Night \"Song\"\" by Ann, Bo:\n\n") + synced + olderTail;
        QTest::newRow("26.4+, plain, whole text")
            << FoundationModelsPromptVersion::optimized26_4AndLater << true << newer
            << QStringLiteral("Song: \"Night \"Song\"\" by Ann, Bo\n\nLyrics:\nVerse one\n\nVerse two\n") + newerTail;
        QTest::newRow("26.0-26.3, plain")
            << FoundationModelsPromptVersion::legacy26_0To26_3 << true << older
            << QStringLiteral("Analyze these lyrics for \"Night \"Song\"\" by Ann, Bo:\n\nVerse one\n\nVerse two\n")
                + olderTail;
    }

    void explanationPrompts()
    {
        QFETCH(FoundationModelsPromptVersion, version);
        QFETCH(bool, plain);
        QFETCH(QString, instructions);
        QFETCH(QString, prompt);
        LyricsPanelRig rig;
        rig.languageModel = &rig.model;
        rig.promptVersion = version;
        // With no synced answer set, the plain text reaches the panel through the fallback.
        if (plain)
            rig.client.plain.insert(QStringLiteral("a"), Lyrics{QStringLiteral("Verse one\n\nVerse two\n")});
        else
            rig.music->answer = songLines();
        rig.player.track = artistSong(QStringLiteral("a"));
        LyricsPanelController panel(rig.services(), false);
        panel.appeared();
        waitFor(*panel.lastTask());
        panel.toggleExplanation();
        // The model is given no answer here. What was sent is known right after the press, so the
        // test can end while the explanation is still running.
        QCOMPARE(rig.model.requests().size(), 1);
        QCOMPARE(rig.model.requests().first().instructions, instructions);
        QCOMPARE(rig.model.requests().first().prompt, prompt);
    }

    // Each row scripts one way for the answer to end. Only a complete summary is shown and only a
    // generation error leaves a message; incomplete, empty and cancelled answers return to the
    // empty area.
    void explanationEndings_data()
    {
        QTest::addColumn<QByteArrayList>("chunks");
        QTest::addColumn<int>("error"); // -1 none, -2 cancelled, else a GenerationError kind
        QTest::addColumn<LyricsPanelController::ExplanationArea>("area");
        QTest::addColumn<QString>("message");
        using Area = LyricsPanelController::ExplanationArea;
        // Cutting after 20 bytes leaves the first chunk ending in the opening quote and first
        // letter of "distance", so the parts have to be joined before they make valid JSON.
        QTest::newRow("complete") << QByteArrayList{completeSummary.left(20), completeSummary.mid(20)} << -1 << Area::Shown
                                  << QString();
        QTest::newRow("no explanation: dropped, no error")
            << QByteArrayList{R"({"themes":["a","b"],"mood":"calm"})"} << -1 << Area::None << QString();
        QTest::newRow("nothing written") << QByteArrayList{} << -1 << Area::None << QString();
        QTest::newRow("error after a snapshot")
            << QByteArrayList{R"({"themes":[)"} << int(GenerationError::Kind::guardrailViolation) << Area::Failed
            << GenerationError(GenerationError::Kind::guardrailViolation).localizedDescription();
        QTest::newRow("cancelled: nothing shown") << QByteArrayList{R"({"mood":"x")"} << -2 << Area::None << QString();
    }

    void explanationEndings()
    {
        QFETCH(QByteArrayList, chunks);
        QFETCH(int, error);
        QFETCH(LyricsPanelController::ExplanationArea, area);
        QFETCH(QString, message);
        LyricsPanelRig rig;
        rig.languageModel = &rig.model;
        rig.music->answer = songLines();
        rig.player.track = artistSong(QStringLiteral("a"));
        LyricsPanelController panel(rig.services(), false);
        panel.appeared();
        waitFor(*panel.lastTask());
        // Stays null for -1, which means that the stream ends normally after its chunks.
        std::exception_ptr failure;
        if (error == -2)
            failure = std::make_exception_ptr(CancellationError());
        else if (error >= 0)
            failure = std::make_exception_ptr(GenerationError(GenerationError::Kind(error)));
        // The script has to be queued before the press, because the press sends the request.
        rig.model.enqueue({chunks, failure});
        LogCapture logs;
        panel.toggleExplanation();
        waitFor(panel.explanationTask());
        QVERIFY(!panel.isExplaining());
        QVERIFY(!panel.partialSummary());
        QCOMPARE(panel.explanationArea(), area);
        QCOMPARE(panel.explanationError(), message);
        QCOMPARE(panel.lyricsSummary().has_value(), area == LyricsPanelController::ExplanationArea::Shown);
        QCOMPARE(panel.showExplanation(), area == LyricsPanelController::ExplanationArea::Shown);
        // Both kinds of failure are logged, including a cancellation, although a cancellation
        // shows no message in the panel.
        QCOMPARE(logs.contains(QStringLiteral("AI error in lyrics explanation")), failure != nullptr);
        // The lyrics stay.
        QCOMPARE(panel.contentState(), State::Synced);
        if (area == LyricsPanelController::ExplanationArea::Failed) {
            // Retry clears the message and asks again.
            rig.model.enqueueChunks({completeSummary});
            panel.retryExplanation();
            // Checked before waiting: the old message has to go when the retry starts, not when
            // its answer arrives.
            QVERIFY(panel.explanationError().isEmpty());
            waitFor(panel.explanationTask());
            QCOMPARE(rig.model.requests().size(), 2);
            QCOMPARE(panel.explanationArea(), LyricsPanelController::ExplanationArea::Shown);
        } else if (area == LyricsPanelController::ExplanationArea::None) {
            // The control can be pressed again.
            QVERIFY(panel.canExplain());
            QCOMPARE(panel.explainIcon(), QStringLiteral("sparkles"));
        }
    }

    void explanationWithoutAModel()
    {
        // No model: no control. No content: no control either.
        {
            // A separate scope for each case, so that the first rig and panel are gone before the
            // next are built.
            LyricsPanelRig rig;
            rig.music->answer = songLines();
            rig.player.track = artistSong(QStringLiteral("a"));
            LyricsPanelController panel(rig.services(), false);
            panel.appeared();
            waitFor(*panel.lastTask());
            QVERIFY(!panel.canExplain());
        }
        {
            LyricsPanelRig rig;
            rig.languageModel = &rig.model;
            rig.player.track = artistSong(QStringLiteral("a"));
            LyricsPanelController panel(rig.services(), false);
            panel.appeared();
            waitFor(*panel.lastTask());
            QCOMPARE(panel.contentState(), State::NoLyrics);
            QVERIFY(!panel.canExplain());
            // Pressing anyway must do nothing at all: no running flag and no request. The panel
            // has to check this itself and not rely on the control being hidden.
            panel.toggleExplanation();
            QVERIFY(!panel.isExplaining());
            QVERIFY(rig.model.requests().isEmpty());
        }
        // The model goes away between drawing the control and the press.
        LyricsPanelRig rig;
        rig.languageModel = &rig.model;
        rig.music->answer = songLines();
        rig.player.track = artistSong(QStringLiteral("a"));
        LyricsPanelController panel(rig.services(), false);
        panel.appeared();
        waitFor(*panel.lastTask());
        QSignalSpy changed(&panel, &LyricsPanelController::explanationChanged);
        rig.model.setAvailable(false, QStringLiteral("off"));
        // The panel must announce the change once, so that a view bound to canExplain() reads it
        // again.
        QCOMPARE(changed.size(), 1);
        QVERIFY(!panel.canExplain());
        LogCapture logs;
        panel.toggleExplanation();
        QVERIFY(!panel.isExplaining());
        // Unlike the press without lyrics, this one must answer with a visible error, since the
        // user pressed a control that was on offer a moment ago.
        QCOMPARE(panel.explanationArea(), LyricsPanelController::ExplanationArea::Failed);
        QCOMPARE(panel.explanationError(), QStringLiteral("The local language model is not available"));
        QVERIFY(logs.contains(QStringLiteral("The local language model is not available for lyrics explanation")));
        QVERIFY(rig.model.requests().isEmpty());
        // Simple mode never offers it.
        rig.model.setAvailable(true);
        // The model is available again and lyrics are present, so the second constructor argument
        // is the only thing left that turns the control off.
        LyricsPanelController simple(rig.services(), true);
        QVERIFY(!simple.canExplain());
    }

    // A track change clears the explanation but not its running flag; what
    // the running one writes afterwards is dropped, and its end still
    // clears the flag.
    void trackChangeDropsARunningExplanation()
    {
        LyricsPanelRig rig;
        rig.languageModel = &rig.model;
        rig.music->answer = songLines();
        rig.player.track = artistSong(QStringLiteral("a"));
        LyricsPanelController panel(rig.services(), false);
        panel.appeared();
        waitFor(*panel.lastTask());
        panel.toggleExplanation();
        LanguageModelResponseWriter &writer = rig.model.pending();
        writer.append(R"({"themes":["a"])");
        // Waits for a snapshot to arrive first, so that the track change has something to clear.
        QTRY_VERIFY(panel.partialSummary().has_value());

        rig.player.play(artistSong(QStringLiteral("b")));
        QVERIFY(panel.isExplaining());
        QVERIFY(!panel.partialSummary());
        // Completes the JSON into a valid summary. It would be shown if the track were the same,
        // so the empty result below proves that it was dropped.
        writer.append(R"(,"mood":"m","explanation":"e"})");
        writer.finish();
        waitFor(panel.explanationTask());
        QVERIFY(!panel.isExplaining());
        QVERIFY(!panel.lyricsSummary());
        QVERIFY(!panel.showExplanation());
        QCOMPARE(panel.explanationArea(), LyricsPanelController::ExplanationArea::None);
        waitFor(*panel.lastTask());

        // A panel that goes mid-stream stops its answer.
        auto *leaving = new LyricsPanelController(rig.services(), false);
        leaving->appeared();
        // Only the events are run here; the lyrics have to be in place before the toggle, or the
        // press would start nothing.
        settle();
        leaving->toggleExplanation();
        QVERIFY(leaving->isExplaining());
        // Copied before the delete, so the task can still be waited for when the panel is gone.
        const TaskHandle<void> running = leaving->explanationTask();
        delete leaving;
        waitFor(running);
        QVERIFY(rig.model.pending().isCancelled());
    }

    // The first letter of each word becomes upper case and the rest lower case. Spaces and tabs
    // stay exactly as they were, and accented letters are converted like any others.
    void capitalizedWords_data()
    {
        QTest::addColumn<QString>("mood");
        QTest::addColumn<QString>("shown");
        QTest::newRow("capitals") << "MELANCHOLIC" << "Melancholic";
        QTest::newRow("lower case, two words") << "bitter sweet" << "Bitter Sweet";
        QTest::newRow("spacing kept") << " calm\tand  slow" << " Calm\tAnd  Slow";
        QTest::newRow("accented") << "éLAN vital" << "Élan Vital";
    }

    void capitalizedWords()
    {
        QFETCH(QString, mood);
        QFETCH(QString, shown);
        QCOMPARE(LyricsPanelController::capitalizedWords(mood), shown);
    }

    // With a model server on this machine the control is offered, and the
    // summary streams from the server into the panel.
    void explanationOverALocalModelServer()
    {
        test::FixtureServer server;
        QVERIFY(server.listen());
        test::serveModelList(server);
        // The answer is split in the middle of the object, so the panel has to put the two pieces
        // together before it has a summary.
        test::enqueueChatAnswer(server, test::chatStream({QStringLiteral("{\"themes\":[\"love\"],\"mood\":\"warm\","),
                                                          QStringLiteral("\"explanation\":\"A song about home.\"}")}));
        // Declared before the rig and the panel, so the backend outlives both; the rig holds only
        // a pointer to it.
        LoopbackLanguageModelBackend backend(server.baseUrl().toString(), test::patientProbe());
        // The backend learns from a probe whether a model is there, so this has to finish before
        // the control can be offered.
        waitFor(spawn(backend.probe()));
        LyricsPanelRig rig;
        rig.languageModel = &backend;
        rig.music->answer = songLines();
        rig.player.track = artistSong(QStringLiteral("a"));
        LyricsPanelController panel(rig.services(), false);
        panel.appeared();
        waitFor(*panel.lastTask());
        QVERIFY(panel.canExplain());
        panel.toggleExplanation();
        QVERIFY(panel.isExplaining());
        waitFor(panel.explanationTask());
        QCOMPARE(panel.explanationArea(), LyricsPanelController::ExplanationArea::Shown);
        QCOMPARE(panel.lyricsSummary()->themes, QStringList{QStringLiteral("love")});
        QCOMPARE(panel.explanationText(), QStringLiteral("A song about home."));
        // One press leads to exactly one chat request; the probe uses a different path and is not
        // counted.
        QCOMPARE(server.requestsTo(QStringLiteral("/v1/chat/completions")).size(), 1);

        // The server gone: the next reading turns the control off.
        server.setResponse(QStringLiteral("/v1/models"), test::FixtureResponse::json("{}", 503));
        // The probe is started by hand, so the test does not depend on when the backend would next
        // look for itself.
        waitFor(spawn(backend.probe()));
        QVERIFY(!panel.canExplain());
    }
};

// Runs the tests on a QCoreApplication, which gives them an event loop without needing a display.
// The moc include after it is required because the class with Q_OBJECT is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(LyricsPanelControllerTest)
#include "tst_lyricspanelcontroller.moc"
