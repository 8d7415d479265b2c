// The UI driver's screenshot checks on a small window of their own (no app):
// a nearly uniform grab, a grab equal to the one before, and a text whose
// rectangle is blank or off screen are faults; drawn, changing content is not.

#include "support/UiDriver.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace tamro::test;

namespace {

const QByteArray kWindow = R"(
import QtQuick
Window {
    width: 400; height: 300; visible: true; color: "black"
    Rectangle {
        objectName: "panel"; visible: false
        x: 10; y: 10; width: 200; height: 100; color: "steelblue"
    }
    Text { objectName: "label"; x: 10; y: 200; text: "Hello there"; color: "white"; font.pixelSize: 16 }
    Text { objectName: "blank"; x: 250; y: 200; width: 60; height: 20; text: "Unseen"; color: "black" }
    Text { objectName: "away"; x: 500; y: 10; text: "Far off"; color: "white" }
}
)";

} // namespace

class UiShotChecksTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_shots.isValid());
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->loadData(kWindow);
        QVERIFY(!m_engine->rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanup() { m_engine.reset(); }

    void grabs()
    {
        UiDriver ui(options());
        ui.setTarget(m_window);
        // Black with one short line of text: under 1 % of the pixels drawn.
        QVERIFY(!ui.grab(QStringLiteral("text-only")).isEmpty());
        QCOMPARE(ui.shotFaults().size(), 1);
        QVERIFY2(ui.shotFaults().constFirst().contains(QLatin1String("nearly uniform")),
                 qPrintable(ui.shotFaults().join('|')));

        // A panel drawn: enough off the background, and new.
        m_window->findChild<QQuickItem *>(QStringLiteral("panel"))->setVisible(true);
        ui.grab(QStringLiteral("panel"));
        QCOMPARE(ui.shotFaults().size(), 1);

        // Nothing changed since: the step did nothing visible.
        ui.grab(QStringLiteral("again"));
        QCOMPARE(ui.shotFaults().size(), 2);
        QVERIFY(ui.shotFaults().constLast().contains(QLatin1String("the same as the step before")));

        // A grab after a wait saves nothing when nothing changed.
        const QString last = ui.grabs().constLast();
        QCOMPARE(ui.grabIfChanged(QStringLiteral("waited")), last);
        QCOMPARE(ui.grabs().size(), 3);
        QCOMPARE(ui.shotFaults().size(), 2);
    }

    void texts_data()
    {
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("fault");
        QTest::newRow("drawn") << "label" << "";
        QTest::newRow("same colour as the background") << "blank" << "is not drawn";
        QTest::newRow("outside the window") << "away" << "is off screen";
        QTest::newRow("no such item") << "missing" << "missing is not shown";
    }

    void texts()
    {
        QFETCH(QString, objectName);
        QFETCH(QString, fault);
        UiDriver::Options shortWait = options();
        shortWait.timeoutMs = 200;
        UiDriver ui(shortWait);
        ui.setTarget(m_window);
        const QString text = ui.shownText(objectName);
        if (fault.isEmpty()) {
            QCOMPARE(text, QStringLiteral("Hello there"));
            QVERIFY2(ui.shotFaults().isEmpty(), qPrintable(ui.shotFaults().join('|')));
        } else {
            QCOMPARE(ui.shotFaults().size(), 1);
            QVERIFY2(ui.shotFaults().constFirst().contains(fault), qPrintable(ui.shotFaults().constFirst()));
        }
    }

private:
    UiDriver::Options options() const
    {
        UiDriver::Options options;
        options.shotsFolder = m_shots.path();
        options.name = QStringLiteral("checks");
        options.checkShots = true;
        return options;
    }

    QTemporaryDir m_shots;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
};

QTEST_MAIN(UiShotChecksTest)
#include "tst_uishotchecks.moc"
