// Texts made in C++ follow a language change at once: the property that
// shows one announces it and reads in the new language, on view models of
// each kind (texts that were constant, texts re-announced with their data,
// cells of item models, cached texts).

#include "GeneralSettingsController.h"
#include "MusicSettingsViewModel.h"
#include "browse/HistoryViewModel.h"
#include "likes/LikeButtonModel.h"
#include "lyrics/LyricsPanelController.h"
#include "platform/localization/AppLocalization.h"
#include "platform/localization/FollowLanguage.h"
#include "platform/settings/JsonSettings.h"
#include "search/SearchViewModel.h"
#include "services/api/YTMusicError.h"
#include "services/settings/SettingsManager.h"
#include "sidebar/SignInRequiredModel.h"
#include "sidebar/SourceToggleModel.h"
#include "video/YouTubeHistoryViewModel.h"
#include "video/YouTubeListModels.h"
#include "video/YouTubeSearchViewModel.h"
#include "video/YouTubeSidebarModel.h"
#include "videobar/VideoPlayerBarModel.h"
#include "widgets/NextPageFailure.h"

#include <QCoreApplication>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <functional>
#include <memory>

using namespace tamro;

using Factory = std::function<QObject *()>;
// The test table stores its cells by meta type, so Factory needs one before addColumn and QFETCH
// can carry it.
Q_DECLARE_METATYPE(Factory)

namespace followlanguage_test {

// Every text of ours, bracketed: what any translation would show.
class MarkingTranslator : public QTranslator
{
public:
    // A QTranslator that has loaded no file counts as empty, and Qt sends no LanguageChange event
    // when an empty one is installed.
    bool isEmpty() const override { return false; }
    QString translate(const char *, const char *source, const char *, int) const override
    {
        // Context, disambiguation and count are ignored. Only the outer %1 is filled, so a
        // placeholder inside the source survives for the caller: "Song %1" becomes "⟦Song %1⟧".
        return QStringLiteral("⟦%1⟧").arg(QString::fromUtf8(source));
    }
};

// A property's value as one text, lists and maps flattened.
QString flattened(const QVariant &value)
{
    // The type check keeps a plain string whole, whatever list conversion QVariant offers for it.
    // Nested lists come out flat: {"a", {"b", "c"}} gives "a|b|c", and an empty list gives an
    // empty text.
    if (value.canConvert<QVariantList>() && value.typeId() != QMetaType::QString) {
        QStringList parts;
        for (const QVariant &item : value.toList())
            parts.append(flattened(item));
        return parts.join(u'|');
    }
    // Iterating a QVariantMap yields its values in key order. The keys are dropped, so {"id": "x",
    // "title": "Home"} gives "x|Home".
    if (value.typeId() == QMetaType::QVariantMap) {
        QStringList parts;
        for (const QVariant &item : value.toMap())
            parts.append(flattened(item));
        return parts.join(u'|');
    }
    // A value with no string form ends up empty here and so can never count as marked.
    return value.toString();
}

} // namespace
using namespace followlanguage_test;

// Each test builds its objects in the unmarked language, changes the language while they live, and
// then checks both the announcement and the new text.
class TestFollowLanguage : public QObject
{
    Q_OBJECT

    MarkingTranslator m_translator;
    // Members are destroyed in reverse order: the settings manager goes first, then the store it
    // was built on, then the directory that holds the file.
    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_defaults;
    std::unique_ptr<SettingsManager> m_settings;

    // Marks every text and announces it, as choosing a language does.
    void switchLanguage()
    {
        // The translator goes in before the language code changes, so whatever reads its text
        // again during the announcement already gets brackets.
        QCoreApplication::installTranslator(&m_translator);
        AppLocalization::shared().setOverrideLanguageCode(QStringLiteral("de"));
    }

private slots:
    void initTestCase()
    {
        // No compiled translations here: the marking translator stands for one.
        AppLocalization::setResourceDirectory(m_dir.path());
        // Runs before any data function, so textPropertiesFollow_data can take the manager's
        // pointer. The file lives in the temporary directory, away from real settings.
        m_defaults = openJsonSettings(m_dir.filePath(QStringLiteral("Tamro.json")));
        m_settings = std::make_unique<SettingsManager>(*m_defaults, SettingsManager::Effects{{}, {}, [] {}});
    }

    // Runs after every test and every data row, failed ones included. The next row relies on it,
    // since it first checks that its texts are unmarked. Removing a translator that was not
    // installed does nothing.
    void cleanup()
    {
        QCoreApplication::removeTranslator(&m_translator);
        AppLocalization::shared().setOverrideLanguageCode(std::nullopt);
    }

    void textPropertiesFollow_data()
    {
        // The column holds a factory instead of an object, because this function runs once for the
        // whole table while each row needs a fresh model, made after the previous cleanup.
        QTest::addColumn<Factory>("make");
        QTest::addColumn<QStringList>("properties");
        // The factories run after this function has returned, so they capture the pointer by
        // value.
        SettingsManager *settings = m_settings.get();
        QTest::newRow("source toggle (was constant)")
            << Factory([] { return new SourceToggleModel({}); }) << QStringList{"musicTitle", "videoTitle"};
        QTest::newRow("search chips (was constant)")
            << Factory([] { return new SearchViewModel({}); }) << QStringList{"filterNames"};
        QTest::newRow("video search")
            << Factory([] { return new YouTubeSearchViewModel(nullptr); })
            << QStringList{"filterNames", "emptyDescription"};
        QTest::newRow("video page titles (was constant)")
            << Factory([] { return new YouTubeHistoryViewModel(nullptr); })
            << QStringList{"title", "loadingText", "emptyTitle", "emptyDescription"};
        QTest::newRow("general settings")
            << Factory([settings] { return new GeneralSettingsController(*settings, {}, {}); })
            << QStringList{"appearanceOptions", "launchPageOptions", "versionText", "accountStatusText",
                           "cacheSizeText", "lastCheckText"};
        QTest::newRow("music settings pickers (were constant)")
            << Factory([settings] { return new MusicSettingsViewModel(*settings); })
            << QStringList{"mediaControlStyleOptions", "audioQualityOptions"};
        QTest::newRow("video bar options (re-announced)")
            << Factory([] { return new VideoPlayerBarModel({}, false); })
            << QStringList{"pictureInPictureLabel", "captionItems"};
        QTest::newRow("sign-in placeholder (re-announced)")
            << Factory([] { return new SignInRequiredModel({}); }) << QStringList{"buttonTitle"};
        QTest::newRow("video sidebar rows (re-announced)")
            << Factory([] { return new YouTubeSidebarModel({}); }) << QStringList{"rows"};
        QTest::newRow("history count (re-announced)")
            << Factory([] { return new HistoryViewModel({}); }) << QStringList{"countText"};
        QTest::newRow("like button (re-announced)")
            << Factory([] { return new LikeButtonModel({}, nullptr); }) << QStringList{"actionName"};
        QTest::newRow("a failed next page (re-announced)")
            << Factory([] {
                   // The error is reported before the model is handed over, so there is a message
                   // to translate. make_exception_ptr supplies the exception without a throw.
                   auto *failure = new NextPageFailure({});
                   failure->report(std::make_exception_ptr(YTMusicError::apiError(QStringLiteral("HTTP 404"), 404)));
                   return failure;
               })
            << QStringList{"message"};
        QTest::newRow("lyrics panel (re-announced)")
            << Factory([] { return new LyricsPanelController({}, false); }) << QStringList{"explainAccessibleName"};
    }

    void textPropertiesFollow()
    {
        QFETCH(Factory, make);
        QFETCH(QStringList, properties);
        // The factory's object has no parent. This pointer frees it at the end of the row, also
        // when a failed check returns early.
        std::unique_ptr<QObject> model(make());
        const QMetaObject *meta = model->metaObject();
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (const QString &name : properties) {
            // An unknown name gives index -1 and thus an invalid property, which the next check
            // reports by name.
            const QMetaProperty property = meta->property(meta->indexOfProperty(qPrintable(name)));
            QVERIFY2(property.isValid(), qPrintable(name));
            QVERIFY2(property.hasNotifySignal(), qPrintable(name + QStringLiteral(" cannot announce a change")));
            // Without this check, a text marked from the start would pass the test below. The read
            // also gives a model that caches its text the chance to store the old one.
            QVERIFY2(!flattened(property.read(model.get())).contains(u'⟦'), qPrintable(name));
            // Spies sit behind pointers because a QSignalSpy cannot be moved, and they share their
            // index with properties.
            spies.push_back(std::make_unique<QSignalSpy>(model.get(), property.notifySignal()));
        }
        switchLanguage();
        for (qsizetype i = 0; i < properties.size(); ++i) {
            const QString &name = properties[i];
            // No event loop runs after the switch, so the signal must be emitted directly. Several
            // emissions are fine.
            QVERIFY2(!spies[size_t(i)]->isEmpty(), qPrintable(name + QStringLiteral(" not announced")));
            const QString now = flattened(model->property(qPrintable(name)));
            // One marked entry is enough for a list or map.
            QVERIFY2(now.contains(u'⟦'), qPrintable(name + QStringLiteral(": ") + now));
        }
    }

    // A rail title of ours, kept in a model's rows, is read anew in every
    // cell; titles from the service stay as sent.
    void cellsFollow()
    {
        YouTubeHomeSectionsModel rails;
        rails.setSections({{QStringLiteral("continue-watching"), YouTubeHomeSectionsModel::continueWatchingTitle(), {},
                            YouTubeHomeSection::Kind::continueWatching},
                           {QStringLiteral("shelf-1"), QStringLiteral("Trending"), {},
                            YouTubeHomeSection::Kind::shelf}});
        QSignalSpy changed(&rails, &QAbstractItemModel::dataChanged);
        switchLanguage();
        // A single signal must span both rows, although only the first row's text changes.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed[0][0].toModelIndex().row(), 0);
        QCOMPARE(changed[0][1].toModelIndex().row(), 1);
        // The row was filled before the switch, so its stored English string cannot be the answer
        // here.
        QCOMPARE(rails.titleAt(0), QStringLiteral("⟦Continue Watching⟧"));
        QCOMPARE(rails.data(rails.index(0), YouTubeHomeSectionsModel::TitleRole).toString(),
                 QStringLiteral("⟦Continue Watching⟧"));
        QCOMPARE(rails.titleAt(1), QStringLiteral("Trending"));
    }

    // A measured size is kept as a number and written again on a language
    // change, in the locale of the language shown: a chosen language we have
    // no translation for (none is compiled in here) shows English, so
    // English numbers, not the chosen code's ("١٫٥ كيلوبايت").
    void cacheSizeInTheLanguagesLocale()
    {
        GeneralSettingsController::Services services;
        services.measureDiskCacheSize = []() -> Task<qint64> { co_return 1500; };
        GeneralSettingsController general(*m_settings, services, {});
        general.paneShown();
        // The measurement is a task, so the text is polled for. 1500 bytes in steps of 1000 read
        // as 1.5 kB. The spy comes afterwards and so counts only the language change.
        QTRY_COMPARE(general.cacheSizeText(), QStringLiteral("1.5 kB"));
        QSignalSpy changed(&general, &GeneralSettingsController::cacheChanged);
        AppLocalization::shared().setOverrideLanguageCode(QStringLiteral("ar"));
        // The announcement is required even though the text stays the same.
        QVERIFY(!changed.isEmpty());
        QCOMPARE(general.cacheSizeText(), QStringLiteral("1.5 kB"));
    }

    // The connections end with their receiver.
    void endsWithTheReceiver()
    {
        int runs = 0;
        auto receiver = std::make_unique<QObject>();
        followLanguage(receiver.get(), [&runs] { ++runs; });
        switchLanguage();
        // Exactly one run also shows that registering does not call the function by itself.
        QCOMPARE(runs, 1);
        receiver.reset();
        // Going from "de" back to no override is a second real change; a surviving connection
        // would raise runs to 2.
        AppLocalization::shared().setOverrideLanguageCode(std::nullopt);
        QCOMPARE(runs, 1);
    }
};

QTEST_GUILESS_MAIN(TestFollowLanguage)
#include "tst_followlanguage.moc"
