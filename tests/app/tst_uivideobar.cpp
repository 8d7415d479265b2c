// The video player bar in the real app in UI-test mode on the mock video
// client, driven in process under Xvfb: the video mode's root view with the
// bar in its strip.

#include "support/UiDriver.h"
#include "support/UiTestArguments.h"

#include "app/TamroApp.h"
#include "services/videoplayer/YouTubePlayerService.h"

#include <QGuiApplication>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtWebEngineQuick>

Q_IMPORT_QML_PLUGIN(TamroPlugin)
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)

using namespace tamro;
using namespace tamro::test;

class UiVideoBarTest : public QObject
{
    Q_OBJECT

private slots:
    void rootView()
    {
        UiDriver ui({{}, {}, QStringLiteral("videobar")});
        QVERIFY(ui.start());
        QVERIFY(ui.click(QStringLiteral("sidebar.sourceToggle.video")));
        QQuickItem *strip = ui.find(QStringLiteral("youtubePagePlayerBarInset"));
        QVERIFY(strip);
        QVERIFY(ui.find(QStringLiteral("youtubePlayerBar")));
        QCOMPARE(ui.text(QStringLiteral("youtubePlayerBar.title")), QStringLiteral("Not Playing"));
        ui.grab(QStringLiteral("root-not-playing"));

        // A video link: UI-test mode has no watch page, so the service refuses
        // to play and the bar stays on "Not Playing" with its video controls off.
        ui.app().handleIncomingURL(QStringLiteral("https://www.youtube.com/watch?v=mock-video-1"));
        ui.idle(300);
        QVERIFY(!ui.app().youtubePlayerService().currentVideo());
        QVERIFY(!ui.property(QStringLiteral("youtubeContent.watchPlayPause"), "enabled").toBool());
        QVERIFY(ui.property(QStringLiteral("youtubePlayerBar.volume"), "enabled").toBool());
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("Tamro"));
    QtWebEngineQuick::initialize();
    UiTestArguments arguments(argv[0], UiTestArguments::Switches::webGuardOnly);
    QGuiApplication app(arguments.argc(), arguments.argv());
    UiVideoBarTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_uivideobar.moc"
