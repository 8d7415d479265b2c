#include "platform/desktop/DesktopPreferences.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tamro;

class TestDesktopPreferences : public QObject
{
    Q_OBJECT

private slots:
    void reduceMotionFromGtkSetting_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("reduceMotion");
        QTest::newRow("animations off") << QByteArray("[Settings]\ngtk-enable-animations=false\n") << true;
        QTest::newRow("animations off as 0") << QByteArray("[Settings]\ngtk-enable-animations=0\n") << true;
        QTest::newRow("animations on") << QByteArray("[Settings]\ngtk-enable-animations=true\n") << false;
        QTest::newRow("key absent") << QByteArray("[Settings]\ngtk-theme-name=Adwaita\n") << false;
        QTest::newRow("other group") << QByteArray("[Other]\ngtk-enable-animations=false\n") << false;
    }
    void reduceMotionFromGtkSetting()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, reduceMotion);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        const DesktopPreferences preferences(path);
        QCOMPARE(preferences.reduceMotion(), reduceMotion);
        QCOMPARE(preferences.lowPower(), false);
    }

    void missingFileAndRefresh()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        DesktopPreferences preferences(path);
        QCOMPARE(preferences.reduceMotion(), false);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Settings]\ngtk-enable-animations=false\n");
        file.close();
        QCOMPARE(preferences.reduceMotion(), false);
        preferences.refresh();
        QCOMPARE(preferences.reduceMotion(), true);
    }

    void defaultFileFollowsXdgConfigHome()
    {
        const QByteArray old = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", "/tmp/tamro-config");
        QCOMPARE(DesktopPreferences::defaultGtkSettingsFile(), QStringLiteral("/tmp/tamro-config/gtk-3.0/settings.ini"));
        qputenv("XDG_CONFIG_HOME", "relative/path");
        QVERIFY(DesktopPreferences::defaultGtkSettingsFile().endsWith(QStringLiteral("/.config/gtk-3.0/settings.ini")));
        QVERIFY(DesktopPreferences::defaultGtkSettingsFile().startsWith(u'/'));
        if (old.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", old);
    }
};

QTEST_GUILESS_MAIN(TestDesktopPreferences)
#include "tst_desktoppreferences.moc"
