/*
 * Drives the settings view model and controller over a real SettingsManager whose values live in a
 * JSON file in a temporary directory. init() rebuilds directory, store and manager, then a test
 * acts on a model and reads the outcome back from the manager or from the model's own text.
 * Nothing a test writes reaches the next one. Service hooks are left empty, except in the last
 * test, where they only count calls.
 */
#include "GeneralSettingsController.h"
#include "MusicSettingsViewModel.h"
#include "platform/settings/JsonSettings.h"
#include "services/settings/SettingsManager.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tamro;

class TestSettingsViewModels : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Qt Test runs init() before each data row too, so every row starts from an empty
        // directory and the default values. The directory has to exist first, because the store's
        // path is made from it.
        m_dir = std::make_unique<QTemporaryDir>();
        m_defaults = openJsonSettings(m_dir->filePath(QStringLiteral("Tamro.json")));
        m_settings = std::make_unique<SettingsManager>(*m_defaults, SettingsManager::Effects{{}, {}, [] {}});
    }

    void integerRowsParseInTheLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        QTest::newRow("plain") << "en_US" << "42" << 42;
        QTest::newRow("padded") << "en_US" << " 55 " << 55;
        // The grouped rows expect 100 because the text is read as 1000 and then limited. Had the
        // separator not been understood, the value would have stayed at the default 20, as it does
        // for "abc", "7.5" and empty text.
        QTest::newRow("grouped thousands clamp") << "en_US" << "1,000" << 100;
        QTest::newRow("German grouping") << "de_DE" << "1.000" << 100;
        QTest::newRow("not a number keeps the value") << "en_US" << "abc" << 20;
        QTest::newRow("fraction keeps the value") << "en_US" << "7.5" << 20;
        QTest::newRow("empty keeps the value") << "en_US" << "" << 20;
    }

    void integerRowsParseInTheLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(int, stored);
        // A default-constructed QLocale is a copy of the current default. It is put back before
        // QCOMPARE, since a failing QCOMPARE returns at once and would leave the row's locale set
        // for later tests.
        const QLocale previous;
        QLocale::setDefault(QLocale(locale));
        MusicSettingsViewModel model(*m_settings);
        model.commitInteger(MusicSettingsViewModel::IntegerSetting::SuggestionsAhead, typed);
        QLocale::setDefault(previous);
        QCOMPARE(m_settings->smartShuffleSuggestionsAhead(), stored);
    }

    void pickersMapIndicesToCases()
    {
        MusicSettingsViewModel music(*m_settings);
        QCOMPARE(music.mediaControlStyleOptions(), (QStringList{"Skip Forward/Backward", "Next/Previous Track"}));
        // A new store starts at index 1, so setting index 0 below is a real change.
        QCOMPARE(music.mediaControlStyleIndex(), 1);
        music.setMediaControlStyleIndex(0);
        QCOMPARE(m_settings->mediaControlStyle(), MediaControlStyle::skipForwardBackward);
        music.setMediaControlStyleIndex(7); // out of range: ignored
        QCOMPARE(m_settings->mediaControlStyle(), MediaControlStyle::skipForwardBackward);

        GeneralSettingsController general(*m_settings, {}, {});
        general.setContentLanguageIndex(2);
        QCOMPARE(m_settings->contentLanguage(), ContentLanguage::german);
        general.setLaunchPageIndex(6);
        QCOMPARE(m_settings->defaultLaunchPage(), LaunchPage::playlists);
    }

    void versionText_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("build");
        QTest::addColumn<QString>("expected");
        QTest::newRow("with build") << "1.4.0" << "57" << "1.4.0 (57)";
        QTest::newRow("bare") << "1.4.0" << "" << "1.4.0";
        // The build is added in parentheses only when there is one; with the version empty as
        // well, the text falls back to a word.
        QTest::newRow("unknown") << "" << "" << "Unknown";
    }

    void versionText()
    {
        QFETCH(QString, version);
        QFETCH(QString, build);
        QFETCH(QString, expected);
        GeneralSettingsController general(*m_settings, {}, {version, build, QUrl()});
        QCOMPARE(general.versionText(), expected);
    }

    void relativeDates_data()
    {
        QTest::addColumn<int>("secondsAgo");
        QTest::addColumn<QString>("expected");
        QTest::newRow("just now") << 20 << "now";
        QTest::newRow("one minute") << 61 << "1 minute(s) ago";
        QTest::newRow("three hours") << 3 * 3600 + 5 << "3 hour(s) ago";
        // Counted from 20:00 on the 16th, 26 hours back is 18:00 on the 15th, hence "yesterday".
        // Smaller spans are cut down to whole units: 61 seconds give 1 minute.
        QTest::newRow("yesterday") << 26 * 3600 << "yesterday";
        QTest::newRow("days") << 5 * 86400 << "5 day(s) ago";
    }

    void relativeDates()
    {
        QFETCH(int, secondsAgo);
        QFETCH(QString, expected);
        // The current time is passed in, so the result does not depend on the day the test runs.
        const QDateTime now(QDate(2026, 12, 16), QTime(20, 0));
        QCOMPARE(GeneralSettingsController::relativeDateText(now.addSecs(-secondsAgo), now), expected);
    }

    void withoutServicesThePaneShowsWhatItCan()
    {
        GeneralSettingsController general(*m_settings, {}, {});
        QVERIFY(!general.isSignedIn());
        QVERIFY(!general.hasImageCache());
        QVERIFY(!general.hasUpdater());
        QVERIFY(!general.canCheckForUpdates());
        QCOMPARE(general.lastCheckText(), QStringLiteral("Never checked"));
        general.signOut(); // no auth service: nothing happens
        general.clearCache();
        QVERIFY(!general.isClearing());
    }

    // The pane closes in the turn it asked for work: the task's first turn
    // finds the controller gone and calls no hook.
    void aPaneGoneBeforeItsTaskStartsCallsNoHook_data()
    {
        QTest::addColumn<int>("action");
        QTest::newRow("measure the cache") << 0;
        QTest::newRow("clear the cache") << 1;
        QTest::newRow("sign out") << 2;
    }
    void aPaneGoneBeforeItsTaskStartsCallsNoHook()
    {
        QFETCH(int, action);
        int calls = 0;
        GeneralSettingsController::Services services;
        services.measureDiskCacheSize = [&calls]() -> Task<qint64> {
            ++calls;
            co_return 0;
        };
        services.clearAndMeasureDiskCache = services.measureDiskCacheSize;
        services.signOut = [&calls]() -> Task<bool> {
            ++calls;
            co_return true;
        };
        // Made with new so that it can be deleted before the event loop turns and the queued task
        // gets its first run.
        auto *general = new GeneralSettingsController(*m_settings, services, {});
        if (action == 0)
            general->paneShown();
        else if (action == 1)
            general->clearCache();
        else
            general->signOut();
        delete general;
        // Several rounds, because handling one posted event may post another.
        for (int round = 0; round < 5; ++round)
            QCoreApplication::sendPostedEvents();
        QCOMPARE(calls, 0);
    }

private:
    // Members are destroyed in reverse order: the manager goes before the store it was given, and
    // the store before the directory holding its file.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QSettings> m_defaults;
    std::unique_ptr<SettingsManager> m_settings;
};

QTEST_GUILESS_MAIN(TestSettingsViewModels)
#include "tst_settingsviewmodels.moc"
