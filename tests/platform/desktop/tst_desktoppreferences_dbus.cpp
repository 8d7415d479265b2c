// The desktop preferences end to end on a private session bus: a fake
// portal Settings service answers Read and emits SettingChanged for
// GNOME's enable-animations, and reduce motion follows it. Title-bar double
// clicks read GSettings on the memory backend.

#include "platform/desktop/DesktopPreferences.h"
#include "platform/desktop/TitlebarDoubleClick.h"

// GIO's headers use "signals" as a name.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace tamro;

namespace {

// The object is registered at this path and the signals are sent from it, so a listener matching
// on the path sees both.
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");

// The portal's Settings interface with two settings of its own.
class FakePortalSettings : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // The adaptor becomes a child of the parent object, which deletes it and through which it is
    // exported. The connection is kept for signals and error replies.
    FakePortalSettings(QObject *parent, QDBusConnection bus)
        : QDBusAbstractAdaptor(parent)
        , m_bus(bus)
    {
    }
    // An empty optional means the setting does not exist, and Read then answers with an error.
    std::optional<bool> animations;
    std::optional<uint> colorScheme;

    void changeColorScheme(uint scheme)
    {
        colorScheme = scheme;
        QDBusMessage signal = QDBusMessage::createSignal(kPath, QStringLiteral("org.freedesktop.portal.Settings"),
                                                         QStringLiteral("SettingChanged"));
        // A changed value travels in a single variant, whereas Read nests it in two.
        signal << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
               << QVariant::fromValue(QDBusVariant(scheme));
        m_bus.send(signal);
    }

    void change(bool enabled)
    {
        // Stored before the signal goes out, so a listener that reacts by calling Read gets the
        // new value.
        animations = enabled;
        QDBusMessage signal = QDBusMessage::createSignal(kPath, QStringLiteral("org.freedesktop.portal.Settings"),
                                                         QStringLiteral("SettingChanged"));
        signal << QStringLiteral("org.gnome.desktop.interface") << QStringLiteral("enable-animations")
               << QVariant::fromValue(QDBusVariant(enabled));
        m_bus.send(signal);
    }

public slots:
    // Qt fills the trailing message parameter with the incoming call; it is not part of the
    // method's D-Bus signature. Each setting is answered only for its exact namespace and key, and
    // only once it has a value.
    QDBusVariant Read(const QString &nameSpace, const QString &key, const QDBusMessage &message)
    {
        if (nameSpace == u"org.freedesktop.appearance" && key == u"color-scheme" && colorScheme)
            return QDBusVariant(QVariant::fromValue(QDBusVariant(*colorScheme)));
        if (nameSpace != u"org.gnome.desktop.interface" || key != u"enable-animations" || !animations) {
            // Marking the reply as delayed keeps Qt from sending the return value, so the error is
            // the only answer the caller gets.
            message.setDelayedReply(true);
            m_bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                                QStringLiteral("Requested setting not found")));
            return {};
        }
        // Read wraps the value in one more variant.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(*animations)));
    }

private:
    QDBusConnection m_bus;
};

} // namespace

class TestDesktopPreferencesBus : public QObject
{
    Q_OBJECT

private:
    // One daemon serves all the tests; each opens its own named connections to m_address and
    // closes them at its end.
    QProcess m_bus;
    QString m_address;

private slots:
    void initTestCase()
    {
        m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                    QStringLiteral("--print-address")});
        QVERIFY(m_bus.waitForStarted());
        // The address counts as complete once a whole line is buffered, so a partly written one is
        // never taken.
        QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine(), 10000);
        m_address = QString::fromUtf8(m_bus.readLine().trimmed());
        QVERIFY(!m_address.isEmpty());
    }

    void cleanupTestCase()
    {
        m_bus.kill();
        // Reaps the killed daemon, so the process object is not destroyed while its child still
        // runs.
        m_bus.waitForFinished();
    }

    void reduceMotionFollowsThePortal()
    {
        QDBusConnection portalBus = QDBusConnection::connectToBus(m_address, QStringLiteral("portal"));
        QVERIFY(portalBus.isConnected());
        QObject portal;
        auto *settings = new FakePortalSettings(&portal, portalBus);
        // Set before the service name is claimed, so the first Read already finds animations off.
        settings->animations = false;
        // The default registration options export adaptors, which is how a plain QObject comes to
        // offer the Settings interface.
        QVERIFY(portalBus.registerObject(kPath, &portal));
        QVERIFY(portalBus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));

        // A second connection makes the two sides separate peers, so calls and signals pass
        // through the daemon.
        const QDBusConnection appBus = QDBusConnection::connectToBus(m_address, QStringLiteral("app"));
        DesktopPreferences preferences(appBus, nullptr);
        // The portal's answer arrives through the event loop, so the value is polled and not
        // checked once.
        QTRY_VERIFY(preferences.reduceMotion());
        QSignalSpy changed(&preferences, &DesktopPreferences::reduceMotionChanged);
        settings->change(true);
        QTRY_VERIFY(!preferences.reduceMotion());
        settings->change(false);
        QTRY_VERIFY(preferences.reduceMotion());
        // Reduce motion was already true when the spy began; going to false and back to true gives
        // two notifications.
        QCOMPARE(changed.count(), 2);
        // Frees the name so that the next test can claim it, and so that the test without a portal
        // finds no owner.
        portalBus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        // Qt keeps connections by name; dropping the entry lets the next test open a fresh one
        // under the same name.
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
        QDBusConnection::disconnectFromBus(QStringLiteral("app"));
    }

    // 0 is no preference, 1 dark, 2 light.
    void colorSchemeFollowsThePortal()
    {
        QDBusConnection portalBus = QDBusConnection::connectToBus(m_address, QStringLiteral("portal"));
        QObject portal;
        auto *settings = new FakePortalSettings(&portal, portalBus);
        settings->colorScheme = 2;
        QVERIFY(portalBus.registerObject(kPath, &portal));
        QVERIFY(portalBus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));

        const QDBusConnection appBus = QDBusConnection::connectToBus(m_address, QStringLiteral("app"));
        DesktopPreferences preferences(appBus, nullptr);
        QTRY_VERIFY(preferences.prefersLightScheme());
        settings->changeColorScheme(1);
        QTRY_VERIFY(!preferences.prefersLightScheme());
        // Going back to 2 first makes the following 0 a visible change: light goes from true to
        // false. Straight from 1, it would have been false already.
        settings->changeColorScheme(2);
        QTRY_VERIFY(preferences.prefersLightScheme());
        settings->changeColorScheme(0);
        QTRY_VERIFY(!preferences.prefersLightScheme());
        // Animations were never stated: they stay on.
        QVERIFY(!preferences.reduceMotion());
        portalBus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
        QDBusConnection::disconnectFromBus(QStringLiteral("app"));
    }

    void withoutAPortalMotionStaysOn()
    {
        const QDBusConnection appBus = QDBusConnection::connectToBus(m_address, QStringLiteral("bare"));
        DesktopPreferences preferences(appBus, nullptr);
        // Forces the value on first. Without this the final check would hold from the start and
        // prove nothing about refresh.
        preferences.setReduceMotionForTesting(true);
        preferences.refresh();
        QTRY_VERIFY(!preferences.reduceMotion());
        QDBusConnection::disconnectFromBus(QStringLiteral("bare"));
    }

    // GSettings on the memory backend (set in the test's environment).
    void doubleClickSetting_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("action");
        QTest::newRow("minimize") << QStringLiteral("minimize") << int(TitlebarDoubleClickAction::minimize);
        QTest::newRow("none") << QStringLiteral("none") << int(TitlebarDoubleClickAction::none);
        QTest::newRow("toggle-maximize") << QStringLiteral("toggle-maximize")
                                         << int(TitlebarDoubleClickAction::toggleMaximize);
    }
    void doubleClickSetting()
    {
        QFETCH(QString, value);
        QFETCH(int, action);
        // Checked before anything is written, so a run without the memory backend stops here and
        // leaves the user's real setting alone.
        QCOMPARE(qEnvironmentVariable("GSETTINGS_BACKEND"), QStringLiteral("memory"));
        // GLib aborts the process when this schema is not installed, so the test needs it on the
        // machine.
        GSettings *settings = g_settings_new("org.gnome.desktop.wm.preferences");
        QVERIFY(g_settings_set_string(settings, "action-double-click-titlebar", value.toUtf8().constData()));
        g_object_unref(settings);
        // The value was written through another GSettings object, already released; the memory
        // backend keeps it for the whole process.
        QCOMPARE(readTitlebarDoubleClickSetting(), std::optional<QString>(value));
        QCOMPARE(int(titlebarDoubleClickAction(readTitlebarDoubleClickSetting())), action);
    }

    // Without the schema (looked up once per process, so in a child).
    void doubleClickWithoutSchemaToggles()
    {
        // This branch runs in the child started below; the marker variable also keeps the child
        // from starting another one.
        if (qEnvironmentVariableIsSet("TAMRO_NO_SCHEMA_CHILD")) {
            QCOMPARE(readTitlebarDoubleClickSetting(), std::nullopt);
            QCOMPARE(titlebarDoubleClickAction(readTitlebarDoubleClickSetting()),
                     TitlebarDoubleClickAction::toggleMaximize);
            return;
        }
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TAMRO_NO_SCHEMA_CHILD"), QStringLiteral("1"));
        // GIO looks for compiled schemas under these data directories and in GSETTINGS_SCHEMA_DIR,
        // so all three are redirected or removed.
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/nonexistent"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), QStringLiteral("/nonexistent"));
        environment.remove(QStringLiteral("GSETTINGS_SCHEMA_DIR"));
        child.setProcessEnvironment(environment);
        // The argument limits the child to this one test function, though initTestCase and
        // cleanupTestCase still run around it with a bus of their own.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("doubleClickWithoutSchemaToggles")});
        QVERIFY(child.waitForFinished(20000));
        // A Qt Test program exits with its number of failed tests, so zero means the child passed;
        // otherwise its output becomes the failure message.
        QVERIFY2(child.exitCode() == 0, child.readAllStandardOutput().constData());
    }
};

QTEST_GUILESS_MAIN(TestDesktopPreferencesBus)
#include "tst_desktoppreferences_dbus.moc"
