/*
 * Checks the settings manager against a real JSON file: what it loads, what its setters write, and
 * which signals and effects follow. Tests of the manager put raw values into a Defaults store
 * before constructing the manager, because loading and migration happen in its constructor, and
 * then read results back from disk with peek(). An EffectLog stands in for the application and
 * records the effects as an ordered list of strings, which makes their order testable. Two tests
 * run this same executable as a child process, using modes that main() handles before any test
 * starts.
 */
#include "platform/settings/JsonSettings.h"
#include "platform/storage/SnapshotFileWriter.h"
#include "services/settings/SettingsManager.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace tamro;

Q_DECLARE_METATYPE(std::function<void(QSettings &)>)

namespace {

using Seed = std::function<void(QSettings &)>;

// A defaults file in a temporary folder; `peek()` reads it as another
// process would, bypassing the writer's cache.
class Defaults
{
public:
    Defaults()
        : path_(dir_.filePath(QStringLiteral("Tamro.json")))
        , settings_(openJsonSettings(path_))
    {
    }

    QSettings &settings() { return *settings_; }
    QString path() const { return path_; }

    // A key that isn't on disk gives an invalid QVariant, which converts to an empty string, 0 or
    // an empty map. Tests for absence use onDiskContains() instead.
    QVariant peek(const QString &key) const { return onDisk().value(key); }
    bool onDiskContains(const QString &key) const { return onDisk().contains(key); }

    // Changes the file behind the store's back.
    void overwrite(const QString &key, const QVariant &value)
    {
        // Writes through the same QSettings the manager holds but not through the manager, whose
        // loaded values stay as they were. Seeds therefore have to be in place before the manager
        // is constructed.
        settings_->setValue(key, value);
        syncSettings(*settings_);
    }

private:
    // What the store handed over so far, on disk.
    QSettings::SettingsMap onDisk() const
    {
        // Writes still on their way to this path are finished first. Without this the read could
        // return the file as it was before the latest assignment.
        SnapshotFileWriter::flushWritersOf(path_);
        QFile file(path_);
        QSettings::SettingsMap map;
        // Before the first write there may be no file. The map then stays empty and every key
        // reads as absent.
        if (file.open(QIODevice::ReadOnly))
            readJsonSettings(file, map);
        return map;
    }

    // The order matters: path_ is built from dir_ and settings_ from path_. On destruction the
    // settings close first, while the folder still exists.
    QTemporaryDir dir_;
    QString path_;
    std::unique_ptr<QSettings> settings_;
};

// The callbacks capture this object, and the store when one is given, so both must outlive the
// manager. The tests declare them before it.
struct EffectLog
{
    QStringList calls;

    SettingsManager::Effects effects(Defaults *defaults = nullptr)
    {
        SettingsManager::Effects effects;
        // An entry reads "language:<code>:<value on disk>". For German it is "language:de:german".
        // With no language code the middle part is "none", and without a store the last part is
        // empty.
        effects.applyInAppLanguage = [this, defaults](const std::optional<QString> &code) {
            // Record whether the key was already written when the language applies.
            const QString stored = defaults ? defaults->peek(QStringLiteral("settings.contentLanguage")).toString()
                                            : QString();
            calls << QStringLiteral("language:%1:%2").arg(code.value_or(QStringLiteral("none")), stored);
        };
        effects.applyAppearance = [this](AppAppearance appearance) {
            calls << QStringLiteral("appearance:") + rawValue(appearance);
        };
        effects.invalidateResponseCache = [this] { calls << QStringLiteral("cache"); };
        return effects;
    }
};

} // namespace

class TestSettingsManager : public QObject
{
    Q_OBJECT

private slots:
    // Constructing the manager applies the language once, with no code for the system choice, but
    // doesn't apply the appearance. Reading defaults must not store them: there is either no file
    // or no key in it.
    void firstLaunchHasDefaultsAndWritesNothing()
    {
        Defaults defaults;
        EffectLog log;
        SettingsManager manager(defaults.settings(), log.effects());
        QCOMPARE(manager.appearance(), AppAppearance::system);
        QCOMPARE(manager.defaultLaunchPage(), LaunchPage::home);
        QCOMPARE(manager.playbackAudioQuality(), PlaybackAudioQuality::automatic);
        QCOMPARE(manager.scrobbleMinSeconds(), 240.0);
        QCOMPARE(manager.smartShuffleSuggestionsAhead(), 20);
        QCOMPARE(manager.resolvedAmbientStyle(), AmbientBackdropStyle::soft);
        QCOMPARE(log.calls, QStringList{QStringLiteral("language:none:")});
        QVERIFY(!QFile::exists(defaults.path()) || defaults.settings().allKeys().isEmpty());
    }

    // The stored column is the raw value in the file, and an invalid QVariant means the key is
    // absent. The expected column holds the property's own type, so enum rows compare enum values
    // and not their text.
    void loadRules_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("expected");
        const auto add = [](const char *row, const char *property, const QVariant &stored, const QVariant &expected) {
            QTest::newRow(row) << QString::fromLatin1(property) << stored << expected;
        };
        add("appearance absent", "appearance", QVariant(), QVariant::fromValue(AppAppearance::system));
        add("appearance unknown", "appearance", QStringLiteral("purple"), QVariant::fromValue(AppAppearance::system));
        add("appearance wrong type", "appearance", qint64(1), QVariant::fromValue(AppAppearance::system));
        add("appearance dark", "appearance", QStringLiteral("dark"), QVariant::fromValue(AppAppearance::dark));
        // Names match by exact case: "Video" is unknown and falls back to music.
        add("appSource Video", "appSource", QStringLiteral("Video"), QVariant::fromValue(AppSource::music));
        add("appSource video", "appSource", QStringLiteral("video"), QVariant::fromValue(AppSource::video));
        // "off" is a valid style that the setter does write, yet loading turns it into soft.
        // derivedValues() covers both sides.
        add("backdrop off", "ambientBackdropStyle", QStringLiteral("off"),
            QVariant::fromValue(AmbientBackdropStyle::soft));
        add("backdrop glow", "ambientBackdropStyle", QStringLiteral("glow"),
            QVariant::fromValue(AmbientBackdropStyle::glow));
        add("media style other", "mediaControlStyle", QStringLiteral("x"),
            QVariant::fromValue(MediaControlStyle::nextPreviousTrack));
        add("media style skip", "mediaControlStyle", QStringLiteral("skipForwardBackward"),
            QVariant::fromValue(MediaControlStyle::skipForwardBackward));
        add("quality Auto", "playbackAudioQuality", QStringLiteral("Auto"),
            QVariant::fromValue(PlaybackAudioQuality::automatic));
        add("quality high", "playbackAudioQuality", QStringLiteral("high"),
            QVariant::fromValue(PlaybackAudioQuality::high));
        add("language German", "contentLanguage", QStringLiteral("German"),
            QVariant::fromValue(ContentLanguage::system));
        add("language german", "contentLanguage", QStringLiteral("german"),
            QVariant::fromValue(ContentLanguage::german));
        // Integers outside the range move to the nearest bound and don't fall back to the default:
        // 0 becomes 1 and 9 becomes 6, while the suggestions-ahead rows give 5 and 100.
        add("every-N 0 clamps", "smartShuffleSuggestEveryN", qint64(0), 1);
        add("every-N 9 clamps", "smartShuffleSuggestEveryN", qint64(9), 6);
        add("ahead 3 clamps", "smartShuffleSuggestionsAhead", qint64(3), 5);
        add("ahead 500 clamps", "smartShuffleSuggestionsAhead", qint64(500), 100);
        // A double counts as an integer only when it is whole. 3.0 loads as 3, whereas 3.5 and the
        // string "3" give the default 1.
        add("burst 3.0", "smartShuffleBurst", 3.0, 3);
        add("burst 3.5", "smartShuffleBurst", 3.5, 1);
        add("burst string", "smartShuffleBurst", QStringLiteral("3"), 1);
        // A switch accepts a real boolean or the integers 0 and 1. The string "true" and the
        // number 2 count as unreadable and give the default.
        add("bool string", "keepMiniPlayerOnTop", QStringLiteral("true"), false);
        add("bool 1", "keepMiniPlayerOnTop", qint64(1), true);
        add("bool 2", "keepMiniPlayerOnTop", qint64(2), false);
        add("bool 0", "hapticFeedbackEnabled", qint64(0), false);
        // A decimal setting takes integers, but neither strings nor booleans: a stored true gives
        // the default 0.5, not 1.0.
        add("double string", "scrobbleMinSeconds", QStringLiteral("30"), 240.0);
        add("double integer", "scrobbleMinSeconds", qint64(30), 30.0);
        add("double bool", "scrobblePercentThreshold", true, 0.5);
        add("video on top", "keepYouTubeVideoOnTop", true, true);
        add("video controls string", "showYouTubeControlsOnVideo", QStringLiteral("yes"), false);
    }

    void loadRules()
    {
        QFETCH(QString, property);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, expected);
        Defaults defaults;
        // Rows with an invalid QVariant leave the key out, which is how "absent" is tested.
        if (stored.isValid())
            defaults.overwrite(QStringLiteral("settings.") + property, stored);
        EffectLog log;
        SettingsManager manager(defaults.settings(), log.effects());
        // Reads by property name, so one test body serves enums, integers, decimals and switches
        // alike.
        const QVariant actual = manager.property(property.toLatin1().constData());
        QCOMPARE(actual, expected);
    }

    // Covers how an older single switch turns into the map of services. The two last columns
    // describe the file after loading: the map, and whether the old key is still there.
    void legacyScrobblingFlag_data()
    {
        QTest::addColumn<QVariant>("services");
        QTest::addColumn<QVariant>("legacy");
        QTest::addColumn<bool>("lastFMEnabled");
        QTest::addColumn<QVariant>("servicesAfter");
        QTest::addColumn<bool>("legacyKept");
        const QVariantMap lastFMOff{{QStringLiteral("Last.fm"), false}};
        const QVariantMap lastFMOn{{QStringLiteral("Last.fm"), true}};
        // The old value false becomes {"Last.fm": false}, and the old key is removed.
        QTest::newRow("only the legacy flag") << QVariant() << QVariant(false) << false << QVariant(lastFMOff) << false;
        // A value that isn't a boolean enables nothing, but the old key is removed all the same.
        // An absent map and an empty one look alike here, because both come back from toMap() as
        // empty.
        QTest::newRow("legacy flag a string")
            << QVariant() << QVariant(QStringLiteral("yes")) << false << QVariant(QVariantMap()) << false;
        // A map that already exists wins over the old switch, which then stays in the file
        // untouched.
        QTest::newRow("both keys") << QVariant(lastFMOn) << QVariant(false) << true << QVariant(lastFMOn) << true;
        // Nothing is migrated when a map is present, even one with values of the wrong type. Both
        // keys keep their stored values.
        const QVariantMap notBooleans{{QStringLiteral("Last.fm"), QStringLiteral("x")}};
        QTest::newRow("map not of booleans")
            << QVariant(notBooleans) << QVariant(true) << true << QVariant(notBooleans) << true;
    }

    void legacyScrobblingFlag()
    {
        QFETCH(QVariant, services);
        QFETCH(QVariant, legacy);
        QFETCH(bool, lastFMEnabled);
        QFETCH(QVariant, servicesAfter);
        QFETCH(bool, legacyKept);
        Defaults defaults;
        if (services.isValid())
            defaults.overwrite(QStringLiteral("settings.enabledServices"), services);
        defaults.overwrite(QStringLiteral("settings.lastFMEnabled"), legacy);
        EffectLog log;
        SettingsManager manager(defaults.settings(), log.effects());
        QCOMPARE(manager.isServiceEnabled(QStringLiteral("Last.fm")), lastFMEnabled);
        QCOMPARE(defaults.peek(QStringLiteral("settings.enabledServices")).toMap(), servicesAfter.toMap());
        QCOMPARE(defaults.onDiskContains(QStringLiteral("settings.lastFMEnabled")), legacyKept);
    }

    // The file is changed to false while the manager still holds true. Assigning true again is no
    // change for listeners, so there is no signal, but the value must be written or the file would
    // keep false.
    void equalAssignmentWritesWithoutNotifying()
    {
        Defaults defaults;
        EffectLog log;
        SettingsManager manager(defaults.settings(), log.effects());
        QSignalSpy spy(&manager, &SettingsManager::syncedLyricsEnabledChanged);
        defaults.overwrite(QStringLiteral("settings.syncedLyricsEnabled"), false);
        manager.setSyncedLyricsEnabled(true);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(defaults.peek(QStringLiteral("settings.syncedLyricsEnabled")), QVariant(true));
        manager.setSyncedLyricsEnabled(false);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(defaults.peek(QStringLiteral("settings.syncedLyricsEnabled")), QVariant(false));
    }

    // Appearance differs from the plain switches: assigning the current value writes nothing,
    // applies nothing and sends no signal. Only a real change does all three.
    void equalAppearanceDoesNothing()
    {
        Defaults defaults;
        EffectLog log;
        SettingsManager manager(defaults.settings(), log.effects());
        // Drops the language entry that construction left in the log.
        log.calls.clear();
        QSignalSpy spy(&manager, &SettingsManager::appearanceChanged);
        manager.setAppearance(AppAppearance::system);
        QVERIFY(!defaults.onDiskContains(QStringLiteral("settings.appearance")));
        QVERIFY(log.calls.isEmpty());
        manager.setAppearance(AppAppearance::dark);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(log.calls, QStringList{QStringLiteral("appearance:dark")});
        QCOMPARE(defaults.peek(QStringLiteral("settings.appearance")), QVariant(QStringLiteral("dark")));
    }

    void contentLanguageWritesAppliesAndDropsCacheEachTime()
    {
        Defaults defaults;
        EffectLog log;
        // Passing the store makes the language callback read the disk at the moment it is called,
        // which is what proves the order of writing and applying.
        SettingsManager manager(defaults.settings(), log.effects(&defaults));
        log.calls.clear();
        QSignalSpy spy(&manager, &SettingsManager::contentLanguageChanged);
        manager.setContentLanguage(ContentLanguage::german);
        manager.setContentLanguage(ContentLanguage::german);
        manager.setContentLanguage(ContentLanguage::system);
        // The key is already written when the language applies; the cache goes last.
        QCOMPARE(log.calls, (QStringList{QStringLiteral("language:de:german"), QStringLiteral("cache"),
                                         QStringLiteral("language:de:german"), QStringLiteral("cache"),
                                         QStringLiteral("language:none:system"), QStringLiteral("cache")}));
        // Three assignments but two changes: to German and back to system. The repeated German
        // runs its effects again without a signal.
        QCOMPARE(spy.count(), 2);
    }

    // The player's own keys carry no "settings." prefix. Turning the option on leaves them alone,
    // and turning it off deletes all three, while the option itself is stored as false and not
    // removed.
    void rememberPlaybackSettingsOffRemovesPlayerKeys()
    {
        Defaults defaults;
        const QStringList playerKeys{QStringLiteral("playerShuffleEnabled"), QStringLiteral("playerShuffleMode"),
                                     QStringLiteral("playerRepeatMode")};
        for (const QString &key : playerKeys)
            defaults.overwrite(key, QStringLiteral("kept"));
        EffectLog log;
        SettingsManager manager(defaults.settings(), log.effects());
        manager.setRememberPlaybackSettings(true);
        for (const QString &key : playerKeys)
            QVERIFY(defaults.onDiskContains(key));
        manager.setRememberPlaybackSettings(false);
        for (const QString &key : playerKeys)
            QVERIFY(!defaults.onDiskContains(key));
        QCOMPARE(defaults.peek(QStringLiteral("settings.rememberPlaybackSettings")), QVariant(false));
    }

    // A value out of range is assigned first and corrected after, so listeners hear twice: for 250
    // the property goes from 20 to 250 and then to 100. A value in range notifies once, and the
    // current value not at all.
    void integersClampAfterStoring_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<int>("assigned");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("notifications");
        QTest::newRow("burst 0") << QByteArray("smartShuffleBurst") << 0 << 1 << 2;
        QTest::newRow("burst 4") << QByteArray("smartShuffleBurst") << 4 << 4 << 1;
        QTest::newRow("burst 1 (equal)") << QByteArray("smartShuffleBurst") << 1 << 1 << 0;
        QTest::newRow("ahead 250") << QByteArray("smartShuffleSuggestionsAhead") << 250 << 100 << 2;
        QTest::newRow("every-N -3") << QByteArray("smartShuffleSuggestEveryN") << -3 << 1 << 2;
    }

    void integersClampAfterStoring()
    {
        QFETCH(QByteArray, property);
        QFETCH(int, assigned);
        QFETCH(int, stored);
        QFETCH(int, notifications);
        Defaults defaults;
        EffectLog log;
        SettingsManager manager(defaults.settings(), log.effects());
        // Looks up the notify signal through the meta-object, so the spy fits whichever property
        // the row names.
        const QMetaProperty meta = manager.metaObject()->property(manager.metaObject()->indexOfProperty(property));
        QSignalSpy spy(&manager, meta.notifySignal());
        QVERIFY(manager.setProperty(property.constData(), assigned));
        QCOMPARE(manager.property(property.constData()).toInt(), stored);
        QCOMPARE(spy.count(), notifications);
        // Also holds for the row that assigns the current value: 1 must be on disk although no
        // signal was sent, since an absent key would read as 0.
        QCOMPARE(defaults.peek(QStringLiteral("settings.") + QString::fromLatin1(property)).toInt(), stored);
    }

    void derivedValues()
    {
        Defaults defaults;
        EffectLog log;
        SettingsManager manager(defaults.settings(), log.effects());
        // With "last used" chosen and no page visited yet, the launch page falls back to home.
        manager.setDefaultLaunchPage(LaunchPage::lastUsed);
        QCOMPARE(manager.launchPage(), LaunchPage::home);
        QSignalSpy launchSpy(&manager, &SettingsManager::launchPageChanged);
        // The launch page is derived from the last used one, so changing the latter has to
        // announce the former too. Nothing is stored under settings.lastUsedPage.
        manager.setLastUsedPage(LaunchPage::charts);
        QCOMPARE(manager.launchPage(), LaunchPage::charts);
        QCOMPARE(launchSpy.count(), 1);
        QVERIFY(!defaults.onDiskContains(QStringLiteral("settings.lastUsedPage")));

        manager.setAmbientBackdropStyle(AmbientBackdropStyle::off);
        QCOMPARE(defaults.peek(QStringLiteral("settings.ambientBackdropStyle")), QVariant(QStringLiteral("off")));
        QCOMPARE(manager.resolvedAmbientStyle(), AmbientBackdropStyle::off);
        // The separate switch outranks the style: with live selected and the backdrop disabled,
        // the resolved style is off.
        manager.setAmbientBackdropStyle(AmbientBackdropStyle::live);
        manager.setAmbientBackdropEnabled(false);
        QCOMPARE(manager.resolvedAmbientStyle(), AmbientBackdropStyle::off);
        // "off" is not kept across launches.
        defaults.overwrite(QStringLiteral("settings.ambientBackdropStyle"), QStringLiteral("off"));
        // The switch is turned back on so that soft can only come from the rule for a stored
        // "off". A second manager over the same settings plays the part of the next launch.
        defaults.overwrite(QStringLiteral("settings.ambientBackdropEnabled"), true);
        SettingsManager relaunched(defaults.settings(), log.effects());
        QCOMPARE(relaunched.resolvedAmbientStyle(), AmbientBackdropStyle::soft);
    }

    // A service that was never set counts as off. Unlike the plain switches, assigning the same
    // state again still sends the signal, hence two signals for two calls.
    void serviceSwitches()
    {
        Defaults defaults;
        EffectLog log;
        SettingsManager manager(defaults.settings(), log.effects());
        QSignalSpy spy(&manager, &SettingsManager::enabledServicesChanged);
        QVERIFY(!manager.isServiceEnabled(QStringLiteral("Last.fm")));
        manager.setServiceEnabled(QStringLiteral("Last.fm"), true);
        manager.setServiceEnabled(QStringLiteral("Last.fm"), true);
        QVERIFY(manager.isServiceEnabled(QStringLiteral("Last.fm")));
        QCOMPARE(spy.count(), 2);
        QCOMPARE(defaults.peek(QStringLiteral("settings.enabledServices")).toMap(),
                 (QVariantMap{{QStringLiteral("Last.fm"), true}}));
    }

    // A language chosen in the settings decides alone. The system choice derives the code from the
    // locale name.
    void apiLanguageCodes_data()
    {
        QTest::addColumn<ContentLanguage>("language");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("german ignores the locale") << ContentLanguage::german << "ja_JP.UTF-8" << "de";
        QTest::newRow("simplified Chinese") << ContentLanguage::simplifiedChinese << "en_US" << "zh-Hans";
        // The region is dropped for most languages, but for Chinese it selects the script, as the
        // rows below show: TW and HK give zh-Hant, CN gives zh-Hans. A bare "zh" names neither and
        // stays as it is.
        QTest::newRow("Brazil drops the region") << ContentLanguage::system << "pt_BR.UTF-8" << "pt";
        QTest::newRow("Taiwan is traditional") << ContentLanguage::system << "zh_TW.UTF-8" << "zh-Hant";
        QTest::newRow("Hong Kong is traditional") << ContentLanguage::system << "zh_HK" << "zh-Hant";
        QTest::newRow("China is simplified") << ContentLanguage::system << "zh_CN.UTF-8" << "zh-Hans";
        QTest::newRow("bare zh has no script") << ContentLanguage::system << "zh" << "zh";
        QTest::newRow("explicit script") << ContentLanguage::system << "zh_Hant" << "zh-Hant";
        // Locales that name no language, and languages that aren't known, end at English.
        QTest::newRow("C") << ContentLanguage::system << "C" << "en";
        QTest::newRow("POSIX") << ContentLanguage::system << "POSIX" << "en";
        QTest::newRow("C.UTF-8") << ContentLanguage::system << "C.UTF-8" << "en";
        QTest::newRow("empty") << ContentLanguage::system << "" << "en";
        // The part from "@" on is ignored, so "de_DE@euro" is read like "de_DE".
        QTest::newRow("modifier") << ContentLanguage::system << "de_DE@euro" << "de";
        QTest::newRow("unknown language") << ContentLanguage::system << "xx_YY" << "en";
    }

    void apiLanguageCodes()
    {
        QFETCH(ContentLanguage, language);
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        QCOMPARE(apiLanguageCode(language, locale), expected);
    }

    // Checks the step before apiLanguageCode(): that the locale name really comes from the
    // environment the process was started with.
    void apiLanguageCodeFollowsTheProcessLocale_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pt_BR") << "pt_BR.UTF-8" << "pt";
        QTest::newRow("zh_TW") << "zh_TW.UTF-8" << "zh-Hant";
        QTest::newRow("zh_CN") << "zh_CN.UTF-8" << "zh-Hans";
        QTest::newRow("C") << "C" << "en";
    }

    void apiLanguageCodeFollowsTheProcessLocale()
    {
        QFETCH(QString, lang);
        QFETCH(QString, expected);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // These variables take precedence over LANG. If one were inherited from the machine
        // running the test, the row's value would have no effect.
        for (const char *variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
            environment.remove(QString::fromLatin1(variable));
        environment.insert(QStringLiteral("LANG"), lang);
        QProcess child;
        child.setProcessEnvironment(environment);
        // The locale is set up as a process starts, so a fresh process is used for each row and
        // not a change of environment in this one.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--print-api-language")});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), expected);
    }

    // Write-through: an assignment is on disk before the setter returns.
    void killedRightAfterAssignmentKeepsTheValue()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Tamro.json"));
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--assign-and-die"), path});
        QVERIFY(child.waitForFinished(30000));
        // Confirms that the child was ended by the signal. A normal exit would run destructors,
        // which could write the value late and hide a missing write-through.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QSettings::SettingsMap map;
        QVERIFY(readJsonSettings(file, map));
        // 4 differs from the default 1, so the value can only come from the assignment. Whole
        // numbers in the file are read back as qint64.
        QCOMPARE(map.value(QStringLiteral("settings.smartShuffleBurst")), QVariant(qint64(4)));
    }
};

int main(int argc, char **argv)
{
    // Created before the modes are handled, because Qt takes over the system locale when the
    // application object is constructed.
    QCoreApplication app(argc, argv);
    // The child modes are checked before QtTest sees the arguments, which would reject them as
    // unknown options. Any other argument goes on to qExec, so the usual test options keep
    // working.
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "--print-api-language") {
        // The output must be this one line, since the parent compares everything the child prints,
        // with only surrounding whitespace trimmed.
        printf("%s\n", qPrintable(apiLanguageCode(ContentLanguage::system, currentLocaleName())));
        return 0;
    }
    if (mode == "--assign-and-die" && argc == 3) {
        const std::unique_ptr<QSettings> defaults = openJsonSettings(QString::fromLocal8Bit(argv[2]));
        SettingsManager manager(*defaults, SettingsManager::Effects{{}, {}, [] {}});
        manager.setSmartShuffleBurst(4);
        // SIGKILL can't be caught, so no destructor, event loop or exit handler runs after the
        // setter. What the parent finds in the file was written before the setter returned.
        std::raise(SIGKILL);
    }
    TestSettingsManager test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settingsmanager.moc"
