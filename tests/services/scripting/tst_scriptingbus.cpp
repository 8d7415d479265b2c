// The script commands' bus interface beside the shell's own, on the session
// bus (dbus-run-session), called by gdbus as any script would.

#include "../player/PlayerTestSupport.h"

#include "platform/instance/ApplicationInstance.h"
#include "platform/scripting/ScriptingAdaptor.h"
#include "services/scripting/ScriptCommands.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingReply>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace tamro;
using namespace tamro::test;

namespace {

// The exit code stays -1 when gdbus does not start, and a crash gives -1 too, so a comparison with
// 0 fails in both cases. A test that expects an error therefore also looks at the text in err.
struct Answer
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs gdbus while this loop serves its call.
Answer gdbus(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral("gdbus"), args);
    Answer answer;
    if (!process.waitForStarted(5000))
        return answer;
    QElapsedTimer timer;
    timer.start();
    // The object being called lives in this process and on this thread. A blocking wait for the
    // child would keep its request from being served, so the loop keeps turning events in 5 ms
    // steps.
    while (process.state() != QProcess::NotRunning && timer.elapsed() < 20000)
        QTest::qWait(5);
    // Work that a call left queued behind its reply gets another 20 ms of event loop, so callers
    // can check the player's state right after this returns.
    QTest::qWait(20);
    answer.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Trimming drops the newline gdbus prints at the end, which lets tests compare the whole
    // output, as with "()".
    answer.out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    answer.err = QString::fromUtf8(process.readAllStandardError()).trimmed();
    return answer;
}

Answer callScripting(const QString &destination, const QString &method, const QStringList &arguments = {})
{
    // Arguments are in GVariant text form: <57> is a variant holding an integer, and an empty map
    // is written @a{sv} {} because bare braces carry no type.
    return gdbus(QStringList{"call", "--session", "--dest", destination, "--object-path", "/com/tamro/Tamro",
                             "--method", "com.tamro.Tamro.Scripting." + method}
                 + arguments);
}

} // namespace

// The slots share one player and one queue and run in the order declared. errors() relies on that:
// it expects an empty queue, so it has to come before variantForms(), the first slot to fill it.
class TestScriptingBus : public QObject
{
    Q_OBJECT

    TempSettings prefs;
    // Members are destroyed in reverse order, so the player goes before the web view it was built
    // on, and the commands go before the player they point to.
    FakePlayerWebView web;
    std::unique_ptr<TestPlayerService> player;
    std::unique_ptr<ScriptCommands> commands;
    std::unique_ptr<ApplicationInstance> instance;

    // Reads the player directly instead of asking over the bus, so a command's effect is checked
    // apart from what its reply claims.
    QStringList queueIds() const
    {
        QStringList ids;
        for (const QueueEntry &entry : player->queueEntries())
            ids.append(entry.song->videoId);
        return ids;
    }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("gdbus")).isEmpty())
            QFAIL("gdbus is not installed (scripts/install-deps.sh)");
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
        player = std::make_unique<TestPlayerService>(*prefs.settings, web);
        TestPlayerService *target = player.get();
        // The provider captures a bare pointer, valid because the player is created first and
        // outlives the commands.
        commands = std::make_unique<ScriptCommands>([target] { return target; });
        // The shell's object first, as at launch; the scripting interface joins it later.
        instance = std::make_unique<ApplicationInstance>();
        // The tests address com.tamro.Tamro, so this process has to become the primary instance
        // for their calls to arrive at the objects made here.
        QCOMPARE(instance->start({}, false), ApplicationInstance::Role::primary);
        // The adaptor is a child of the instance, which owns and deletes it; no pointer to it is
        // kept.
        new ScriptingAdaptor(instance.get(), commands.get(), QDBusConnection::sessionBus());
    }

    // Dropping the instance also deletes its adaptor while the commands and the player behind it
    // still exist.
    void cleanupTestCase() { instance.reset(); }

    void bothInterfacesOnTheShellObject()
    {
        const Answer answer = gdbus({"introspect", "--session", "--dest", "com.tamro.Tamro", "--object-path",
                                     "/com/tamro/Tamro"});
        QCOMPARE(answer.exitCode, 0);
        QVERIFY2(answer.out.contains("interface com.tamro.Tamro.Scripting"), qPrintable(answer.out));
        QVERIFY(answer.out.contains("interface org.freedesktop.Application"));
        // The type v means the argument travels as a variant, so a value of the wrong type still
        // reaches the command and gets its own error text. The two spaces are gdbus padding "in"
        // to the width of "out".
        QVERIFY2(answer.out.contains("PlayVideos(in  v videoIds,"), qPrintable(answer.out));
        QVERIFY(answer.out.contains("in  a{sv} options"));
        QVERIFY(answer.out.contains("GetPlayerInfo(out s"));
    }

    // The reply leaves before the volume task runs; the next query sees it.
    void volumeThenPlayerInfo()
    {
        QCOMPARE(callScripting("com.tamro.Tamro", "SetVolume", {"<57>"}).out, QString("()"));
        const Answer info = callScripting("com.tamro.Tamro", "GetPlayerInfo");
        QCOMPARE(info.exitCode, 0);
        // Setting 57 reads back as 56, which is what doubles give when the fraction is cut off:
        // 0.57 * 100 is 56.99999999999999. The zero duration and position hold because no earlier
        // slot has played anything.
        QCOMPARE(info.out, QString("('{\"duration\":0,\"isPaused\":false,\"isPlaying\":false,\"likeStatus\":\"none\","
                                   "\"muted\":false,\"position\":0,\"repeating\":\"off\",\"shuffling\":false,\"volume\":56}',)"));
    }

    // Errors carry the script error's name and text.
    void errors_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        // startingAt counts from 1, so with three videos 4 is the first position past the end.
        QTest::newRow("start past the list")
            << "PlayVideos" << QStringList{"<['a','b','c']>", "{'startingAt': <4>}"}
            << "com.tamro.Tamro.Error.NotFound: Index out of bounds. The list contains 3 videos.";
        QTest::newRow("volume as text") << "SetVolume" << QStringList{"<'loud'>"}
                                        << "com.tamro.Tamro.Error.InvalidParameter: Volume must be an integer between 0 and 100.";
        QTest::newRow("next as a number")
            << "AddToQueue" << QStringList{"<'a'>", "{'next': <1>}"}
            << "com.tamro.Tamro.Error.InvalidParameter: The next parameter must be a boolean.";
        QTest::newRow("a list inside a list")
            << "PlayVideos" << QStringList{"<[<['a']>]>", "@a{sv} {}"}
            << "com.tamro.Tamro.Error.InvalidParameter: Video IDs must be a non-empty list of video IDs (1 to 128 letters, digits, - and _ each).";
        QTest::newRow("a structure as the id")
            << "RemoveFromQueue" << QStringList{"<('a', 1)>"}
            << "com.tamro.Tamro.Error.InvalidParameter: Video ID must be 1 to 128 letters, digits, - and _.";
        // The typed integer is accepted as an index, so the answer comes from the range check:
        // with 0 tracks even the first position is out of bounds.
        QTest::newRow("index on the empty queue") << "PlayTrackAtIndex" << QStringList{"<uint64 1>"}
                                                  << "com.tamro.Tamro.Error.NotFound: Index out of bounds. The queue contains 0 tracks.";
    }

    void errors()
    {
        QFETCH(QString, method);
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        const Answer answer = callScripting("com.tamro.Tamro", method, arguments);
        QVERIFY(answer.exitCode != 0);
        QVERIFY2(answer.err.contains(error), qPrintable(answer.err));
        // A refused command must leave no trace, not even the valid ids of a list whose start
        // position was wrong.
        QVERIFY(player->queueEntries().isEmpty());
    }

    // Lists of variants and typed integers open up like their plain forms.
    void variantForms()
    {
        // The double 2.0 counts as the whole number 2, and position 2 counted from 1 is index 1 in
        // the player. The id ' b\n' loses its surrounding white space and is queued as b.
        QCOMPARE(callScripting("com.tamro.Tamro", "PlayVideos", {"<[<'a'>, <' b\n'>, <'c'>]>", "{'startingAt': <2.0>}"})
                     .exitCode,
                 0);
        QCOMPARE(queueIds(), (QStringList{"a", "b", "c"}));
        QCOMPARE(player->currentIndex(), 1);
        // With b current at index 1, next puts d at index 2, ahead of c; without it the order
        // alone could not show that the option was read.
        QCOMPARE(callScripting("com.tamro.Tamro", "AddToQueue", {"<'d'>", "{'next': <true>}"}).exitCode, 0);
        QCOMPARE(queueIds(), (QStringList{"a", "b", "d", "c"}));
        QCOMPARE(callScripting("com.tamro.Tamro", "RemoveFromQueue", {"<'c'>"}).exitCode, 0);
        QCOMPARE(queueIds(), (QStringList{"a", "b", "d"}));
    }

    // Calls sent back to back by one caller, its user not yet known, run in
    // the order sent; later calls of that caller are answered the same way.
    void oneCallersCallsKeepTheirOrder()
    {
        // Each gdbus run is a new caller on the bus, so sending several calls as one caller takes
        // a client connection held open here.
        QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("orderClient"));
        QVERIFY(client.isConnected());
        const auto message = [](const QString &method) {
            return QDBusMessage::createMethodCall(QStringLiteral("com.tamro.Tamro"), QStringLiteral("/com/tamro/Tamro"),
                                                  ScriptingAdaptor::interfaceName, method);
        };
        QDBusMessage play = message(QStringLiteral("PlayVideos"));
        // The first argument has to be wrapped in QDBusVariant to match the signature v; a bare
        // string list would be sent as an array of strings.
        play << QVariant::fromValue(QDBusVariant(QStringList{"p", "q"})) << QVariantMap{};
        QDBusMessage add = message(QStringLiteral("AddToQueue"));
        add << QVariant::fromValue(QDBusVariant(QStringLiteral("r"))) << QVariantMap{};
        // The first round meets an unknown caller, the second a known one. PlayVideos replaces the
        // queue, so both rounds end with p, q, r and not with six entries.
        for (int round = 0; round < 2; ++round) {
            // All three calls are sent before the event loop turns again. Waiting for each reply
            // in turn would hide a wrong order, as no two calls would ever be pending together.
            QDBusPendingCall first = client.asyncCall(play);
            QDBusPendingCall second = client.asyncCall(add);
            QDBusPendingCall third = client.asyncCall(message(QStringLiteral("GetPlayQueue")));
            QTRY_VERIFY(first.isFinished() && second.isFinished() && third.isFinished());
            QVERIFY2(!first.isError(), qPrintable(first.error().message()));
            QVERIFY(!second.isError());
            const QDBusPendingReply<QString> queue = third;
            QVERIFY2(queue.isValid(), qPrintable(queue.error().message()));
            // Finding r in the reply proves that the query ran after AddToQueue, and not merely
            // that the queue was right in the end.
            QVERIFY2(queue.value().contains(QStringLiteral("\"r\"")), qPrintable(queue.value()));
            QCOMPARE(queueIds(), (QStringList{"p", "q", "r"}));
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("orderClient"));
    }

    // A caller of another user is refused before anything runs (the session
    // bus's policy would let it through on some systems).
    void otherUserRefused()
    {
        QObject host;
        // Allowing only the next uid makes this test's own gdbus the foreign user, so no second
        // account is needed. The adaptor belongs to host and goes with it at the end of the slot.
        new ScriptingAdaptor(&host, commands.get(), QDBusConnection::sessionBus(), ScriptingAdaptor::currentUid() + 1);
        const QString path = QStringLiteral("/test/OtherUser");
        // A path of its own keeps the shell's object, which admits the current user, out of this
        // test.
        QVERIFY(QDBusConnection::sessionBus().registerObject(path, &host, QDBusConnection::ExportAdaptors));
        const QStringList before = queueIds();
        const Answer answer = gdbus({"call", "--session", "--dest", "com.tamro.Tamro", "--object-path", path, "--method",
                                     "com.tamro.Tamro.Scripting.AddToQueue", "<'z'>", "@a{sv} {}"});
        QVERIFY(answer.exitCode != 0);
        QVERIFY2(answer.err.contains("org.freedesktop.DBus.Error.AccessDenied"), qPrintable(answer.err));
        // A command that was wrongly queued despite the refusal gets 50 ms to change the queue
        // before the comparison.
        QTest::qWait(50);
        QCOMPARE(queueIds(), before);
        QDBusConnection::sessionBus().unregisterObject(path);
    }
};

QTEST_GUILESS_MAIN(TestScriptingBus)
#include "tst_scriptingbus.moc"
