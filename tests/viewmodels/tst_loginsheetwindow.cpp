// The sign-in sheet's window in a real scene (offscreen), over the auth
// service and a fake web data store. Screenshots go next to the test binary.

#include "LoginSheetController.h"

#include "async/ManualClock.h"
#include "async/TestSupport.h"
#include "services/auth/AuthService.h"
#include "support/AuthFakes.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// Runs the sign-in window's QML against a real controller and auth service, with a fake web store
// and a hand-driven clock beneath them. Each test builds its own Scene, has resolve() settle the
// login state from chosen fake results, and then calls show() to create the controller and window.
// From there it changes the fake, the clock or the controller and looks up QML objects by name to
// see what the window displays. The order matters: resolve() comes before show(), and the window
// and controller don't exist until show() has run.
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)
Q_IMPORT_QML_PLUGIN(TamroPlugin)

using namespace tamro;
using namespace tamro::test;
using namespace std::chrono_literals;

namespace loginsheetwindow_test {

// Members are destroyed in reverse order, so the window goes before the engine and controller its
// QML uses, and the auth service before the fake it was given.
struct Scene
{
    FakeWebKitManager web;
    ManualClock clock;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<LoginSheetController> controller;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;

    Scene()
    {
        auth = std::make_unique<AuthService>(web, AuthService::Neighbours{}, AuthService::LaunchOptions{});
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    }
    // Hiding comes first because it starts the disappearance task. That task is waited for while
    // the controller, auth service and fake still exist. Both checks allow for a test that ended
    // before show() had made anything.
    ~Scene()
    {
        if (window)
            window->hide();
        if (controller && controller->disappearanceTask().isValid())
            waitFor(controller->disappearanceTask());
        window.reset();
    }

    // Both fake results must be set before the check, which runs to its end here. A nullopt cookie
    // means there is none to find.
    void resolve(std::optional<QString> cookie, CookieRestoreResult restore = CookieRestoreResult::ready)
    {
        web.sapisid = std::move(cookie);
        web.restoreResult = restore;
        runSync(auth->checkLoginStatus());
    }

    bool show()
    {
        LoginSheetController::Services services;
        services.auth = auth.get();
        // The same fake that the auth service holds, so a test's change to it reaches both.
        services.webKitManager = &web;
        services.clock = &clock;
        // Captures this, so the Scene must stay in place for as long as the controller may close
        // the sheet.
        services.dismiss = [this] { window->hide(); };
        controller = std::make_unique<LoginSheetController>(std::move(services));
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Tamro/login/LoginSheetWindow.qml")));
        // The controller goes in as an initial property, so bindings already have it when they are
        // first evaluated.
        QObject *made = component.createWithInitialProperties(
            {{QStringLiteral("controller"), QVariant::fromValue(controller.get())}});
        // A QML load error leaves the window null. The false result makes the caller's QVERIFY end
        // the test before it uses the window.
        if (!made) {
            qWarning() << component.errorString();
            return false;
        }
        window.reset(qobject_cast<QQuickWindow *>(made));
        window->show();
        settle();
        return QTest::qWaitForWindowExposed(window.get());
    }

    // Loader content and popups sit in the item tree, not under the window.
    static QObject *search(QObject *root, const QString &name)
    {
        if (!root)
            return nullptr;
        if (root->objectName() == name)
            return root;
        // Covers the QObject tree below root. The loop further down follows visual children
        // instead, whose QObject parent may lie elsewhere.
        if (QObject *found = root->findChild<QObject *>(name))
            return found;
        if (auto *item = qobject_cast<QQuickItem *>(root)) {
            for (QQuickItem *child : item->childItems()) {
                if (QObject *found = search(child, name))
                    return found;
            }
        }
        return nullptr;
    }
    // Needs show() first. Null means nothing has that name at the moment, which tests also use to
    // prove that a part isn't loaded.
    QObject *object(const char *name) const
    {
        const QString key = QLatin1String(name);
        if (QObject *found = window->findChild<QObject *>(key))
            return found;
        return search(window->contentItem(), key);
    }
    QQuickItem *item(const char *name) const { return qobject_cast<QQuickItem *>(object(name)); }

    void screenshot(const QString &name)
    {
        settle();
        const QImage image = window->grabWindow();
        // A failed QVERIFY here returns only from this helper: the test is marked as failed, but
        // its caller carries on.
        QVERIFY(!image.isNull());
        image.save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("loginsheet-%1.png").arg(name)));
    }
};

} // namespace
using namespace loginsheetwindow_test;

class LoginSheetWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void fixedSizeAndTheSmallIndicatorOnlyDuringACheck()
    {
        Scene s;
        s.resolve(std::nullopt);
        s.auth->startLogin();
        QVERIFY(s.show());
        // Equal minimum, maximum and current sizes are what keep the window from being resized.
        QCOMPARE(s.window->size(), QSize(500, 650));
        QCOMPARE(s.window->minimumSize(), QSize(500, 650));
        QCOMPARE(s.window->maximumSize(), QSize(500, 650));
        QCOMPARE(s.window->modality(), Qt::WindowModal);
        QVERIFY(spinUntil([&] { return s.controller->content() == LoginSheetController::Content::SignInPage; }));
        QVERIFY(s.object("loginWebView"));
        QQuickItem *indicator = s.item("loginCheckIndicator");
        QVERIFY(indicator);
        QVERIFY(!indicator->isVisible());
        s.screenshot(QStringLiteral("signin-page"));

        // The cookie has to be in the store before the change is reported, so that the check finds
        // it.
        s.web.sapisid = QStringLiteral("A");
        s.controller->cookiesDidChange();
        settle();
        QVERIFY(indicator->isVisible());
        QTest::qWait(400); // the indicator fades in
        s.screenshot(QStringLiteral("checking"));
        // The 400 ms wait above is real time and doesn't move the manual clock, so the check is
        // still pending until this step.
        s.clock.advance(300ms);
        QVERIFY(spinUntil([&] { return !indicator->isVisible(); }));
    }

    void preparing()
    {
        Scene s;
        s.resolve(std::nullopt);
        // Closed only after resolve() has finished its own check, so that it is the sign-in
        // started next that stays in preparation.
        s.web.restoreGate.close();
        s.auth->startLogin();
        QVERIFY(s.show());
        QVERIFY(s.object("loginPreparing"));
        QVERIFY(!s.object("loginWebView"));
        s.screenshot(QStringLiteral("preparing"));
        // Hiding the window reports the disappearance at once.
        s.controller->close();
        QVERIFY(!s.window->isVisible());
        QVERIFY(s.controller->disappearanceTask().isValid());
        // Opened before the Scene is destroyed, since its destructor waits for the disappearance
        // task.
        s.web.restoreGate.open();
    }

    void recoveryModes_data()
    {
        QTest::addColumn<bool>("restoreUnavailable");
        QTest::addColumn<QString>("title");
        QTest::newRow("clean-up") << false << "Sign-In Cleanup Required";
        QTest::newRow("restore unavailable") << true << "Sign-In Temporarily Unavailable";
    }
    void recoveryModes()
    {
        QFETCH(bool, restoreUnavailable);
        QFETCH(QString, title);
        Scene s;
        // The "restore unavailable" row has cookie "A" and expects a visible sign-out button; the
        // "clean-up" row has no cookie, a failed restore and a hidden button.
        if (restoreUnavailable)
            s.resolve(QStringLiteral("A"), CookieRestoreResult::unavailable);
        else
            s.resolve(std::nullopt, CookieRestoreResult::failed);
        QVERIFY(s.show());
        QVERIFY(spinUntil([&] { return s.object("loginRecovery") != nullptr; }));
        QCOMPARE(s.object("loginRecoveryTitle")->property("text").toString(), title);
        QQuickItem *retry = s.item("loginRecoveryRetry");
        QQuickItem *signOut = s.item("loginRecoverySignOut");
        QVERIFY(retry && retry->isVisible() && retry->isEnabled());
        // No "Sign Out" in the clean-up mode.
        QCOMPARE(signOut->isVisible(), restoreUnavailable);
        s.screenshot(restoreUnavailable ? QStringLiteral("recovery-unavailable") : QStringLiteral("recovery-cleanup"));
    }

    void okOnlyClosesTheAlert()
    {
        Scene s;
        s.resolve(QStringLiteral("A"), CookieRestoreResult::unavailable);
        QVERIFY(s.show());
        QVERIFY(spinUntil([&] { return s.object("loginRecovery") != nullptr; }));
        s.controller->setSignOutFailurePresented(true);
        QObject *alert = s.object("signOutIncomplete");
        QVERIFY(alert);
        // A popup reports opened only once its enter transition is over, so this has to be polled.
        QVERIFY(spinUntil([&] { return alert->property("opened").toBool(); }));
        s.screenshot(QStringLiteral("signout-incomplete"));
        // Snapshots taken before the click: an equal call list and sequence number afterwards show
        // that OK started no further sign-out.
        const QStringList callsBefore = s.web.calls;
        const quint64 sequence = s.auth->signOutSequence();
        QObject *ok = s.object("signOutIncompleteOK");
        QVERIFY(ok);
        // Emits the button's signal directly, so no mouse position or focus is involved.
        QMetaObject::invokeMethod(ok, "clicked");
        QVERIFY(spinUntil([&] { return !alert->property("visible").toBool(); }));
        QVERIFY(!s.controller->signOutFailurePresented());
        QCOMPARE(s.web.calls, callsBefore);
        QCOMPARE(s.auth->signOutSequence(), sequence);
        QVERIFY(s.window->isVisible());
        QVERIFY(s.object("loginRecovery"));
    }
};

QTEST_MAIN(LoginSheetWindowTest)
#include "tst_loginsheetwindow.moc"
