// The Ask announcements as a screen reader hears them: a pyatspi listener on
// the session's accessibility bus records every alert that becomes showing
// while the view model answers, fails and starts a new chat. Run inside
// scripts/integration-tests.sh (its dbus-run-session) under an X server.
#include "YouTubeAskViewModel.h"

#include "ScriptedAskClient.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickWindow>
#include <QTest>

// Pulls the statically linked QML modules into the program; without them `import Tamro` would not
// resolve.
Q_IMPORT_QML_PLUGIN(TamroPlugin)
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)

using namespace tamro;
using namespace tamro::test;
using namespace Qt::StringLiterals;

class TestAskAnnouncementsAtspi : public QObject
{
    Q_OBJECT

private slots:
    // One long run with one listener, since the order and number of alerts across the whole
    // session are what is tested.
    void eachAnnouncementAndNewErrorOnce();
};

namespace {

// Runs the event loop in steps of 10 ms until the condition holds. The condition is asked once
// more at the end, so one that comes true right at the deadline still counts.
bool settle(const std::function<bool()> &done, int timeoutMs = 10000)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done() && elapsed.elapsed() < timeoutMs)
        QTest::qWait(10);
    return done();
}

} // namespace

void TestAskAnnouncementsAtspi::eachAnnouncementAndNewErrorOnce()
{
    QProcess listener;
    listener.start(u"/usr/bin/python3"_s, {QStringLiteral(ASK_ALERT_LISTENER)});
    QVERIFY(listener.waitForStarted());
    // Nothing may be announced before the listener says "ready", or an alert could be missed. The
    // long limit leaves time for Python to start.
    QVERIFY2(listener.waitForReadyRead(15000), qPrintable(listener.readAllStandardError()));
    QCOMPARE(listener.readLine().trimmed(), QByteArray("ready"));

    ScriptedAskClient client;
    YouTubeAskViewModel vm(u"vid"_s, client);
    vm.seed(makeFixtureBootstrap(u"vid"_s, {}, false));
    // An error already shown when the page appears is no news.
    client.replies.push_back(ScriptedAskClient::failure(YouTubeAskClientError(YouTubeAskClientError::invalidResponse)));
    // Expanding starts the load that takes the failure queued above, so the reply has to be there
    // first.
    vm.setExpanded(true);
    QVERIFY(settle([&] { return vm.isIdle() && vm.requiresNewChat(); }));

    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    // The name must match the one in the QML source below. The view model is declared before the
    // engine and the window, so it outlives both.
    engine.rootContext()->setContextProperty(u"askViewModel"_s, &vm);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Tamro\nWindow { width: 200; height: 100; visible: true\n"
                      "  YouTubeAskAnnouncements { viewModel: askViewModel } }",
                      QUrl(u"qrc:/ask-announcements-test.qml"_s));
    std::unique_ptr<QObject> window(component.create());
    QVERIFY2(window, qPrintable(component.errorString()));
    QVERIFY(QTest::qWaitForWindowExposed(qobject_cast<QQuickWindow *>(window.get())));
    // Gives a wrong announcement of the old error time to arrive; it would then stand first in the
    // list of heard alerts.
    QTest::qWait(1000);

    // A new chat reads the watch page for its bootstrap and then loads, which uses up the one
    // reply queued next.
    client.watchPage.askBootstrap = makeFixtureBootstrap(u"vid"_s, {}, false);
    client.replies.push_back(ScriptedAskClient::answer(askanswers::answer({"Hello"}, {}, "ft")));
    vm.startNewChat();
    QVERIFY(settle([&] { return vm.isIdle() && vm.hasConversation(); }));
    // Lets this alert go out before the next action changes the state.
    QTest::qWait(300);
    // Two answers in a row give the same announcement text, and it must be heard both times.
    for (const QByteArray &answer : {askanswers::answer({"one"}, {}, "ft2"), askanswers::answer({"two"}, {}, "ft3")}) {
        client.replies.push_back(ScriptedAskClient::answer(answer));
        vm.setInputText(u"A question"_s);
        vm.submitInput(0);
        QVERIFY(settle([&] { return vm.isIdle(); }));
        QTest::qWait(300);
    }
    // A cancelled question leaves the view model asking for a new chat, which is the new error to
    // be heard.
    client.replies.push_back(ScriptedAskClient::failure(CancellationError()));
    vm.setInputText(u"A last question"_s);
    vm.submitInput(0);
    QVERIFY(settle([&] { return vm.isIdle() && vm.requiresNewChat(); }));
    QTest::qWait(1500);

    // Closing its input ends the listener; its output is read only after it has finished, so no
    // late alert is lost.
    listener.closeWriteChannel();
    QVERIFY(listener.waitForFinished(10000));
    QStringList heard;
    for (const QByteArray &line : listener.readAllStandardOutput().split('\n')) {
        if (line.startsWith("alert:"))
            heard << QString::fromUtf8(line.mid(6));
    }
    // Compares order and number, so a repeated, missing or extra alert fails, and so does the
    // error shown before the page.
    QCOMPARE(heard, (QStringList{u"New Ask Gemini chat ready"_s, u"Ask Gemini response ready"_s,
                                 u"Ask Gemini response ready"_s, u"Start a new chat to continue."_s}));
}

QTEST_MAIN(TestAskAnnouncementsAtspi)
#include "tst_askannouncements_atspi.moc"
