#include "services/accounts/AccountService.h"
#include "support/WebEngineSanitizerDefaults.h"
#include "services/api/YTMusicClient.h"
#include "services/api/mock/MockUITestYTMusicClient.h"
#include "services/api/mock/MockUITestYouTubeClient.h"
#include "app/AppDelegate.h"
#include "app/TamroApp.h"
#include "viewmodels/AppViewModel.h"
#include "viewmodels/EqualizerPaneModel.h"
#include "viewmodels/GeneralSettingsController.h"
#include "viewmodels/search/SearchViewModel.h"
#include "async/ManualClock.h"
#include "platform/dialogs/DialogPresenter.h"
#include "platform/localization/AppLocalization.h"
#include "async/TestSupport.h"
#include "platform/settings/JsonSettings.h"
#include "models/LoadingState.h"
#include "services/equalizer/EQModel.h"
#include "services/favorites/FavoritesManager.h"
#include "services/likes/SongLikeStatusManager.h"
#include "services/player/PlayerService.h"
#include "services/scrobbling/ScrobbleQueue.h"
#include "services/scrobbling/ScrobbleService.h"
#include "services/scrobbling/ScrobblingCoordinator.h"
#include "services/settings/SettingsManager.h"
#include "services/videoplayer/YouTubePlayerService.h"
#include "services/webkit/WebKitManager.h"
#include "services/webplayback/SingletonPlayerWebView.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QtWebEngineQuick>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <stdexcept>

using namespace tamro;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(std::optional<NavigationItem>)
using MadeText = std::function<QString()>;
Q_DECLARE_METATYPE(MadeText)

// A launch's own defaults, data and web profile folders under dir.
TamroApp::Options appOptions(const QTemporaryDir &dir, QSettings &defaults)
{
    TamroApp::Options options;
    options.defaults = &defaults;
    options.dataFolder = dir.filePath(QStringLiteral("data"));
    options.webProfileLocations =
        WebProfileLocations{dir.filePath(QStringLiteral("web")), dir.filePath(QStringLiteral("cache"))};
    return options;
}

class TestAppDelegate : public QObject
{
    Q_OBJECT

private slots:
    void quitWithoutScrobblingEndsAtOnce()
    {
        AppDelegate delegate(false);
        int saves = 0;
        AppDelegate::Collaborators collaborators;
        collaborators.saveQueueForPersistence = [&] { ++saves; };
        delegate.setCollaborators(collaborators);
        QSignalSpy ready(&delegate, &AppDelegate::terminationReady);
        QVERIFY(!delegate.mainWindowShouldClose());
        delegate.requestQuit();
        QCOMPARE(ready.count(), 1);
        QVERIFY(delegate.mainWindowShouldClose());
        delegate.applicationWillTerminate();
        QCOMPARE(saves, 1);
    }

    // A coordinator that takes 2 s delays the quit once; the session is
    // saved when it is done and again as the process ends.
    void quitWaitsForScrobblesOnce()
    {
        ManualClock clock;
        AppDelegate delegate(false);
        QStringList log;
        AppDelegate::Collaborators collaborators;
        collaborators.prepareForTermination = [&](std::chrono::milliseconds timeout) -> Task<void> {
            log << QStringLiteral("prepare %1").arg(timeout.count());
            co_await clock.sleep(2s);
            log << QStringLiteral("prepared");
        };
        collaborators.saveQueueForPersistence = [&] { log << QStringLiteral("save"); };
        delegate.setCollaborators(collaborators);
        QSignalSpy ready(&delegate, &AppDelegate::terminationReady);
        connect(&delegate, &AppDelegate::terminationReady, this, [&] { log << QStringLiteral("ready"); });

        delegate.requestQuit();
        delegate.requestQuit();
        QCoreApplication::processEvents();
        QCOMPARE(ready.count(), 0);
        clock.advance(1s);
        QCOMPARE(ready.count(), 0);
        delegate.requestQuit();
        clock.advance(1s);
        QTRY_COMPARE(ready.count(), 1);
        delegate.applicationWillTerminate();
        QCOMPARE(log, (QStringList{"prepare 3000", "prepared", "save", "ready", "save"}));
    }

    void closeHidesUnlessTesting()
    {
        AppDelegate testing(true);
        QVERIFY(testing.mainWindowShouldClose());
        AppDelegate normal(false);
        QVERIFY(!normal.mainWindowShouldClose());
    }

    void linksAreHeldUntilDeliveryOpens()
    {
        AppDelegate delegate(false);
        QList<QStringList> batches;
        connect(&delegate, &AppDelegate::openURLsDelivered, this,
                [&](const QStringList &urls) { batches.append(urls); });
        delegate.openURLs({QStringLiteral("tamro://play?v=a")});
        delegate.openURLs({});
        delegate.openURLs({QStringLiteral("tamro://play?v=b"), QStringLiteral("tamro://play?v=c")});
        QVERIFY(batches.isEmpty());
        delegate.beginOpenURLDelivery();
        QCOMPARE(batches.size(), 1);
        QCOMPARE(batches[0].size(), 3);
        QCOMPARE(batches[0][2], QStringLiteral("tamro://play?v=c"));
        delegate.beginOpenURLDelivery();
        QCOMPARE(batches.size(), 1);
        delegate.openURLs({QStringLiteral("tamro://play?v=d")});
        QCOMPARE(batches.size(), 2);
    }

    void launchPageSection_data()
    {
        QTest::addColumn<LaunchPage>("page");
        QTest::addColumn<std::optional<NavigationItem>>("section");
        QTest::newRow("home") << LaunchPage::home << std::optional(NavigationItem::home);
        QTest::newRow("playlists") << LaunchPage::playlists << std::optional(NavigationItem::library);
        QTest::newRow("liked music") << LaunchPage::likedMusic << std::optional(NavigationItem::likedMusic);
        QTest::newRow("moods") << LaunchPage::moodsAndGenres << std::optional(NavigationItem::moodsAndGenres);
        QTest::newRow("last used, never recorded") << LaunchPage::lastUsed << std::optional(NavigationItem::home);
    }

    void launchPageSection()
    {
        QFETCH(LaunchPage, page);
        QFETCH(std::optional<NavigationItem>, section);
        QCOMPARE(TamroApp::initialNavigationSelection(page), section);
    }

    // The German translation is compiled in; a language without one leaves
    // our strings in English, and going back to the system drops it.
    void inAppLanguageSwapsTheTranslation()
    {
        AppLocalization &localization = AppLocalization::shared();
        QVERIFY(AppLocalization::bundleForLocalization(QStringLiteral("de")));
        QVERIFY(!AppLocalization::bundleForLocalization(QStringLiteral("fr")));
        QSignalSpy spy(&localization, &AppLocalization::languageChanged);
        localization.setOverrideLanguageCode(QStringLiteral("de"));
        QVERIFY(localization.hasOverrideBundle());
        QCOMPARE(displayName(NavigationItem::home), QStringLiteral("Startseite"));
        QCOMPARE(rawValue(NavigationItem::home), QStringLiteral("Home"));
        localization.setOverrideLanguageCode(QStringLiteral("fr"));
        QVERIFY(!localization.hasOverrideBundle());
        QCOMPARE(displayName(NavigationItem::home), QStringLiteral("Home"));
        // Our texts then read English, in English plurals.
        QCOMPARE(QCoreApplication::translate("tamro::QueueListController", "%n songs", "Queue song count", 1),
                 QStringLiteral("1 song"));
        localization.setOverrideLanguageCode(std::nullopt);
        QCOMPARE(spy.count(), 3);
    }

    // Without an in-app language the desktop's own is taken: the first of its
    // languages (LANGUAGE, most preferred first) that the app has, English,
    // the source language, included; a region falls back to its language.
    void theDesktopsLanguageWithoutAChoice_data()
    {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QString>("shown");
        QTest::newRow("German") << QStringLiteral("de_DE") << QStringLiteral("de");
        QTest::newRow("Swiss German") << QStringLiteral("de_CH") << QStringLiteral("de");
        QTest::newRow("English") << QStringLiteral("en_US") << QStringLiteral("en");
        QTest::newRow("English, then German") << QStringLiteral("en_US:de_DE") << QStringLiteral("en");
        QTest::newRow("German, then English") << QStringLiteral("de_DE:en_US") << QStringLiteral("de");
        QTest::newRow("French, then German") << QStringLiteral("fr_FR:de_DE") << QStringLiteral("de");
        QTest::newRow("French") << QStringLiteral("fr_FR") << QStringLiteral("en");
    }
    void theDesktopsLanguageWithoutAChoice()
    {
        QFETCH(QString, desktop);
        QFETCH(QString, shown);
        // The languages as the system locale lists them for that LANGUAGE:
        // each entry with its script and bare forms, in the entries' order.
        QStringList languages;
        for (const QString &entry : desktop.split(u':'))
            languages += QLocale(entry).uiLanguages();
        const bool english = shown == QLatin1String("en");
        {
            QLocale language(QLocale::c());
            const std::unique_ptr<QTranslator> translator = AppLocalization::bundleForLanguages(languages, &language);
            QCOMPARE(language.name().section(u'_', 0, 0), shown);
            // English brings its plural forms; German its whole translation.
            QVERIFY(translator);
            QCOMPARE(translator->translate("NavigationItem", "Home"),
                     english ? QString() : QStringLiteral("Startseite"));
            QCOMPARE(translator->translate("tamro::QueueListController", "%n songs", "Queue song count", 1),
                     english ? QStringLiteral("%n song") : QStringLiteral("%n Song"));
        }
        // Without the English catalogue ("en-US" finds "tamro_en.qm" by its
        // shorter names) English is still had: the search stops at it.
        QTemporaryDir germanOnly;
        QVERIFY(QFile::copy(QStringLiteral(":/i18n/tamro_de.qm"), germanOnly.filePath(QStringLiteral("tamro_de.qm"))));
        AppLocalization::setResourceDirectory(germanOnly.path());
        const auto restore = qScopeGuard([] { AppLocalization::setResourceDirectory(QStringLiteral(":/i18n")); });
        QLocale language(QLocale::c());
        const std::unique_ptr<QTranslator> translator = AppLocalization::bundleForLanguages(languages, &language);
        QCOMPARE(language.name().section(u'_', 0, 0), shown);
        QCOMPARE(bool(translator), !english);
    }

    // Numbers are written in the language the texts are shown in, not in the
    // chosen code's nor in the desktop's number settings: the equalizer's
    // band labels and gains, the cache size. The desktop's languages are
    // read once per process, so each row runs in a child with its own.
    void numbersInTheShownLanguage_data()
    {
        QTest::addColumn<QString>("languages"); // LANGUAGE
        QTest::addColumn<QString>("desktop");   // LANG
        QTest::addColumn<QString>("chosen");    // empty: System Default
        QTest::addColumn<QStringList>("shown"); // Home, a band, a gain, 0 dB, a cache size
        const QStringList english{"Home", "2.4K", "+1.5 dB", "0.0 dB", "2.4 MB"};
        const QStringList german{"Startseite", "2,4k", "+1,5 dB", "0,0 dB", "2,4 MB"};
        QTest::newRow("Arabic chosen, no translation") << QString() << "ar_EG.UTF-8" << "ar" << english;
        QTest::newRow("German chosen") << QString() << "en_US.UTF-8" << "de" << german;
        QTest::newRow("System Default, German first, C numbers") << "de_DE:en_US" << "C.UTF-8" << QString() << german;
        QTest::newRow("System Default, English first on a German desktop")
            << "en_US:de_DE" << "de_DE.UTF-8" << QString() << english;
        // The region of the desktop's language that was found.
        QTest::newRow("System Default, Swiss German") << "de_CH" << "C.UTF-8" << QString()
                                                      << QStringList{"Startseite", "2.4k", "+1.5 dB", "0.0 dB", "2.4 MB"};
    }
    void numbersInTheShownLanguage()
    {
        QFETCH(QString, languages);
        QFETCH(QString, desktop);
        QFETCH(QString, chosen);
        QFETCH(QStringList, shown);
        if (!qEnvironmentVariableIsSet("TAMRO_NUMBERS_CHILD")) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            for (const char *name : {"LC_ALL", "LC_NUMERIC", "LC_MESSAGES", "LANGUAGE"})
                environment.remove(QString::fromLatin1(name));
            environment.insert(QStringLiteral("LANG"), desktop);
            if (!languages.isEmpty())
                environment.insert(QStringLiteral("LANGUAGE"), languages);
            environment.insert(QStringLiteral("TAMRO_NUMBERS_CHILD"), QStringLiteral("1"));
            QProcess child;
            child.setProcessEnvironment(environment);
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("numbersInTheShownLanguage:") + QString::fromUtf8(QTest::currentDataTag())});
            QVERIFY(child.waitForFinished(60000));
            QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                     child.readAll().constData());
            return;
        }
        AppLocalization &localization = AppLocalization::shared();
        localization.setOverrideLanguageCode(chosen.isEmpty() ? std::nullopt : std::optional(chosen));
        const QLocale numbers = EqualizerPaneModel::numberLocale();
        const QStringList texts{displayName(NavigationItem::home), EQBand::defaultBands().at(4).displayLabel(numbers),
                                EqualizerPaneModel::formatGain(1.5, numbers), EqualizerPaneModel::formatGain(0, numbers),
                                GeneralSettingsController::formattedCacheSize(2'400'000)};
        QCOMPARE(texts, shown);
    }

    // The compiled catalogue answers the contexts the code asks for: a class
    // of namespace tamro ("tamro::SearchViewModel"), a table of keys marked
    // for a fixed context, and a fixed context named in the call.
    void germanReachesTheContextsTheCodeAsks_data()
    {
        QTest::addColumn<MadeText>("made");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("german");
        QTest::newRow("namespaced view model")
            << MadeText([] { return SearchViewModel::displayName(SearchViewModel::Albums); })
            << QStringLiteral("Albums") << QStringLiteral("Alben");
        QTest::newRow("preset table") << MadeText([] { return eqpreset::displayName(EQPreset::bassBooster); })
                                      << QStringLiteral("Bass Booster") << QStringLiteral("Bass verstärken");
        QTest::newRow("loading error")
            << MadeText([] { return LoadingError::from(std::make_exception_ptr(std::runtime_error("x"))).title; })
            << QStringLiteral("Error") << QStringLiteral("Fehler");
        // An error without a user message: a title in the language, its
        // technical text in the log only.
        QTest::newRow("alert without a user message")
            << MadeText([] {
                   const Alert alert = Alert::fromError(std::make_exception_ptr(std::runtime_error("EPIPE on fd 7")));
                   return alert.title + u'|' + alert.text;
               })
            << QStringLiteral("The operation couldn’t be completed.|")
            << QStringLiteral("Der Vorgang konnte nicht abgeschlossen werden.|");
    }
    void germanReachesTheContextsTheCodeAsks()
    {
        QFETCH(MadeText, made);
        QFETCH(QString, english);
        QFETCH(QString, german);
        AppLocalization &localization = AppLocalization::shared();
        const auto restore = qScopeGuard([&localization] { localization.setOverrideLanguageCode(std::nullopt); });
        QCOMPARE(made(), english);
        localization.setOverrideLanguageCode(QStringLiteral("de"));
        QCOMPARE(made(), german);
        localization.setOverrideLanguageCode(std::nullopt);
        QCOMPARE(made(), english);
    }

    // UI-test mode builds both clients as mocks, each shared with its player;
    // the video mock reads its Ask switch from the process as the app starts.
    void uiTestModeInstallsBothMocks_data()
    {
        QTest::addColumn<QByteArray>("askVariable");
        QTest::addColumn<bool>("askEligible");
        QTest::newRow("Ask on") << QByteArray("true") << true;
        QTest::newRow("Ask off") << QByteArray("TRUE") << false;
    }
    void uiTestModeInstallsBothMocks()
    {
        QFETCH(QByteArray, askVariable);
        QFETCH(bool, askEligible);
        qputenv("MOCK_ASK_GEMINI_ENABLED", askVariable);
        const auto restore = qScopeGuard([] { qunsetenv("MOCK_ASK_GEMINI_ENABLED"); });
        QTemporaryDir dir;
        const std::unique_ptr<QSettings> defaults = openJsonSettings(dir.filePath(QStringLiteral("Tamro.json")));
        TamroApp::Options options = appOptions(dir, *defaults);
        options.uiTestMode = true;
        TamroApp app(std::move(options));
        QVERIFY(dynamic_cast<MockUITestYTMusicClient *>(app.musicClient()));
        QCOMPARE(app.playerService().ytMusicClient(), app.musicClient());
        auto *video = dynamic_cast<MockUITestYouTubeClient *>(app.videoClient());
        QVERIFY(video);
        QCOMPARE(app.youtubePlayerService().youtubeClient(), app.videoClient());
        QCOMPARE(video->isAskGeminiEligible(), askEligible);
    }

    // Links opened at launch wait in the delegate, then in the app until the
    // start-up clean-up has run; then each is handled in arrival order, and
    // each song takes its own playback intent.
    void linksWaitForTheStartupCleanup()
    {
        QTemporaryDir dir;
        const std::unique_ptr<QSettings> defaults = openJsonSettings(dir.filePath(QStringLiteral("Tamro.json")));
        TamroApp::Options options = appOptions(dir, *defaults);
        // The fixture client answers the radio requests.
        options.uiTestMode = true;
        TamroApp app(std::move(options));
        // UI-test mode plays nothing: the player has no page.
        QVERIFY(!app.playerWebView());
        QVERIFY(!app.playerService().webPlayer().hasWebView());
        QSignalSpy shown(&app, &TamroApp::showMainWindowRequested);
        const quint64 generation = app.playerService().musicPlaybackIntentGeneration();

        // An upper-case scheme is not the app's own, though Qt would read it so.
        app.appDelegate().openURLs({QStringLiteral("tamro://play?v=song-a"),
                                    QStringLiteral("https://music.youtube.com/playlist?list=PL1")});
        app.appDelegate().beginOpenURLDelivery();
        app.appDelegate().openURLs({QStringLiteral("tamro://nowhere"), QStringLiteral("TAMRO://play?v=song-c"),
                                    QStringLiteral("tamro://play?v=song-b")});
        QVERIFY(!app.didCompleteStartupPlaybackCleanup());
        QCOMPARE(shown.count(), 0);
        QCOMPARE(app.playerService().musicPlaybackIntentGeneration(), generation);

        QQmlEngine engine;
        app.attachQmlEngine(engine);
        // The launch check reads the cookies: it goes on once the engine runs.
        app.startWebEngine();
        QTRY_VERIFY(app.didCompleteStartupPlaybackCleanup());
        // Song, playlist and song bring the window forward; the unknown link
        // and the upper-case one are dropped.
        QCOMPARE(shown.count(), 3);
        // The clean-up's privacy boundary takes one intent, then each song one.
        QCOMPARE(app.playerService().musicPlaybackIntentGeneration(), generation + 3);
        QTRY_COMPARE(app.playerService().currentTrack() ? app.playerService().currentTrack()->videoId : QString(),
                     QStringLiteral("song-b"));

        // Once the clean-up has run, a link is handled as it arrives.
        app.appDelegate().openURLs({QStringLiteral("https://music.youtube.com/browse/MPREb_x")});
        QCOMPARE(shown.count(), 4);
        // The last song's radio lands before the player goes: its fixture
        // waits would otherwise resume in a later test, into a player gone.
        QTRY_VERIFY(app.playerService().queue().size() > 1);
    }

    // The delegate saves the player's session as the process ends, and the
    // next launch restores it without holding the launch up.
    void sessionSurvivesARelaunch()
    {
        QTemporaryDir dir;
        const std::unique_ptr<QSettings> defaults = openJsonSettings(dir.filePath(QStringLiteral("Tamro.json")));
        const auto makeOptions = [&] { return appOptions(dir, *defaults); };
        {
            TamroApp app(makeOptions());
            Song first;
            first.id = first.videoId = QStringLiteral("vid-1");
            first.title = QStringLiteral("First");
            Song second = first;
            second.id = second.videoId = QStringLiteral("vid-2");
            app.playerService().setQueue(QList<Song>{first, second});
            PlayerService &player = app.playerService();
            player.setCurrentIndex(1);
            player.synchronizeCurrentQueueEntryID();
            player.setActivePlaybackQueueEntryID(player.currentQueueEntryID());
            player.setCurrentTrack(second);
            app.appDelegate().applicationWillTerminate();
            // On disk before the process would end, and out of the settings file.
            QVERIFY(QFile::exists(QDir(dir.filePath(QStringLiteral("data"))).filePath("playback-session.json")));
            QVERIFY(!defaults->contains(app.playerService().savedPlaybackSessionKey()));
        }
        QCOMPARE(PlayerService::shared, nullptr);
        TamroApp relaunched(makeOptions());
        relaunched.appDelegate().applicationDidFinishLaunching();
        // Read off the main thread: the launch goes on while it is read.
        QVERIFY(relaunched.playerService().queue().isEmpty());
        QTRY_COMPARE(relaunched.playerService().queue().size(), 2);
        QCOMPARE(relaunched.playerService().currentIndex(), 1);
        QCOMPARE(relaunched.playerService().currentTrack()->videoId, QStringLiteral("vid-2"));
    }

    // A quit right after the restore writes nothing: the file already holds
    // the restored session. A quit while the record is still read leaves the
    // file as it was and does not wait for the read.
    void quitAfterOrDuringTheRestoreKeepsTheFile_data()
    {
        QTest::addColumn<bool>("duringTheRestore");
        QTest::newRow("right after the restore") << false;
        QTest::newRow("while the record is read") << true;
    }
    void quitAfterOrDuringTheRestoreKeepsTheFile()
    {
        QFETCH(bool, duringTheRestore);
        QTemporaryDir dir;
        const std::unique_ptr<QSettings> defaults = openJsonSettings(dir.filePath(QStringLiteral("Tamro.json")));
        const auto makeOptions = [&] { return appOptions(dir, *defaults); };
        const QString sessionPath = QDir(dir.filePath(QStringLiteral("data"))).filePath("playback-session.json");
        {
            TamroApp app(makeOptions());
            QList<Song> songs;
            for (int i = 0; i < 40; ++i) {
                Song song;
                song.id = song.videoId = QStringLiteral("vid-%1").arg(i);
                song.title = QStringLiteral("Song %1").arg(i);
                songs.append(song);
            }
            PlayerService &player = app.playerService();
            player.setQueue(songs);
            player.setCurrentIndex(7);
            player.synchronizeCurrentQueueEntryID();
            player.setActivePlaybackQueueEntryID(player.currentQueueEntryID());
            player.setCurrentTrack(songs.at(7));
            app.appDelegate().applicationWillTerminate();
        }
        const auto fileBytes = [&sessionPath] {
            QFile file(sessionPath);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray stored = fileBytes();
        QVERIFY(!stored.isEmpty());

        TamroApp relaunched(makeOptions());
        PlayerService &player = relaunched.playerService();
        std::function<void()> held;
        if (duringTheRestore)
            player.setSessionRestoreExecutor([&held](std::function<void()> job) { held = std::move(job); });
        relaunched.appDelegate().applicationDidFinishLaunching();
        if (duringTheRestore)
            QTRY_VERIFY(held);
        else
            QTRY_COMPARE(player.queue().size(), 40);
        const int writes = player.queuePersistenceWriteCountForTesting;
        relaunched.appDelegate().applicationWillTerminate();
        QCOMPARE(player.queuePersistenceWriteCountForTesting, writes);
        if (duringTheRestore) {
            // The read sees the quit and applies nothing; a later save keeps off the file.
            std::exchange(held, {})();
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            QVERIFY(player.queue().isEmpty());
            relaunched.appDelegate().applicationWillTerminate();
            player.flushPlaybackSession();
        }
        QCOMPARE(fileBytes(), stored);
    }

    void graphStartsOnTheStoredLaunchPage()
    {
        QTemporaryDir dir;
        const std::unique_ptr<QSettings> defaults = openJsonSettings(dir.filePath(QStringLiteral("Tamro.json")));
        defaults->setValue(QStringLiteral("settings.defaultLaunchPage"), QStringLiteral("playlists"));
        TamroApp::Options options = appOptions(dir, *defaults);
        TamroApp app(std::move(options));
        QCOMPARE(app.navigationSelection(), std::optional(NavigationItem::library));
        QCOMPARE(&SettingsManager::shared(), &app.settings());
        QCOMPARE(&FavoritesManager::shared(), &app.favoritesManager());
        QCOMPARE(app.buildSteps(), (QStringList{"appDelegate", "favorites", "sidebarPins", "likeStatus", "equalizer", "settings", "podcastsAvailability", "webKit", "auth",
                                                  "player", "musicClient", "wirePlayer", "videoClient", "accounts", "watchWebView", "youtubePlayer",
                                                  "playbackArbiter", "nowPlaying", "mixTracklists", "scrobbling", "viewModel",
                                                  "mainWindow", "appDelegateCollaborators"}));
        QCOMPARE(PlayerService::shared, &app.playerService());
        QCOMPARE(AccountService::shared(), &app.accountService());
        // Under tests the owner record has no store of its own.
        QVERIFY(!app.accountService().hasFavoritesOwnerDefaults());
        // The account views' models reach the windows; the switcher follows
        // the sign-in service's guest flag.
        AccountSwitcherModel *switcher = app.viewModel().accountSwitcher();
        QVERIFY(switcher);
        QVERIFY(app.viewModel().accountErrorToast());
        QVERIFY(!switcher->isGuestModeEnabled());
        QSignalSpy guestChanged(switcher, &AccountSwitcherModel::isGuestModeEnabledChanged);
        emit app.authService().isGuestModeEnabledChanged();
        QCOMPARE(guestChanged.size(), 1);
        // The real music client, shared with the player.
        QVERIFY(dynamic_cast<YTMusicClient *>(app.musicClient()));
        QCOMPARE(app.playerService().ytMusicClient(), app.musicClient());
        // Smart shuffle reads the settings store.
        app.settings().setSmartShuffleSuggestEveryN(5);
        app.settings().setSmartShuffleEnabled(false);
        QCOMPARE(app.playerService().smartShuffleConfigProvider().suggestEveryN, 5);
        QVERIFY(!app.playerService().smartShuffleFeatureEnabled());
        // The player follows the like store: a rating stored for the
        // playing song reaches the player bar.
        Song playing = Song::placeholder(QStringLiteral("liked-song"));
        app.playerService().setCurrentTrack(playing);
        QVERIFY(SongLikeStatusManager::shared().setStatus(LikeStatus::like, playing.videoId));
        QTRY_COMPARE(app.playerService().currentTrackLikeStatus(), LikeStatus::like);
        QCOMPARE(app.scrobbleServices().size(), 1);
        QCOMPARE(app.scrobbleServices().first()->serviceName(), QStringLiteral("Last.fm"));
        QCOMPARE(app.scrobbleQueue().filePath(), QDir(dir.filePath(QStringLiteral("data"))).filePath("scrobble-queue.json"));
        waitFor(app.scrobbleSessionsRestored());
        QCOMPARE(app.scrobbleServices().first()->authState(), ScrobbleAuthState::disconnected());
        // The coordinator watches the player once the stored sessions are back.
        QVERIFY(app.scrobblingCoordinator());
        QTRY_VERIFY(app.scrobblingCoordinator()->isMonitoring());
        QVERIFY(!app.youtubePlayerService().currentVideo());
        QCOMPARE(app.youtubePlayerService().youtubeClient(), app.videoClient());
        QVERIFY(app.videoClient());
        QCOMPARE(&WebKitManager::shared(), &app.webKitManager());
        // Under tests the archived session is never restored.
        QCOMPARE(app.webKitManager().initialCookieRestoreResult(), CookieRestoreResult::ready);
        QVERIFY(!app.webKitManager().initialCookieRestoreTask().isValid());
        // The player plays in the player web view, built only once a host
        // asks for it; a guest/signed-in boundary crossed with a current track
        // reaches it through the player's rebuild hook.
        SingletonPlayerWebView *page = app.playerWebView();
        QVERIFY(page);
        QCOMPARE(&app.playerService().webPlayer(), static_cast<PlayerWebView *>(page));
        QVERIFY(!page->hasWebView());
        app.playerService().setCurrentTrack(Song::placeholder(QStringLiteral("on-boundary")));
        app.playerService().reloadCurrentTrackForAuthDataStoreChange(true);
        QCOMPARE(page->usesCookieFreeDataStore(), std::optional(true));
        // The page scripts follow the media-control style and audio quality settings.
        QVERIFY(page->mediaControlUsesNextPrev());
        QCOMPARE(page->playbackAudioQuality(), QStringLiteral("auto"));
        app.settings().setMediaControlStyle(MediaControlStyle::skipForwardBackward);
        app.settings().setPlaybackAudioQuality(PlaybackAudioQuality::high);
        QVERIFY(!page->mediaControlUsesNextPrev());
        QCOMPARE(page->playbackAudioQuality(), QStringLiteral("high"));
    }

    // The main window comes first: the web engine, its profile, the first
    // hidden page and the player view are made after its first frame, in that
    // order; a window never exposed gets them after the fallback delay. A
    // cookie read made before waits for the engine's store.
    void webEngineStartsAfterTheFirstFrame_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::newRow("shown") << true;
        QTest::newRow("never exposed") << false;
    }
    void webEngineStartsAfterTheFirstFrame()
    {
        QFETCH(bool, shown);
        QTemporaryDir dir;
        const std::unique_ptr<QSettings> defaults = openJsonSettings(dir.filePath(QStringLiteral("Tamro.json")));
        TamroApp::Options options = appOptions(dir, *defaults);
        // The fixture client: the launch check that follows the attach reaches no network.
        options.uiTestMode = true;
        TamroApp app(std::move(options));
        const QStringList graph = app.buildSteps();
        QVERIFY(!app.isWebEngineStarted());
        QQmlEngine engine;
        app.attachQmlEngine(engine);
        QVERIFY(!app.isWebEngineStarted());
        const TaskHandle<QList<HttpCookie>> read = spawn(app.webKitManager().allCookies());
        QTest::qWait(50);
        QVERIFY(!read.isFinished());

        QQuickWindow window;
        window.resize(320, 200);
        std::optional<QStringList> stepsAtFirstFrame;
        connect(&window, &QQuickWindow::frameSwapped, this, [&] {
            if (!stepsAtFirstFrame)
                stepsAtFirstFrame = app.buildSteps();
        }, Qt::DirectConnection);
        QElapsedTimer elapsed;
        elapsed.start();
        app.startWebEngineAfterFirstFrame(window);
        if (shown)
            window.show();
        QTRY_VERIFY_WITH_TIMEOUT(app.isWebEngineStarted(), 10000);
        if (shown) {
            QCOMPARE(stepsAtFirstFrame, std::optional(graph));
        } else {
            QVERIFY(!stepsAtFirstFrame);
            // A coarse timer may fire up to 5% early.
            QVERIFY(elapsed.elapsed() >= TamroApp::kWebEngineStartFallbackMs * 95 / 100);
        }
        QCOMPARE(app.buildSteps().mid(0, graph.size()), graph);
        QCOMPARE(app.buildSteps().mid(graph.size()), (QStringList{"webProfile", "cookieStoreWarmUp", "playerView"}));
        QVERIFY(waitFor(read).isEmpty());
        // Once only, whichever comes second.
        app.startWebEngine();
        QCOMPARE(app.buildSteps().size(), graph.size() + 3);
        app.prepareForQuit();
    }
};


// The application graph holds the web profile: the engine starts before the
// application object.
int main(int argc, char *argv[])
{
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    TestAppDelegate test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_appdelegate.moc"
