/*
 * Keeps the user's preferences in memory and mirrors them to a QSettings store under keys that
 * start with "settings.". The constructor loads typed values through the settingsload converters,
 * which refuse a value of the wrong type so that a default applies, then applies the language and
 * moves a legacy scrobbling flag to the newer map. Most setters go through an assign helper that
 * updates the field, writes and syncs the store, and signals only on a real change. Values derived
 * from two fields, the launch page and the resolved ambient style, are compared before and after a
 * setter so that their own signals fire only when the result moves. Side effects such as applying
 * the language or dropping cached responses run through the injected effects.
 */
#include "services/settings/SettingsManager.h"

#include "async/DiagnosticsLogger.h"
#include "platform/settings/JsonSettings.h"
#include "services/api/APICache.h"

#include <QSettings>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tamro {

namespace {

// The instance shared() hands out. It is either created there on first use or put in place by
// setShared(), and the destructor clears it when that very object dies.
SettingsManager *sharedInstance = nullptr;

// Builds the stored key, so "appearance" becomes "settings.appearance". Loading and writing both
// go through here, so a changed prefix would orphan what users have already saved.
QString keyFor(const char *name)
{
    return QStringLiteral("settings.") + QLatin1String(name);
}

// Goes by the stored type, not by convertibility: a string "1" or a bool is no number here,
// although QVariant could convert both.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

bool isFloating(const QVariant &value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

// Falls back both when the stored value is not a string and when the string matches no enumerator,
// so a value this build doesn't know loads as the default.
template<class E>
E loadEnum(QSettings &defaults, const char *name, E fallback)
{
    const std::optional<QString> raw = settingsload::string(defaults.value(keyFor(name)));
    if (!raw)
        return fallback;
    return fromRawValue<E>(*raw).value_or(fallback);
}

bool loadBool(QSettings &defaults, const char *name, bool fallback)
{
    return settingsload::boolean(defaults.value(keyFor(name))).value_or(fallback);
}

// A missing or non-integral value gives the fallback, but an integer out of range is pulled to the
// nearest bound: with bounds 1 and 6, a stored 9 loads as 6. The stored value itself is left
// alone.
int loadClamped(QSettings &defaults, const char *name, int fallback, int lowest, int highest)
{
    const std::optional<qint64> stored = settingsload::integer(defaults.value(keyFor(name)));
    if (!stored)
        return fallback;
    // Clamping happens in 64 bits, before the narrowing to int, so a huge stored number can't wrap
    // into the range.
    return int(std::clamp<qint64>(*stored, lowest, highest));
}

// "settings.enabledServices": a map whose every value passes the bool rule.
std::optional<QHash<QString, bool>> loadServiceMap(const QVariant &stored)
{
    if (stored.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    QHash<QString, bool> services;
    const QVariantMap map = stored.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // One bad value rejects the whole map rather than just its entry, which lets load() turn
        // to the legacy flag instead of using a partial map.
        const std::optional<bool> enabled = settingsload::boolean(it.value());
        if (!enabled)
            return std::nullopt;
        services.insert(it.key(), *enabled);
    }
    return services;
}

// Inverse of loadServiceMap(): the bools go in as QMetaType::Bool, which settingsload::boolean()
// accepts on the next load.
QVariantMap toVariantMap(const QHash<QString, bool> &services)
{
    QVariantMap map;
    for (auto it = services.cbegin(); it != services.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

} // namespace

namespace settingsload {

// Accepts a real bool or a number equal to 0 or 1. A 2, a 0.5 or the string "true" gives no value,
// so the caller's default applies.
std::optional<bool> boolean(const QVariant &stored)
{
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    if (!isNumber(stored))
        return std::nullopt;
    const double number = stored.toDouble();
    if (number == 0)
        return false;
    if (number == 1)
        return true;
    return std::nullopt;
}

// Yields a value only if the stored number is exactly representable as qint64: 3.0 gives 3, while
// 3.5, NaN and infinity give nothing.
std::optional<qint64> integer(const QVariant &stored)
{
    if (!isNumber(stored))
        return std::nullopt;
    if (isFloating(stored)) {
        // The range test must come before the cast, since converting an out-of-range double to an
        // integer is undefined behaviour. The lower bound is inclusive because -2^63 is itself a
        // valid qint64.
        const double number = stored.toDouble();
        // 2^63 is the first double beyond qint64.
        if (!std::isfinite(number) || std::trunc(number) != number || number < -9223372036854775808.0
            || number >= 9223372036854775808.0)
            return std::nullopt;
        return qint64(number);
    }
    // Unsigned 64-bit values above the qint64 maximum would turn negative in toLongLong(), so they
    // are refused first.
    if (stored.typeId() == QMetaType::ULongLong || stored.typeId() == QMetaType::ULong) {
        if (stored.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
    }
    return stored.toLongLong();
}

// Refuses NaN and infinities, which would otherwise make later threshold comparisons meaningless.
// Sign and size are not checked.
std::optional<double> number(const QVariant &stored)
{
    if (!isNumber(stored))
        return std::nullopt;
    const double value = stored.toDouble();
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<QString> string(const QVariant &stored)
{
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    return stored.toString();
}

} // namespace settingsload

// The order matters: load() fills contentLanguage_ before the language is applied, and
// enabledServices_ before the migration writes it out. The store is held by reference and so must
// outlive this object.
SettingsManager::SettingsManager(QSettings &defaults, Effects effects, QObject *parent)
    : QObject(parent)
    , defaults_(defaults)
    , effects_(std::move(effects))
{
    // Filled in when the caller gives none, so setContentLanguage() can call it without a check.
    // The other two effects may stay empty and are tested before each call.
    if (!effects_.invalidateResponseCache)
        effects_.invalidateResponseCache = [] { APICache::shared().invalidateAll(); };
    load();
    applyInAppLanguage();
    migrateLegacyScrobblingFlag();
}

SettingsManager::~SettingsManager()
{
    // Destroying some other instance leaves the shared one in place. After the shared one is gone,
    // the next shared() call creates a new one.
    if (sharedInstance == this)
        sharedInstance = nullptr;
}

SettingsManager &SettingsManager::shared()
{
    if (!sharedInstance)
        sharedInstance = new SettingsManager(openUserDefaults());
    return *sharedInstance;
}

// Replaces the pointer only: the previous instance is not deleted and the new one is not owned.
// Passing null makes the next shared() call create an instance.
void SettingsManager::setShared(SettingsManager *manager)
{
    sharedInstance = manager;
}

// Static, so the value can be read from a store without building a manager. load() uses it too,
// which keeps the default the same in both places.
bool SettingsManager::loadKeepYouTubeVideoOnTop(QSettings &defaults)
{
    return settingsload::boolean(defaults.value(keyFor("keepYouTubeVideoOnTop"))).value_or(false);
}

bool SettingsManager::loadShowYouTubeControlsOnVideo(QSettings &defaults)
{
    return settingsload::boolean(defaults.value(keyFor("showYouTubeControlsOnVideo"))).value_or(false);
}

// Assigns the fields directly, so loading emits no signals and writes nothing back.
void SettingsManager::load()
{
    appearance_ = loadEnum(defaults_, "appearance", AppAppearance::system);
    appSource_ = loadEnum(defaults_, "appSource", AppSource::music);
    showNowPlayingNotifications_ = loadBool(defaults_, "showNowPlayingNotifications", true);
    defaultLaunchPage_ = loadEnum(defaults_, "defaultLaunchPage", LaunchPage::home);
    hapticFeedbackEnabled_ = loadBool(defaults_, "hapticFeedbackEnabled", true);
    rememberPlaybackSettings_ = loadBool(defaults_, "rememberPlaybackSettings", false);
    mediaControlStyle_ = loadEnum(defaults_, "mediaControlStyle", MediaControlStyle::nextPreviousTrack);
    playbackAudioQuality_ = loadEnum(defaults_, "playbackAudioQuality", PlaybackAudioQuality::automatic);

    // The map wins over the legacy flag. If neither is usable, enabledServices_ keeps the value it
    // was initialised with.
    if (std::optional<QHash<QString, bool>> services = loadServiceMap(defaults_.value(keyFor("enabledServices")))) {
        enabledServices_ = std::move(*services);
    } else if (const std::optional<bool> legacy = settingsload::boolean(defaults_.value(keyFor("lastFMEnabled")))) {
        enabledServices_ = {{QStringLiteral("Last.fm"), *legacy}};
    }

    scrobblePercentThreshold_ = settingsload::number(defaults_.value(keyFor("scrobblePercentThreshold"))).value_or(0.5);
    scrobbleMinSeconds_ = settingsload::number(defaults_.value(keyFor("scrobbleMinSeconds"))).value_or(240.0);
    syncedLyricsEnabled_ = loadBool(defaults_, "syncedLyricsEnabled", true);
    romanizationEnabled_ = loadBool(defaults_, "romanizationEnabled", true);
    keepMiniPlayerOnTop_ = loadBool(defaults_, "keepMiniPlayerOnTop", false);
    keepYouTubeVideoOnTop_ = loadKeepYouTubeVideoOnTop(defaults_);
    smartShuffleEnabled_ = loadBool(defaults_, "smartShuffleEnabled", true);
    smartShuffleSuggestEveryN_ = loadClamped(defaults_, "smartShuffleSuggestEveryN", 3, 1, 6);
    smartShuffleBurst_ = loadClamped(defaults_, "smartShuffleBurst", 1, 1, 5);
    smartShuffleSuggestionsAhead_ = loadClamped(defaults_, "smartShuffleSuggestionsAhead", 20, 5, 100);
    ambientBackdropEnabled_ = loadBool(defaults_, "ambientBackdropEnabled", true);
    // "off" is stored when chosen but comes back as the default style.
    ambientBackdropStyle_ = loadEnum(defaults_, "ambientBackdropStyle", AmbientBackdropStyle::soft);
    if (ambientBackdropStyle_ == AmbientBackdropStyle::off)
        ambientBackdropStyle_ = AmbientBackdropStyle::soft;
    popOutVideoOnNavigateAway_ = loadBool(defaults_, "popOutVideoOnNavigateAway", true);
    showYouTubeControlsOnVideo_ = loadShowYouTubeControlsOnVideo(defaults_);
    contentLanguage_ = loadEnum(defaults_, "contentLanguage", ContentLanguage::system);
}

// Runs once in effect: it needs the legacy key present and the new key absent, and it leaves the
// store the other way round. It saves what load() put in enabledServices_, so a legacy true
// becomes a map with "Last.fm" set to true.
void SettingsManager::migrateLegacyScrobblingFlag()
{
    if (defaults_.contains(keyFor("enabledServices")) || !defaults_.contains(keyFor("lastFMEnabled")))
        return;
    defaults_.setValue(keyFor("enabledServices"), toVariantMap(enabledServices_));
    defaults_.remove(keyFor("lastFMEnabled"));
    syncSettings(defaults_);
}

// Passes on the code derived from contentLanguage_, so that field must be up to date before the
// call.
void SettingsManager::applyInAppLanguage()
{
    if (effects_.applyInAppLanguage)
        effects_.applyInAppLanguage(languageCode(contentLanguage_));
}

void SettingsManager::write(const char *name, const QVariant &value)
{
    defaults_.setValue(keyFor(name), value);
    // A failed save says so itself, and keeps the change for the next.
    syncSettings(defaults_);
}

// Writes even when the value is unchanged, which makes a default explicit in the store. The signal
// comes last, so a listener finds both field and store updated.
void SettingsManager::assignBool(bool &field, bool value, const char *name, Signal changed)
{
    const bool differs = field != value;
    field = value;
    write(name, value);
    if (differs)
        emit(this->*changed)();
}

// Compares exactly, without a tolerance. A NaN equals nothing, itself included, so it counts as a
// change each time.
void SettingsManager::assignDouble(double &field, double value, const char *name, Signal changed)
{
    const bool differs = !(field == value);
    field = value;
    write(name, value);
    if (differs)
        emit(this->*changed)();
}

// An out-of-range value is seen twice by listeners. With bounds 1 and 6 and a field of 3, setting
// 9 stores 9 in the field and signals, then corrects it to 6 and signals again. Only the clamped 6
// is written, after the signals.
void SettingsManager::assignClamped(int &field, int value, int lowest, int highest, const char *name, Signal changed)
{
    if (field != value) {
        field = value;
        emit(this->*changed)();
    }
    const int clamped = std::clamp(value, lowest, highest);
    if (clamped != field) {
        field = clamped;
        emit(this->*changed)();
    }
    write(name, clamped);
}

// Compares and stores the raw value, the same form loadEnum() reads back.
template<class E>
void SettingsManager::assignEnum(E &field, E value, const char *name, Signal changed)
{
    const bool differs = rawValue(field) != rawValue(value);
    field = value;
    write(name, rawValue(value));
    if (differs)
        emit(this->*changed)();
}

void SettingsManager::setAppearance(AppAppearance value)
{
    // Unlike the assign helpers, an equal value stops here: nothing is written and the appearance
    // is not applied again.
    if (rawValue(value) == rawValue(appearance_))
        return;
    appearance_ = value;
    write("appearance", rawValue(value));
    if (effects_.applyAppearance)
        effects_.applyAppearance(value);
    emit appearanceChanged();
}

void SettingsManager::setAppSource(AppSource value)
{
    assignEnum(appSource_, value, "appSource", &SettingsManager::appSourceChanged);
}

void SettingsManager::setShowNowPlayingNotifications(bool value)
{
    assignBool(showNowPlayingNotifications_, value, "showNowPlayingNotifications",
               &SettingsManager::showNowPlayingNotificationsChanged);
}

void SettingsManager::setDefaultLaunchPage(LaunchPage value)
{
    // launchPage() depends on two fields, so its signal has to be decided separately. Going from
    // lastUsed to home while the last used page is home changes the setting but not the page, and
    // launchPageChanged stays silent.
    const LaunchPage before = launchPage();
    assignEnum(defaultLaunchPage_, value, "defaultLaunchPage", &SettingsManager::defaultLaunchPageChanged);
    if (launchPage() != before)
        emit launchPageChanged();
}

void SettingsManager::setHapticFeedbackEnabled(bool value)
{
    assignBool(hapticFeedbackEnabled_, value, "hapticFeedbackEnabled", &SettingsManager::hapticFeedbackEnabledChanged);
}

// Bypasses assignBool() so that the flag and the removals below reach the store under a single
// sync.
void SettingsManager::setRememberPlaybackSettings(bool value)
{
    const bool differs = rememberPlaybackSettings_ != value;
    rememberPlaybackSettings_ = value;
    defaults_.setValue(keyFor("rememberPlaybackSettings"), value);
    // These keys carry no "settings." prefix, so they are named literally instead of through
    // keyFor().
    if (!value) {
        // No saved shuffle or repeat state may outlive the choice.
        defaults_.remove(QStringLiteral("playerShuffleEnabled"));
        defaults_.remove(QStringLiteral("playerShuffleMode"));
        defaults_.remove(QStringLiteral("playerRepeatMode"));
    }
    syncSettings(defaults_);
    if (differs)
        emit rememberPlaybackSettingsChanged();
}

void SettingsManager::setMediaControlStyle(MediaControlStyle value)
{
    assignEnum(mediaControlStyle_, value, "mediaControlStyle", &SettingsManager::mediaControlStyleChanged);
}

void SettingsManager::setPlaybackAudioQuality(PlaybackAudioQuality value)
{
    assignEnum(playbackAudioQuality_, value, "playbackAudioQuality", &SettingsManager::playbackAudioQualityChanged);
}

void SettingsManager::setScrobblePercentThreshold(double value)
{
    assignDouble(scrobblePercentThreshold_, value, "scrobblePercentThreshold",
                 &SettingsManager::scrobblePercentThresholdChanged);
}

void SettingsManager::setScrobbleMinSeconds(double value)
{
    assignDouble(scrobbleMinSeconds_, value, "scrobbleMinSeconds", &SettingsManager::scrobbleMinSecondsChanged);
}

// Kept in memory only: nothing here writes it and load() doesn't read it. launchPageChanged
// follows only while the default launch page is lastUsed, because otherwise launchPage() ignores
// this field.
void SettingsManager::setLastUsedPage(LaunchPage value)
{
    if (lastUsedPage_ == value)
        return;
    const LaunchPage before = launchPage();
    lastUsedPage_ = value;
    emit lastUsedPageChanged();
    if (launchPage() != before)
        emit launchPageChanged();
}

void SettingsManager::setSyncedLyricsEnabled(bool value)
{
    assignBool(syncedLyricsEnabled_, value, "syncedLyricsEnabled", &SettingsManager::syncedLyricsEnabledChanged);
}

void SettingsManager::setRomanizationEnabled(bool value)
{
    assignBool(romanizationEnabled_, value, "romanizationEnabled", &SettingsManager::romanizationEnabledChanged);
}

void SettingsManager::setKeepMiniPlayerOnTop(bool value)
{
    assignBool(keepMiniPlayerOnTop_, value, "keepMiniPlayerOnTop", &SettingsManager::keepMiniPlayerOnTopChanged);
}

void SettingsManager::setKeepYouTubeVideoOnTop(bool value)
{
    assignBool(keepYouTubeVideoOnTop_, value, "keepYouTubeVideoOnTop", &SettingsManager::keepYouTubeVideoOnTopChanged);
}

void SettingsManager::setSmartShuffleEnabled(bool value)
{
    assignBool(smartShuffleEnabled_, value, "smartShuffleEnabled", &SettingsManager::smartShuffleEnabledChanged);
}

// The bounds here repeat those in load(). Change both together, or a value accepted now would be
// clamped differently at the next start.
void SettingsManager::setSmartShuffleSuggestEveryN(int value)
{
    assignClamped(smartShuffleSuggestEveryN_, value, 1, 6, "smartShuffleSuggestEveryN",
                  &SettingsManager::smartShuffleSuggestEveryNChanged);
}

void SettingsManager::setSmartShuffleBurst(int value)
{
    assignClamped(smartShuffleBurst_, value, 1, 5, "smartShuffleBurst", &SettingsManager::smartShuffleBurstChanged);
}

void SettingsManager::setSmartShuffleSuggestionsAhead(int value)
{
    assignClamped(smartShuffleSuggestionsAhead_, value, 5, 100, "smartShuffleSuggestionsAhead",
                  &SettingsManager::smartShuffleSuggestionsAheadChanged);
}

void SettingsManager::setAmbientBackdropEnabled(bool value)
{
    // Taken before the assignment, since the switch matters to the resolved style only if a style
    // other than off is chosen.
    const AmbientBackdropStyle before = resolvedAmbientStyle();
    assignBool(ambientBackdropEnabled_, value, "ambientBackdropEnabled",
               &SettingsManager::ambientBackdropEnabledChanged);
    if (resolvedAmbientStyle() != before)
        emit resolvedAmbientStyleChanged();
}

// While the backdrop is disabled the resolved style stays off, so choosing another style emits
// only ambientBackdropStyleChanged. With it enabled, going from soft to off emits both signals.
void SettingsManager::setAmbientBackdropStyle(AmbientBackdropStyle value)
{
    const AmbientBackdropStyle before = resolvedAmbientStyle();
    assignEnum(ambientBackdropStyle_, value, "ambientBackdropStyle", &SettingsManager::ambientBackdropStyleChanged);
    if (resolvedAmbientStyle() != before)
        emit resolvedAmbientStyleChanged();
}

void SettingsManager::setPopOutVideoOnNavigateAway(bool value)
{
    assignBool(popOutVideoOnNavigateAway_, value, "popOutVideoOnNavigateAway",
               &SettingsManager::popOutVideoOnNavigateAwayChanged);
}

void SettingsManager::setShowYouTubeControlsOnVideo(bool value)
{
    assignBool(showYouTubeControlsOnVideo_, value, "showYouTubeControlsOnVideo",
               &SettingsManager::showYouTubeControlsOnVideoChanged);
}

void SettingsManager::setContentLanguage(ContentLanguage value)
{
    const bool differs = contentLanguage_ != value;
    contentLanguage_ = value;
    // Also for an equal value: write, re-apply the language, drop the cache.
    write("contentLanguage", rawValue(value));
    applyInAppLanguage();
    // Cached responses may hold text in the previous language. They are dropped before the signal,
    // so a listener that reloads content at once doesn't get them back.
    effects_.invalidateResponseCache();
    if (differs)
        emit contentLanguageChanged();
}

// Resolves the lastUsed choice to an actual page; other choices are returned as they are.
LaunchPage SettingsManager::launchPage() const
{
    return defaultLaunchPage_ == LaunchPage::lastUsed ? lastUsedPage_ : defaultLaunchPage_;
}

// Folds the switch and the style into one value: off if either says so, otherwise the chosen
// style.
AmbientBackdropStyle SettingsManager::resolvedAmbientStyle() const
{
    if (ambientBackdropEnabled_ && ambientBackdropStyle_ != AmbientBackdropStyle::off)
        return ambientBackdropStyle_;
    return AmbientBackdropStyle::off;
}

// A service missing from the map counts as disabled. The lookup is by exact name, case included.
bool SettingsManager::isServiceEnabled(const QString &serviceName) const
{
    return enabledServices_.value(serviceName, false);
}

// Signals on each call, even for an unchanged value, and before the write. Listeners should
// therefore read isServiceEnabled() rather than the store, which still holds the old map at that
// moment.
void SettingsManager::setServiceEnabled(const QString &serviceName, bool enabled)
{
    enabledServices_.insert(serviceName, enabled);
    emit enabledServicesChanged();
    write("enabledServices", toVariantMap(enabledServices_));
}

QString SettingsManager::apiLanguageCode() const
{
    // The tamro:: qualifier is required: inside the class, the plain name finds this member, which
    // takes no arguments and hides the free function.
    return tamro::apiLanguageCode(contentLanguage_, currentLocaleName());
}

} // namespace tamro
