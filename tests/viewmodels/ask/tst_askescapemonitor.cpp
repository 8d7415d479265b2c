// The Ask overlay's Escape monitor in real windows: Escape in its focused
// window is taken before any shortcut or control; other keys, other windows
// and an inactive monitor let it pass.
#include "AskEscapeMonitor.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>

using namespace tamro;

// Each test sends real key clicks to a shown window and counts who received them: the monitor, the
// shortcut or the focused item.
class TestAskEscapeMonitor : public QObject
{
    Q_OBJECT

private slots:
    void escapeInItsWindowIsTaken();
    void otherKeysWindowsAndInactiveMonitorsPass();
};

namespace {

// A focusable item that counts the key presses it receives.
class KeyCounter : public QQuickItem
{
public:
    explicit KeyCounter(QQuickItem *parent)
        : QQuickItem(parent)
    {
        // Lets the item take active focus; without focus it would receive no key presses and the
        // counts would mean nothing.
        setFlag(ItemIsFocusScope);
        setActiveFocusOnTab(true);
        setSize({100, 100});
    }
    int escapes = 0;
    int others = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        (event->key() == Qt::Key_Escape ? escapes : others) += 1;
        // Accepted so that the press stops here and is not passed on to a parent item.
        event->accept();
    }
};

// A window with two rivals for Escape, a focused item and a shortcut. Both are children of the
// window and are deleted with it.
struct Scene
{
    QQuickWindow window;
    KeyCounter *field = nullptr;
    QShortcut *shortcut = nullptr;
    int shortcutHits = 0;

    Scene()
    {
        window.resize(200, 200);
        field = new KeyCounter(window.contentItem());
        shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
        // Captures this scene by address, so a scene must stay where it was built.
        QObject::connect(shortcut, &QShortcut::activated, [this] { ++shortcutHits; });
    }

    // Returns false when the platform does not activate the window in time. Focus is forced only
    // afterwards, since active focus needs an active window.
    bool activate()
    {
        window.show();
        window.requestActivate();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        field->forceActiveFocus();
        return field->hasActiveFocus();
    }
};

} // namespace

void TestAskEscapeMonitor::escapeInItsWindowIsTaken()
{
    Scene scene;
    QVERIFY(scene.activate());
    AskEscapeMonitor monitor;
    monitor.setWindow(&scene.window);
    monitor.setActive(true);
    QSignalSpy dismissed(&monitor, &AskEscapeMonitor::dismissRequested);

    QTest::keyClick(&scene.window, Qt::Key_Escape);
    QCOMPARE(dismissed.size(), 1);
    // Both rivals must stay at zero: the monitor takes the press before either sees it.
    QCOMPARE(scene.field->escapes, 0);
    QCOMPARE(scene.shortcutHits, 0);

    // Without the monitor the same press reaches the window's shortcut.
    monitor.setActive(false);
    QTest::keyClick(&scene.window, Qt::Key_Escape);
    QCOMPARE(dismissed.size(), 1);
    // The sum is checked because either rival may take the key; it must arrive exactly once.
    QCOMPARE(scene.shortcutHits + scene.field->escapes, 1);
}

void TestAskEscapeMonitor::otherKeysWindowsAndInactiveMonitorsPass()
{
    Scene panelScene;
    Scene otherScene;
    QVERIFY(panelScene.activate());
    AskEscapeMonitor monitor;
    monitor.setWindow(&panelScene.window);
    monitor.setActive(true);
    QSignalSpy dismissed(&monitor, &AskEscapeMonitor::dismissRequested);

    QTest::keyClick(&panelScene.window, Qt::Key_A);
    // The monitor is active in this very window, so only the key itself lets the press through.
    QCOMPARE(panelScene.field->others, 1);

    // The second window becomes the focused one while the monitor stays active on the first.
    QVERIFY(otherScene.activate());
    QTest::keyClick(&otherScene.window, Qt::Key_Escape);
    QCOMPARE(dismissed.size(), 0);
    // The press arrives once in the other window, by shortcut or by item, and asks for no
    // dismissal.
    QCOMPARE(otherScene.shortcutHits + otherScene.field->escapes, 1);
}

QTEST_MAIN(TestAskEscapeMonitor)
#include "tst_askescapemonitor.moc"
