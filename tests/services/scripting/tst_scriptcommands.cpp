// The script commands over a real player whose page records its calls:
// parameter checks in order, what reaches the player and when, and the two
// JSON documents.

#include "../player/PlayerTestSupport.h"

#include "../../support/LogCapture.h"
#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "services/scripting/ScriptCommands.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using namespace tamro;
using namespace tamro::test;

// Needed for the ScriptCommand columns of the data tables. It stands before the test namespace
// opens because the macro must be used at global scope.
Q_DECLARE_METATYPE(tamro::ScriptCommand)

namespace scriptcommands_test {

// A real player over a fake page, with the commands on top. Members are built from top to bottom:
// the player takes the settings, page and clock, so those come first. The commands find the player
// through a lambda that captures `this`, so a Rig must stay where it was built.
struct Rig
{
    TempSettings prefs;
    FakePlayerWebView web;
    ManualClock clock;
    TestPlayerService player{*prefs.settings, web, clock};
    ScriptCommands commands{[this] { return &player; }};
    LogCapture log;

    // The defaults stand for a command sent without a direct parameter and without named
    // arguments; an invalid QVariant is how a missing parameter looks.
    ScriptResult perform(ScriptCommand command, const QVariant &direct = {}, const QVariantMap &arguments = {})
    {
        return commands.perform(command, direct, arguments);
    }
    // A queue of `ids`; the row at `current` owns the playback when `loaded`.
    void queueAt(const QStringList &ids, int current, bool loaded)
    {
        // Playing an entry takes an intent and loads a video, while setting the index only marks
        // the entry as current. Tests that compare intent generations therefore read the starting
        // value after calling this.
        player.setQueue(entries(ids));
        if (loaded)
            runSync(player.playFromQueue(current, player.beginMusicPlaybackIntent()));
        else
            player.setCurrentIndex(current);
        // Drops what the set-up itself recorded, so later checks see only the calls caused by the
        // command under test.
        web.calls.clear();
        player.seamCalls.clear();
    }
    QStringList queueIds() const
    {
        QStringList ids;
        for (const QueueEntry &entry : player.queueEntries())
            ids.append(entry.song->videoId);
        return ids;
    }
    // The recorded calls that load a video, in order. A call starts like "loadVideo(b,", and the
    // tests compare up to the comma so that an id cannot match a longer one beginning with the
    // same letters.
    QStringList loads() const { return web.calls.filter(QStringLiteral("loadVideo(")); }
};

// Runs the work a command left for the event loop. Several rounds are needed because one task can
// queue another. The rig's ManualClock is not advanced here.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// A song with each field the documents print, chosen to exercise the writer: quotes in the title
// and slashes in the address need escaping, two artists must be joined as "A, B", and 200.5 must
// keep its fraction.
Song fullSong()
{
    Song song = tamro::test::song(QStringLiteral("vid-1"), QStringLiteral("Song \"One\""));
    for (const char *name : {"A", "B"}) {
        Artist artist;
        artist.name = QString::fromLatin1(name);
        song.artists.append(artist);
    }
    Album album;
    album.title = QStringLiteral("Album");
    song.album = album;
    song.duration = 200.5;
    song.thumbnailURL = QUrl(QStringLiteral("https://img.example/x/y.jpg"));
    song.audioTrackVideoId = QStringLiteral("aud-1");
    return song;
}

// Pipes the document through Python's json.tool as a second opinion from an independent parser. It
// also returns false when python3 cannot be started, so the document tests need it installed.
bool readableByPython(const QString &document)
{
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-m"), QStringLiteral("json.tool")});
    if (!python.waitForStarted(5000))
        return false;
    python.write(document.toUtf8());
    // json.tool reads its input to the end before it parses. Without closing the channel it would
    // keep waiting, and the wait below would run into its 10 seconds.
    python.closeWriteChannel();
    return python.waitForFinished(10000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
}

// A command checks its parameters and answers within perform(), while playback starts in tasks
// that run later. Many tests therefore look twice: right after perform() for what must have
// happened at once or not yet, and after settle() for the final effect.
class TestScriptCommands : public QObject
{
    Q_OBJECT

private slots:
    // Each command's checks and their order: which error, with which text.
    void parameterChecks_data()
    {
        // A `number` of 0 stands for success, and `message` is then not compared.
        QTest::addColumn<ScriptCommand>("command");
        QTest::addColumn<QVariant>("direct");
        QTest::addColumn<QVariantMap>("arguments");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("message");

        // The two texts are compared in full, so a change of wording in the commands has to be
        // repeated here.
        const QString badId = "Video ID must be 1 to 128 letters, digits, - and _.";
        const QString badList = "Video IDs must be a non-empty list of video IDs (1 to 128 letters, digits, - and _ each).";
        const QVariantMap none;
        // The return type has to be spelled out: a plain lambda would try to return the row by
        // value, but the values must be streamed into the row held by the table.
        const auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };
        // Only the outer blanks go, leaving "ab-_9Z", which covers both punctuation marks that are
        // allowed.
        row("id trimmed of spaces and newlines") << ScriptCommand::playVideo << QVariant(" \tab-_9Z\n ") << none << 0 << QString();
        row("id with inner space") << ScriptCommand::playVideo << QVariant("ab cd") << none << -1700 << badId;
        row("id with a dot") << ScriptCommand::playVideo << QVariant("ab.cd") << none << -1700 << badId;
        row("id with a slash") << ScriptCommand::playVideo << QVariant("ab/cd") << none << -1700 << badId;
        // é counts as a letter in Unicode, but the rule admits ASCII letters only.
        row("id with a non-ASCII letter") << ScriptCommand::playVideo << QVariant("abé") << none << -1700 << badId;
        // Both sides of the length limit: 128 characters pass and 129 are refused.
        row("id at the length bound") << ScriptCommand::playVideo << QVariant(QString(128, u'a')) << none << 0 << QString();
        row("id past the length bound") << ScriptCommand::playVideo << QVariant(QString(129, u'a')) << none << -1700 << badId;
        // The queue is empty here, so -1700 instead of -1728 shows that the id's form is checked
        // before the queue is searched.
        row("4 MB id") << ScriptCommand::removeFromQueue << QVariant(QString(4 * 1024 * 1024, u'a')) << none << -1700 << badId;
        row("id with quotes") << ScriptCommand::playVideo << QVariant("a\"b'c") << none << -1700 << badId;
        row("id naming a template slot") << ScriptCommand::playVideo << QVariant("%SOURCE%") << none << -1700 << badId;
        // U+2028 ends a line in some text formats. It sits inside the id, so trimming does not
        // remove it and the character check has to refuse it.
        row("id with a line separator") << ScriptCommand::playVideo << QVariant(QString::fromUtf16(u"a\u2028b")) << none
                                        << -1700 << badId;
        // One bad element refuses the whole list, and the error carries the list's text rather
        // than the one for a single id.
        row("list with an overlong id") << ScriptCommand::addToQueue << QVariant(QStringList{"a", QString(129, u'b')})
                                        << none << -1700 << badList;
        // Trimming leaves an empty string, which gets the same answer as a malformed id.
        row("id of blanks") << ScriptCommand::playVideo << QVariant("  \n") << none << -1700 << badId;
        row("id as a number") << ScriptCommand::playVideo << QVariant(42) << none << -1700 << badId;
        row("id missing") << ScriptCommand::removeFromQueue << QVariant() << none << -1700 << badId;
        // A well-formed id that is merely absent gets -1728, unlike the malformed ones, which get
        // -1700.
        row("id not queued") << ScriptCommand::removeFromQueue << QVariant("zz") << none << -1728
                             << "The queue does not contain a video with that ID.";
        // A lone string is accepted where a list is expected and counts as a list of one.
        row("one text is a list") << ScriptCommand::playVideos << QVariant("abc") << none << 0 << QString();
        row("list with one bad element") << ScriptCommand::addToQueue << QVariant(QStringList{"a", "b c"}) << none
                                         << -1700 << badList;
        // The 3 is not turned into the text "3"; elements have to be strings already.
        row("list with a non-text element") << ScriptCommand::playVideos << QVariant(QVariantList{"a", 3}) << none
                                            << -1700 << badList;
        row("empty list") << ScriptCommand::playVideos << QVariant(QVariantList{}) << none << -1700 << badList;
        // Positions count from one, so a list of three accepts 1 to 3. Here 4 is just past the
        // end, and the next row tests 0, just before the start.
        row("startingAt past the list") << ScriptCommand::playVideos << QVariant(QStringList{"a", "b", "c"})
                                        << QVariantMap{{"startingAt", 4}} << -1728
                                        << "Index out of bounds. The list contains 3 videos.";
        row("startingAt 0") << ScriptCommand::playVideos << QVariant(QStringList{"a"}) << QVariantMap{{"startingAt", 0}}
                            << -1728 << "Index out of bounds. The list contains 1 videos.";
        row("startingAt as text") << ScriptCommand::playVideos << QVariant(QStringList{"a"})
                                  << QVariantMap{{"startingAt", "1"}} << -1700 << "Starting index must be an integer.";
        row("startingAt fractional") << ScriptCommand::playVideos << QVariant(QStringList{"a", "b"})
                                     << QVariantMap{{"startingAt", 1.5}} << -1700 << "Starting index must be an integer.";
        // A double with a whole value passes as that integer, here 2, while the 1.5 above is
        // refused instead of rounded.
        row("startingAt integral double") << ScriptCommand::playVideos << QVariant(QStringList{"a", "b"})
                                          << QVariantMap{{"startingAt", 2.0}} << 0 << QString();
        // Both parameters are wrong, and the list's text in the answer shows that it is checked
        // first.
        row("bad list before bad startingAt") << ScriptCommand::playVideos << QVariant(QStringList{})
                                              << QVariantMap{{"startingAt", "x"}} << -1700 << badList;
        // A number does not stand in for true or false, although QVariant could convert it.
        row("next as a number") << ScriptCommand::addToQueue << QVariant("a") << QVariantMap{{"next", 1}} << -1700
                                << "The next parameter must be a boolean.";
        // An argument name the command does not know is skipped without an error.
        row("unknown argument ignored") << ScriptCommand::addToQueue << QVariant("a") << QVariantMap{{"later", true}}
                                        << 0 << QString();
        row("volume as text") << ScriptCommand::setVolume << QVariant("50") << none << -1700
                              << "Volume must be an integer between 0 and 100.";
        // Not clamped like 150 below: 1e300 fits no integer type, so it is refused before clamping
        // comes into play.
        row("volume out of the integer range") << ScriptCommand::setVolume << QVariant(1e300) << none << -1700
                                               << "Volume must be an integer between 0 and 100.";
        // QVariant would convert true to 1, so the type itself has to be checked to refuse this.
        row("volume as a boolean") << ScriptCommand::setVolume << QVariant(true) << none << -1700
                                   << "Volume must be an integer between 0 and 100.";
        row("volume above 100 clamps") << ScriptCommand::setVolume << QVariant(150) << none << 0 << QString();
        // 2^63 is one more than the largest qlonglong. A plain conversion to signed would give a
        // negative number, which would then clamp to silence instead of being refused.
        row("unsigned volume past the range") << ScriptCommand::setVolume << QVariant(qulonglong(1) << 63) << none
                                              << -1700 << "Volume must be an integer between 0 and 100.";
        row("index as text") << ScriptCommand::playTrackAtIndex << QVariant("1") << none << -1700
                             << "Track index must be an integer.";
        row("index on an empty queue") << ScriptCommand::playTrackAtIndex << QVariant(1) << none << -1728
                                       << "Index out of bounds. The queue contains 0 tracks.";
        // Going from a one-based to a zero-based index subtracts one, which would overflow for
        // this value. It has to be refused by its range first.
        row("lowest index") << ScriptCommand::playTrackAtIndex
                            << QVariant(std::numeric_limits<qlonglong>::min()) << none << -1728
                            << "Index out of bounds. The queue contains 0 tracks.";
    }

    void parameterChecks()
    {
        QFETCH(ScriptCommand, command);
        QFETCH(QVariant, direct);
        QFETCH(QVariantMap, arguments);
        QFETCH(int, number);
        QFETCH(QString, message);

        Rig rig;
        // The fresh state, taken before the command so that a refused one can be shown to have
        // left it alone.
        const QList<QueueEntry> before = rig.player.queueEntries();
        const double volume = rig.player.volume();
        const ScriptResult result = rig.perform(command, direct, arguments);
        QCOMPARE(result.error.has_value(), number != 0);
        // Accepted rows end here, since their effects belong to the tests further down. Past this
        // line the error is known to be present, so it can be read.
        if (number == 0)
            return;
        QCOMPARE(result.error->number, number);
        QCOMPARE(result.error->message, message);
        // A refused command changes nothing, now or later.
        settle();
        // Compared only after settle(), so a task started by mistake in spite of the refusal would
        // show up as well.
        QCOMPARE(rig.player.queueEntries(), before);
        QCOMPARE(rig.player.volume(), volume);
        QVERIFY(rig.web.calls.isEmpty());
    }

    // Without a player: parameter checks still come first; then -1728, and
    // the queries also answer their fixed text.
    void withoutPlayer_data()
    {
        // `text` is the answer returned besides the error, which of these rows only the two
        // queries have, and `logLine` is the line expected in the log.
        QTest::addColumn<ScriptCommand>("command");
        QTest::addColumn<QVariant>("direct");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logLine");

        QTest::newRow("play") << ScriptCommand::play << QVariant() << -1728 << QString()
                              << "Play command failed: PlayerService.shared is nil";
        QTest::newRow("player info") << ScriptCommand::getPlayerInfo << QVariant() << -1728
                                     << "{\"error\": \"Player not available\"}"
                                     << "GetPlayerInfo command failed: PlayerService.shared is nil";
        QTest::newRow("queue") << ScriptCommand::getPlayQueue << QVariant() << -1728
                               << "{\"error\": \"Player not available\"}"
                               << "GetPlayQueue command failed: PlayerService.shared is nil";
        // The index is valid, so the command gets as far as looking for the player. The malformed
        // id in the next row is refused before that.
        QTest::newRow("valid index") << ScriptCommand::playTrackAtIndex << QVariant(1) << -1728 << QString()
                                     << "PlayTrackAtIndex command failed: PlayerService.shared is nil";
        QTest::newRow("bad id before the player") << ScriptCommand::playVideo << QVariant("a b") << -1700 << QString()
                                                  << "PlayVideo command failed: invalid or empty video ID";
    }

    void withoutPlayer()
    {
        QFETCH(ScriptCommand, command);
        QFETCH(QVariant, direct);
        QFETCH(int, number);
        QFETCH(QString, text);
        QFETCH(QString, logLine);

        LogCapture log;
        ScriptCommands commands{[]() -> PlayerService * { return nullptr; }};
        const ScriptResult result = commands.perform(command, direct, {});
        // Stops the test here if there is no error, since the following lines read it without
        // asking again.
        QVERIFY(result.error);
        QCOMPARE(result.error->number, number);
        if (number == -1728)
            QCOMPARE(result.error->message,
                     QString("Player service not initialized. Please wait for the app to fully launch."));
        // A missing text counts as an empty one, so rows with QString() cover commands that answer
        // no text.
        QCOMPARE(result.text.value_or(QString()), text);
        // The failure must be logged exactly once, at critical level.
        QCOMPARE(log.matching(logLine, QtCriticalMsg).size(), 1);
    }

    // Volume: clamped, logged as passed, and read back truncated (57 → 56).
    void volume_data()
    {
        // `value` is what the script sends, `stored` the player's volume from 0 to 1, and
        // `documented` the percentage the player document shows.
        QTest::addColumn<qlonglong>("value");
        QTest::addColumn<double>("stored");
        QTest::addColumn<int>("documented");
        QTest::newRow("150") << 150LL << 1.0 << 100;
        QTest::newRow("-5") << -5LL << 0.0 << 0;
        // 57 is stored as 0.57, but 0.57 * 100 gives 56.99999999999999 in doubles, and cutting off
        // the fraction leaves 56.
        QTest::newRow("57") << 57LL << 0.57 << 56;
    }

    void volume()
    {
        QFETCH(qlonglong, value);
        QFETCH(double, stored);
        QFETCH(int, documented);
        Rig rig;
        QVERIFY(!rig.perform(ScriptCommand::setVolume, value).error);
        // The log shows the number before clamping, so the first row logs 150 although 1.0 is
        // stored.
        QVERIFY(rig.log.contains(QStringLiteral("Executing setVolume command with value: %1").arg(value)));
        settle();
        QCOMPARE(rig.player.volume(), stored);
        const QString document = rig.perform(ScriptCommand::getPlayerInfo).text.value();
        // Keys are sorted, so the volume comes last. Including the closing brace keeps 10 from
        // passing for 100.
        QVERIFY2(document.endsWith(QStringLiteral("\"volume\":%1}").arg(documented)), qPrintable(document));
        // Muted is reported exactly when the stored volume is 0, which here is the row that sends
        // -5.
        QCOMPARE(document.contains("\"muted\":true"), stored == 0);
    }

    // The transport commands take their intent when their task runs, after
    // the command has answered.
    void transportRunsAfterTheAnswer()
    {
        Rig rig;
        rig.queueAt({"a", "b"}, 0, true);
        rig.player.setState(PlaybackState::Kind::playing);
        // Read after queueAt(), whose playback has already taken an intent of its own.
        const quint64 generation = rig.player.musicPlaybackIntentGeneration();
        QVERIFY(!rig.perform(ScriptCommand::playPause).error);
        // The command has answered, but neither the generation nor the page may have moved before
        // the event loop runs.
        QCOMPARE(rig.player.musicPlaybackIntentGeneration(), generation);
        QVERIFY(rig.web.calls.isEmpty());
        settle();
        // Exactly one intent per command; a second one would also outdate work started under the
        // first.
        QCOMPARE(rig.player.musicPlaybackIntentGeneration(), generation + 1);
        QVERIFY(!rig.web.calls.isEmpty());
    }

    // Play right after launch plays the restored current entry; once a track
    // is loaded it resumes it.
    void playLoadsOrResumes()
    {
        Rig rig;
        // Entry b is current but nothing has been loaded, the state in which play has to load
        // instead of resume.
        rig.queueAt({"a", "b", "c"}, 1, false);
        QVERIFY(rig.player.hasNoLoadedMusicPlayback());
        rig.perform(ScriptCommand::play);
        settle();
        QCOMPARE(rig.loads().size(), 1);
        QVERIFY(rig.loads().constFirst().startsWith("loadVideo(b,"));

        rig.player.setState(PlaybackState::Kind::paused);
        // Forgets the first load, so an empty loads() below proves that the second play did not
        // load b again.
        rig.web.calls.clear();
        rig.perform(ScriptCommand::play);
        settle();
        QVERIFY(rig.loads().isEmpty());
        QVERIFY2(rig.log.contains("Resuming playback"), qPrintable(rig.web.calls.join('|')));
    }

    // PlayVideo's intent is taken while the command runs: a newer intent
    // before its task makes the radio start stale.
    void playVideoIntentTiming_data()
    {
        QTest::addColumn<bool>("interrupted");
        QTest::newRow("alone") << false;
        QTest::newRow("newer intent before the task") << true;
    }

    void playVideoIntentTiming()
    {
        QFETCH(bool, interrupted);
        Rig rig;
        const quint64 generation = rig.player.musicPlaybackIntentGeneration();
        QVERIFY(!rig.perform(ScriptCommand::playVideo, QString(" xyz\n")).error);
        // Checked before settle(), so the step must have come from the command itself and not from
        // its task.
        QCOMPARE(rig.player.musicPlaybackIntentGeneration(), generation + 1);
        if (interrupted)
            rig.player.beginMusicPlaybackIntent();
        settle();
        // The id arrives as " xyz\n", so this also shows that the trimmed form reaches the page.
        // When interrupted, the task finds its intent outdated and loads nothing.
        QCOMPARE(rig.loads().filter("loadVideo(xyz,").size(), interrupted ? 0 : 1);
        if (!interrupted)
            QCOMPARE(rig.player.currentTrack()->title, QString("Loading..."));
    }

    // PlayTrackAtIndex reserves now and claims in its task: one-based, and
    // nothing plays when another request came in between.
    void playTrackAtIndex_data()
    {
        // `loaded` names the video expected to start; empty means none may.
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("interrupted");
        QTest::addColumn<QString>("loaded");
        // The queue is a, b, c with b current, so index 1 must play a: it counts from the start of
        // the queue and not from the current entry.
        QTest::newRow("first") << 1 << false << "a";
        QTest::newRow("last") << 3 << false << "c";
        QTest::newRow("reserved over") << 2 << true << QString();
    }

    void playTrackAtIndex()
    {
        QFETCH(int, index);
        QFETCH(bool, interrupted);
        QFETCH(QString, loaded);
        Rig rig;
        rig.queueAt({"a", "b", "c"}, 1, false);
        QVERIFY(!rig.perform(ScriptCommand::playTrackAtIndex, index).error);
        // Even a reservation that nobody turns into playback is enough to take the command's own
        // reservation away.
        if (interrupted)
            rig.player.reserveMusicPlaybackIntent();
        settle();
        if (loaded.isEmpty()) {
            QVERIFY(rig.loads().isEmpty());
        } else {
            QCOMPARE(rig.loads().size(), 1);
            QVERIFY(rig.loads().constFirst().startsWith("loadVideo(" + loaded + ","));
        }
    }

    // PlayVideos installs placeholders at once and starts them in its task.
    void playVideosInstallsThenStarts()
    {
        Rig rig;
        // " b " tests trimming inside a list. A startingAt of 2 counts from one, so it becomes
        // queue index 1.
        const ScriptResult result = rig.perform(ScriptCommand::playVideos, QVariantList{"a", " b ", "c"},
                                                QVariantMap{{"startingAt", 2}});
        QVERIFY(!result.error);
        QCOMPARE(rig.queueIds(), (QStringList{"a", "b", "c"}));
        QCOMPARE(rig.player.currentIndex(), 1);
        // Only the ids are known at this point, so each entry has the loading title and no artists
        // yet.
        for (const QueueEntry &entry : rig.player.queueEntries()) {
            QCOMPARE(entry.song->title, QString("Loading..."));
            QVERIFY(entry.song->artists.isEmpty());
        }
        // The queue is complete already, but the page must not be asked to load before the task
        // runs.
        QVERIFY(rig.loads().isEmpty());
        QVERIFY(rig.log.contains("Executing play videos command with 3 videos starting at 2"));
        settle();
        QCOMPARE(rig.loads().size(), 1);
        QVERIFY(rig.loads().constFirst().startsWith("loadVideo(b,"));
    }

    // Before the start-up clean-up, commands that change the player wait and
    // then run in arrival order; parameter errors and the queries answer now.
    void heldUntilReadyThenRunInOrder()
    {
        Rig rig;
        bool ready = false;
        // The commands ask this condition again later, so changing `ready` is enough to open the
        // gate for the next release.
        rig.commands.holdUntil([&] { return ready; });
        // A held command answers without an error; the script is not kept waiting for the effect.
        QVERIFY(!rig.perform(ScriptCommand::playVideos, QVariantList{"a", "b"}).error);
        QVERIFY(!rig.perform(ScriptCommand::addToQueue, QStringList{"c"}).error);
        QCOMPARE(rig.perform(ScriptCommand::setVolume, QStringLiteral("loud")).error->number,
                 ScriptError::invalidParameter);
        QVERIFY(rig.perform(ScriptCommand::getPlayQueue).text);
        // Only playVideos and addToQueue are held. The refused setVolume and the answered query
        // must not be counted.
        QCOMPARE(rig.commands.heldCommandCount(), 2);
        QVERIFY(rig.queueIds().isEmpty());

        // Asking for a release while the condition is still false must neither run nor drop
        // anything.
        rig.commands.releaseHeldCommands();
        QCOMPARE(rig.commands.heldCommandCount(), 2);
        ready = true;
        rig.commands.releaseHeldCommands();
        QCOMPARE(rig.commands.heldCommandCount(), 0);
        // Shows the order: playVideos installs a and b, then c is appended. The other way round,
        // playVideos would replace the queue and c would be lost.
        QCOMPARE(rig.queueIds(), (QStringList{"a", "b", "c"}));
    }

    void addToQueue_data()
    {
        QTest::addColumn<QVariantMap>("arguments");
        QTest::addColumn<QStringList>("queue");
        QTest::newRow("appended by default") << QVariantMap{} << QStringList{"a", "b", "c", "x", "y"};
        // With a playing, x and y go right behind it and keep their own order; inserting them one
        // by one at the same place would give y, x.
        QTest::newRow("next") << QVariantMap{{"next", true}} << QStringList{"a", "x", "y", "b", "c"};
        QTest::newRow("next false") << QVariantMap{{"next", false}} << QStringList{"a", "b", "c", "x", "y"};
    }

    void addToQueue()
    {
        QFETCH(QVariantMap, arguments);
        QFETCH(QStringList, queue);
        Rig rig;
        rig.queueAt({"a", "b", "c"}, 0, true);
        QVERIFY(!rig.perform(ScriptCommand::addToQueue, QStringList{"x", "y"}, arguments).error);
        // Read without settle(), so the queue must already be changed when the command returns.
        QCOMPARE(rig.queueIds(), queue);
    }

    // Every copy of the id goes except the one playing; an audio-track id
    // matches as well.
    void removeFromQueue_data()
    {
        QTest::addColumn<int>("playing");
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("number");
        QTest::addColumn<QStringList>("queue");
        // The queue is a, b, a, c with the first a playing. Only the a at index 2 goes, and since
        // something was removed this is a success.
        QTest::newRow("the copy not playing") << 0 << "a" << 0 << QStringList{"a", "b", "c"};
        // The single b is playing, so nothing can be removed. That has its own error, distinct
        // from -1728 for an id that is not in the queue.
        QTest::newRow("only the playing copy") << 1 << "b" << -10000 << QStringList{"a", "b", "a", "c"};
        // "aud-c" is not a video id in this queue; it matches the last entry through its audio
        // track, and that whole entry goes.
        QTest::newRow("audio-track id") << 0 << "aud-c" << 0 << QStringList{"a", "b", "a"};
        QTest::newRow("case matters") << 0 << "A" << -1728 << QStringList{"a", "b", "a", "c"};
    }

    void removeFromQueue()
    {
        QFETCH(int, playing);
        QFETCH(QString, id);
        QFETCH(int, number);
        QFETCH(QStringList, queue);
        Rig rig;
        QList<QueueEntry> list = entries({"a", "b", "a", "c"});
        list[3].song.edit().audioTrackVideoId = QStringLiteral("aud-c");
        rig.player.setQueue(list);
        runSync(rig.player.playFromQueue(playing, rig.player.beginMusicPlaybackIntent()));
        const ScriptResult result = rig.perform(ScriptCommand::removeFromQueue, id);
        // Turns a missing error into 0, the value the table uses for success.
        QCOMPARE(result.error ? result.error->number : 0, number);
        if (number == -10000)
            QCOMPARE(result.error->message, QString("Cannot remove the video that is playing."));
        QCOMPARE(rig.queueIds(), queue);
    }

    void toggleShuffle_data()
    {
        QTest::addColumn<ShuffleMode>("from");
        QTest::addColumn<ShuffleMode>("to");
        QTest::newRow("off") << ShuffleMode::off << ShuffleMode::on;
        QTest::newRow("on") << ShuffleMode::on << ShuffleMode::off;
        // Toggling does not step through the three modes: it turns any kind of shuffling off, and
        // on always means the plain mode.
        QTest::newRow("smart") << ShuffleMode::smart << ShuffleMode::off;
    }

    void toggleShuffle()
    {
        QFETCH(ShuffleMode, from);
        QFETCH(ShuffleMode, to);
        Rig rig;
        rig.player.storeShuffleMode(from);
        // The toggle takes exactly one intent, and does so before it returns, as there is no
        // settle() in this test.
        const quint64 generation = rig.player.musicPlaybackIntentGeneration();
        rig.perform(ScriptCommand::toggleShuffle);
        QCOMPARE(rig.player.shuffleMode(), to);
        QCOMPARE(rig.player.musicPlaybackIntentGeneration(), generation + 1);
        // Although the intent is new, it must still accept the end of the track that was playing
        // before, since toggling shuffle does not start another one.
        QVERIFY(rig.player.musicPlaybackIntentAcceptsPriorTerminalEvent());
        const QString document = rig.perform(ScriptCommand::getPlayerInfo).text.value();
        QVERIFY(document.contains(to == ShuffleMode::off ? "\"shuffling\":false" : "\"shuffling\":true"));
    }

    // The documents, as golden text: keys sorted, compact, "/" escaped.
    void playerDocument_data()
    {
        QTest::addColumn<bool>("withTrack");
        QTest::addColumn<bool>("bare");
        QTest::addColumn<QString>("expected");
        // The two durations have different sources: 200.5 belongs to the song, 201 is the length
        // set on the player.
        QTest::newRow("full track")
            << true << false
            << "{\"currentTrack\":{\"album\":\"Album\",\"artist\":\"A, B\",\"artworkURL\":\"https:\\/\\/img.example\\/x\\/y.jpg\","
               "\"duration\":200.5,\"name\":\"Song \\\"One\\\"\",\"videoId\":\"vid-1\"},\"duration\":201,\"isPaused\":false,"
               "\"isPlaying\":true,\"likeStatus\":\"liked\",\"muted\":false,\"position\":12.25,\"repeating\":\"all\","
               "\"shuffling\":true,\"volume\":56}";
        // Missing values differ by field: album and artist become empty strings, while artwork and
        // duration become null.
        QTest::newRow("track without album, duration or artwork")
            << true << true
            << "{\"currentTrack\":{\"album\":\"\",\"artist\":\"\",\"artworkURL\":null,\"duration\":null,\"name\":\"Song \\\"One\\\"\","
               "\"videoId\":\"vid-1\"},\"duration\":201,\"isPaused\":false,\"isPlaying\":true,\"likeStatus\":\"liked\","
               "\"muted\":false,\"position\":12.25,\"repeating\":\"all\",\"shuffling\":true,\"volume\":56}";
        // Without a track the currentTrack key is left out altogether instead of being null.
        QTest::newRow("no current track")
            << false << false
            << "{\"duration\":201,\"isPaused\":false,\"isPlaying\":true,\"likeStatus\":\"liked\",\"muted\":false,"
               "\"position\":12.25,\"repeating\":\"all\",\"shuffling\":true,\"volume\":56}";
    }

    void playerDocument()
    {
        QFETCH(bool, withTrack);
        QFETCH(bool, bare);
        QFETCH(QString, expected);
        Rig rig;
        Song track = fullSong();
        if (bare) {
            track.artists.clear();
            track.album.reset();
            track.duration.reset();
            track.thumbnailURL.reset();
        }
        rig.player.setCurrentTrack(withTrack ? std::optional<Song>(track) : std::nullopt);
        rig.player.setState(PlaybackState::Kind::playing);
        // 12.25 has an exact binary form, so the golden text needs no rounding.
        rig.player.setProgress(12.25);
        rig.player.setDuration(201);
        rig.player.storeVolume(0.57);
        // The document knows only true or false, so the smart mode is reported as shuffling too.
        rig.player.storeShuffleMode(ShuffleMode::smart);
        rig.player.setRepeatMode(RepeatMode::all);
        rig.player.setCurrentTrackLikeStatus(LikeStatus::like);
        const ScriptResult result = rig.perform(ScriptCommand::getPlayerInfo);
        QVERIFY(!result.error);
        QCOMPARE(result.text.value(), expected);
        // The answer has just been found equal to `expected`, so parsing that text checks the real
        // output as well.
        QVERIFY(readableByPython(expected));
    }

    void queueDocument_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("expected");
        // Both rows share the track list. Unlike the player document, this one writes a missing
        // artwork as "" and a missing duration as 0, not null. The placeholder gives its own id,
        // p, as its audioVideoId.
        const QString tracks =
            "\"tracks\":[{\"album\":\"Album\",\"artist\":\"A, B\",\"artworkURL\":\"https:\\/\\/img.example\\/x\\/y.jpg\","
            "\"audioVideoId\":\"aud-1\",\"duration\":200.5,\"name\":\"Song \\\"One\\\"\",\"videoId\":\"vid-1\"},"
            "{\"album\":\"\",\"artist\":\"\",\"artworkURL\":\"\",\"audioVideoId\":\"p\",\"duration\":0,\"name\":\"Loading...\","
            "\"videoId\":\"p\"}],\"truncated\":false}";
        // currentIndex counts from one here: the entry at queue index 1 is reported as 2, which
        // leaves 0 free to mean that nothing is loaded.
        QTest::newRow("second entry playing") << true << "{\"currentIndex\":2,\"totalCount\":2," + tracks;
        QTest::newRow("nothing loaded") << false << "{\"currentIndex\":0,\"totalCount\":2," + tracks;
    }

    void queueDocument()
    {
        QFETCH(bool, loaded);
        QFETCH(QString, expected);
        Rig rig;
        rig.player.setQueue({QueueEntry::make(fullSong()), QueueEntry::make(Song::placeholder("p"))});
        if (loaded)
            runSync(rig.player.playFromQueue(1, rig.player.beginMusicPlaybackIntent()));
        else
            rig.player.setCurrentIndex(1);
        const ScriptResult result = rig.perform(ScriptCommand::getPlayQueue);
        QVERIFY(!result.error);
        QCOMPARE(result.text.value(), expected);
        QVERIFY(readableByPython(expected));
    }

    // A long queue answers with its first tracks and says what it left out;
    // the current index still counts in the whole queue.
    void queueDocumentIsBounded_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("current");
        // Exactly at the limit all tracks are shown, so `truncated` must still be false.
        QTest::newRow("at the limit") << int(ScriptCommands::queueDocumentTrackLimit) << 3;
        // `current` counts from zero. With three times the limit queued, the entry at twice the
        // limit plays, so currentIndex points past the end of the tracks array.
        QTest::newRow("past the limit, playing beyond the shown tracks")
            << int(ScriptCommands::queueDocumentTrackLimit) * 3 << int(ScriptCommands::queueDocumentTrackLimit) * 2;
    }

    void queueDocumentIsBounded()
    {
        QFETCH(int, count);
        QFETCH(int, current);
        Rig rig;
        QStringList ids;
        for (int i = 0; i < count; ++i)
            ids.append(QStringLiteral("v%1").arg(i));
        rig.queueAt(ids, current, true);
        const ScriptResult result = rig.perform(ScriptCommand::getPlayQueue);
        QVERIFY(!result.error);
        const QJsonObject document = QJsonDocument::fromJson(result.text.value().toUtf8()).object();
        const qsizetype shown = std::min<qsizetype>(count, ScriptCommands::queueDocumentTrackLimit);
        const QJsonArray tracks = document.value(QStringLiteral("tracks")).toArray();
        QCOMPARE(tracks.size(), shown);
        // The last track shown is the one at shown - 1 of the queue, so the document holds the
        // start of the queue and not a window around the current entry.
        QCOMPARE(tracks.last().toObject().value(QStringLiteral("videoId")).toString(), ids.at(shown - 1));
        QCOMPARE(document.value(QStringLiteral("totalCount")).toInteger(), qint64(count));
        QCOMPARE(document.value(QStringLiteral("truncated")).toBool(), shown < count);
        QCOMPARE(document.value(QStringLiteral("currentIndex")).toInteger(), qint64(current) + 1);
    }

    // A number JSON cannot hold fails the write: "{}" and one error line, no script error.
    void unwritableDocument()
    {
        Rig rig;
        // JSON has no way to write NaN or infinity. One such number costs the whole document, not
        // just its own field.
        rig.player.setProgress(qQNaN());
        const ScriptResult player = rig.perform(ScriptCommand::getPlayerInfo);
        QVERIFY(!player.error);
        QCOMPARE(player.text.value(), QString("{}"));
        QVERIFY(rig.log.contains("GetPlayerInfo command failed: JSON serialization error", QtCriticalMsg));

        Song song = fullSong();
        // The same failure from deeper down: here the bad number sits inside a track of the queue.
        song.duration = qInf();
        rig.player.setQueue({QueueEntry::make(song)});
        QCOMPARE(rig.perform(ScriptCommand::getPlayQueue).text.value(), QString("{}"));
        QVERIFY(rig.log.contains("GetPlayQueue command failed: JSON serialization error", QtCriticalMsg));
    }
};

} // namespace scriptcommands_test

// Runs the tests without a GUI application; the event loop of QCoreApplication is all that
// settle() needs.
QTEST_GUILESS_MAIN(scriptcommands_test::TestScriptCommands)
#include "tst_scriptcommands.moc"
