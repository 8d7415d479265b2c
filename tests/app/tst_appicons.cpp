#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <unistd.h>

// The real app under an X server and a StatusNotifier host this test plays,
// with an icon theme that has no Tamro icon: the main window carries an icon
// (_NET_WM_ICON) and the tray item hands the host a drawn icon. Run on a
// private session bus (dbus-run-session) under Xvfb.
//
// TAMRO_APP_UNDER_TEST names another binary (the installed one);
// TAMRO_APP_HIDDEN_FOLDER, a folder the app must not see (the build tree),
// hidden under an empty mount in a mount namespace of the app's own.

// A named namespace: the test's lambdas capture these types (an anonymous
// one would give them internal linkage inside an externally linked frame).
namespace appicons {

// The watcher side of the StatusNotifier protocol, which is all Qt's tray
// needs to take the bus for a tray: it registers its item here.
class FakeWatcher : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

public:
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return m_items; }
    QStringList m_items;
    QString m_lastSender;

public slots:
    void RegisterStatusNotifierItem(const QString &service, const QDBusMessage &message)
    {
        // Qt passes its own service name; an object path means the sender's.
        m_items.append(service.startsWith(QLatin1Char('/')) ? message.service() : service);
    }
    void RegisterStatusNotifierHost(const QString &) {}

signals:
    void StatusNotifierItemRegistered(const QString &service);
    void StatusNotifierHostRegistered();
};

struct IconPixmap
{
    int width = 0;
    int height = 0;
    QByteArray argb;
};

QList<IconPixmap> readPixmaps(const QDBusArgument &argument)
{
    QList<IconPixmap> pixmaps;
    argument.beginArray();
    while (!argument.atEnd()) {
        IconPixmap pixmap;
        argument.beginStructure();
        argument >> pixmap.width >> pixmap.height >> pixmap.argb;
        argument.endStructure();
        pixmaps.append(pixmap);
    }
    argument.endArray();
    return pixmaps;
}

QVariant itemProperty(const QString &service, const QString &name, QString *error = nullptr)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/StatusNotifierItem"),
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << QStringLiteral("org.kde.StatusNotifierItem") << name;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        if (error)
            *error = reply.errorName() + QLatin1Char(' ') + reply.errorMessage();
        return {};
    }
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000))
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

} // namespace appicons

using namespace appicons;

class AppIconsTest : public QObject
{
    Q_OBJECT

private slots:
    void windowAndTrayHaveAnIconWithoutTheme()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X server (run under with-xvfb.sh)");
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY2(bus.isConnected(), "needs a session bus (run under dbus-run-session)");
        FakeWatcher watcher;
        QVERIFY(bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                                   QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties
                                       | QDBusConnection::ExportAllSignals));
        QVERIFY(bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));

        QTemporaryDir home;
        QVERIFY(home.isValid());
        QDir(home.path()).mkpath(QStringLiteral("no-icons"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("QT_QUICK_BACKEND", "software");
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        env.insert("XDG_CACHE_HOME", home.filePath("cache"));
        // An empty icon theme: no folder holds a Tamro icon.
        env.insert("XDG_DATA_DIRS", home.filePath("no-icons"));
        env.insert("ASAN_OPTIONS", "new_delete_type_mismatch=0:detect_leaks=0");
        // The web engine's sandbox refuses root, as CI runs.
        if (::geteuid() == 0)
            env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");

        QString program = qEnvironmentVariable("TAMRO_APP_UNDER_TEST", QStringLiteral(TAMRO_APP_BINARY));
        QStringList arguments{QStringLiteral("-UITestMode"), QStringLiteral("-SkipAuth")};
        const QString hidden = qEnvironmentVariable("TAMRO_APP_HIDDEN_FOLDER");
        if (!hidden.isEmpty()) {
            // unshare and sh exec in turn: the process started is the app.
            arguments = QStringList{QStringLiteral("-m"), QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                                    QStringLiteral("mount -t tmpfs tmpfs \"$1\" && shift && exec \"$@\""),
                                    QStringLiteral("sh"), hidden, program}
                + arguments;
            program = QStringLiteral("unshare");
        }
        QProcess app;
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start(program, arguments);
        QVERIFY2(app.waitForStarted(10000), qPrintable(app.errorString()));
        QByteArray output;
        const auto stop = qScopeGuard([&app] {
            if (app.state() != QProcess::NotRunning) {
                ::kill(pid_t(app.processId()), SIGKILL);
                app.waitForFinished(10000);
            }
        });

        QTRY_VERIFY2_WITH_TIMEOUT((output += app.readAll()).contains("Main window shown: Tamro"),
                                  (output + app.readAll()).constData(), 90000);
        QString window;
        QTRY_VERIFY_WITH_TIMEOUT(!(window = run(QStringLiteral("xdotool"),
                                                {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^Tamro$")})
                                       .section(QLatin1Char('\n'), 0, 0)
                                       .trimmed())
                                      .isEmpty(),
                                 30000);
        // As numbers, not xprop's drawing: "... = 16, 16, <ARGB pixels>, 32, 32, ...".
        const QString wmIcon = run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("-f"),
                                                             QStringLiteral("_NET_WM_ICON"), QStringLiteral("32c"),
                                                             QStringLiteral("_NET_WM_ICON")});
        QVERIFY2(wmIcon.startsWith(QLatin1String("_NET_WM_ICON(CARDINAL) = ")), qPrintable(wmIcon));
        QList<quint32> values;
        for (const QString &value : wmIcon.section(QLatin1Char('='), 1).split(QLatin1Char(',')))
            values.append(value.trimmed().toUInt());
        QVERIFY2(values.size() > 2, qPrintable(wmIcon));
        const quint32 width = values.at(0);
        QVERIFY(width >= 16 && values.at(1) == width && quint32(values.size()) >= 2 + width * width);
        // The first image holds the opaque accent square and the white stroke.
        const QList<quint32> pixels = values.mid(2, qsizetype(width * width));
        QVERIFY2(pixels.contains(0xffff0056u), "no accent pixel in the window's icon");
        QVERIFY2(pixels.contains(0xffffffffu), "no white pixel in the window's icon");

        QTRY_VERIFY2_WITH_TIMEOUT(!watcher.m_items.isEmpty(), (output += app.readAll()).constData(), 30000);
        const QString item = watcher.m_items.constFirst();
        // Without a theme icon the item has no name the host could look up,
        // so its pixmaps are the icon; they must hold a drawing.
        QList<IconPixmap> pixmaps;
        QString error;
        const auto readIcon = [&] {
            const QVariant value = itemProperty(item, QStringLiteral("IconPixmap"), &error);
            if (value.userType() == qMetaTypeId<QDBusArgument>())
                pixmaps = readPixmaps(value.value<QDBusArgument>());
            return !pixmaps.isEmpty();
        };
        if (!QTest::qWaitFor(readIcon, 30000)) {
            app.waitForFinished(5000);
            output += app.readAll();
            QFAIL(qPrintable(QStringLiteral("no icon from %1 (%2; the app %3, status %4):\n%5")
                                 .arg(item, error, app.state() == QProcess::NotRunning ? u"ended" : u"runs")
                                 .arg(app.exitCode())
                                 .arg(QString::fromLocal8Bit(output))));
        }
        QCOMPARE(itemProperty(item, QStringLiteral("IconName")).toString(), QString());
        const IconPixmap &largest = *std::max_element(pixmaps.cbegin(), pixmaps.cend(),
            [](const IconPixmap &a, const IconPixmap &b) { return a.width < b.width; });
        QVERIFY(largest.width >= 16 && largest.height == largest.width);
        QCOMPARE(largest.argb.size(), qsizetype(largest.width) * largest.height * 4);
        // Network byte order ARGB: opaque accent pixels and white ones both.
        QImage image(largest.width, largest.height, QImage::Format_ARGB32);
        for (int y = 0; y < largest.height; ++y)
            for (int x = 0; x < largest.width; ++x) {
                const auto *p = reinterpret_cast<const uchar *>(largest.argb.constData()) + 4 * (y * largest.width + x);
                image.setPixel(x, y, qRgba(p[1], p[2], p[3], p[0]));
            }
        const QColor square = image.pixelColor(largest.width * 3 / 16, largest.height / 2);
        QVERIFY2(square.alpha() == 255 && square.red() > 200 && square.green() < 60, qPrintable(square.name(QColor::HexArgb)));
        QCOMPARE(image.pixelColor(largest.width / 2, largest.height * 5 / 16), QColor(Qt::white));
        const QString shots = qEnvironmentVariable("TAMRO_UI_SHOTS");
        if (!shots.isEmpty() && QDir().mkpath(shots)) {
            image.save(shots + QStringLiteral("/tray-icon.png"));
            run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shots + QStringLiteral("/window.png")});
        }

        ::kill(pid_t(app.processId()), SIGTERM);
        QVERIFY(app.waitForFinished(60000));
        output += app.readAll();
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QVERIFY2(app.exitCode() == 0, output.constData());
        QVERIFY2(!output.contains("qrc:/"), output.constData());
    }
};

QTEST_GUILESS_MAIN(AppIconsTest)
#include "tst_appicons.moc"
