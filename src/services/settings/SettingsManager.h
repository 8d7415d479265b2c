/*
 * Holds the preference store as one QObject whose getters return cached members and whose setters
 * go through a few shared assign helpers, which take the field, the new value, the key name and
 * the signal to raise. The same object answers two narrow interfaces, one for scrobbling settings
 * and one for the content language, so consumers can depend on those alone. Two readable values,
 * the launch page and the resolved backdrop style, are derived from other settings and have their
 * own change signals but no setter. Work outside the store, such as switching the shell's
 * language, is reached through the injected hooks in Effects. The QSettings object is borrowed,
 * not owned.
 */
#pragma once

// Every user preference, each stored under "settings." + its name in the user
// defaults. Values are read once at creation; every assignment is written and
// synced before the setter returns, and readers are notified only when the
// value changed.

#include "models/AppSource.h"
#include "models/Appearance.h"
#include "services/api/ClientEnvironment.h"
#include "services/settings/ScrobblingSettingsProviding.h"
#include "services/settings/SettingsTypes.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <optional>

// Only references to QSettings appear here, so a forward declaration is enough. It must stay
// outside the namespace, or it would declare a different class, tamro::QSettings.
class QSettings;

namespace tamro {

// QObject has to remain the first base class, because moc requires it when a class inherits from
// several. The property types are written out in full with their namespace because moc and QML
// match type names as text.
class SettingsManager : public QObject, public ScrobblingSettingsProviding, public ContentLanguageSource
{
    Q_OBJECT
    Q_PROPERTY(tamro::AppAppearance appearance READ appearance WRITE setAppearance NOTIFY appearanceChanged)
    Q_PROPERTY(tamro::AppSource appSource READ appSource WRITE setAppSource NOTIFY appSourceChanged)
    Q_PROPERTY(bool showNowPlayingNotifications READ showNowPlayingNotifications WRITE setShowNowPlayingNotifications
                   NOTIFY showNowPlayingNotificationsChanged)
    Q_PROPERTY(tamro::SettingsTypes::LaunchPage defaultLaunchPage READ defaultLaunchPage WRITE setDefaultLaunchPage
                   NOTIFY defaultLaunchPageChanged)
    Q_PROPERTY(bool hapticFeedbackEnabled READ hapticFeedbackEnabled WRITE setHapticFeedbackEnabled
                   NOTIFY hapticFeedbackEnabledChanged)
    Q_PROPERTY(bool rememberPlaybackSettings READ rememberPlaybackSettings WRITE setRememberPlaybackSettings
                   NOTIFY rememberPlaybackSettingsChanged)
    Q_PROPERTY(tamro::SettingsTypes::MediaControlStyle mediaControlStyle READ mediaControlStyle
                   WRITE setMediaControlStyle NOTIFY mediaControlStyleChanged)
    Q_PROPERTY(tamro::SettingsTypes::PlaybackAudioQuality playbackAudioQuality READ playbackAudioQuality
                   WRITE setPlaybackAudioQuality NOTIFY playbackAudioQualityChanged)
    Q_PROPERTY(double scrobblePercentThreshold READ scrobblePercentThreshold WRITE setScrobblePercentThreshold
                   NOTIFY scrobblePercentThresholdChanged)
    Q_PROPERTY(double scrobbleMinSeconds READ scrobbleMinSeconds WRITE setScrobbleMinSeconds
                   NOTIFY scrobbleMinSecondsChanged)
    Q_PROPERTY(tamro::SettingsTypes::LaunchPage lastUsedPage READ lastUsedPage WRITE setLastUsedPage
                   NOTIFY lastUsedPageChanged)
    Q_PROPERTY(bool syncedLyricsEnabled READ syncedLyricsEnabled WRITE setSyncedLyricsEnabled
                   NOTIFY syncedLyricsEnabledChanged)
    Q_PROPERTY(bool romanizationEnabled READ romanizationEnabled WRITE setRomanizationEnabled
                   NOTIFY romanizationEnabledChanged)
    Q_PROPERTY(bool keepMiniPlayerOnTop READ keepMiniPlayerOnTop WRITE setKeepMiniPlayerOnTop
                   NOTIFY keepMiniPlayerOnTopChanged)
    Q_PROPERTY(bool keepYouTubeVideoOnTop READ keepYouTubeVideoOnTop WRITE setKeepYouTubeVideoOnTop
                   NOTIFY keepYouTubeVideoOnTopChanged)
    Q_PROPERTY(bool smartShuffleEnabled READ smartShuffleEnabled WRITE setSmartShuffleEnabled
                   NOTIFY smartShuffleEnabledChanged)
    Q_PROPERTY(int smartShuffleSuggestEveryN READ smartShuffleSuggestEveryN WRITE setSmartShuffleSuggestEveryN
                   NOTIFY smartShuffleSuggestEveryNChanged)
    Q_PROPERTY(int smartShuffleBurst READ smartShuffleBurst WRITE setSmartShuffleBurst NOTIFY smartShuffleBurstChanged)
    Q_PROPERTY(int smartShuffleSuggestionsAhead READ smartShuffleSuggestionsAhead WRITE setSmartShuffleSuggestionsAhead
                   NOTIFY smartShuffleSuggestionsAheadChanged)
    Q_PROPERTY(bool ambientBackdropEnabled READ ambientBackdropEnabled WRITE setAmbientBackdropEnabled
                   NOTIFY ambientBackdropEnabledChanged)
    Q_PROPERTY(tamro::AmbientBackdropStyle ambientBackdropStyle READ ambientBackdropStyle WRITE setAmbientBackdropStyle
                   NOTIFY ambientBackdropStyleChanged)
    Q_PROPERTY(bool popOutVideoOnNavigateAway READ popOutVideoOnNavigateAway WRITE setPopOutVideoOnNavigateAway
                   NOTIFY popOutVideoOnNavigateAwayChanged)
    Q_PROPERTY(bool showYouTubeControlsOnVideo READ showYouTubeControlsOnVideo WRITE setShowYouTubeControlsOnVideo
                   NOTIFY showYouTubeControlsOnVideoChanged)
    Q_PROPERTY(tamro::SettingsTypes::ContentLanguage contentLanguage READ contentLanguage WRITE setContentLanguage
                   NOTIFY contentLanguageChanged)
    Q_PROPERTY(bool useLegacyMacOS15UI READ useLegacyMacOS15UI CONSTANT)
    Q_PROPERTY(tamro::SettingsTypes::LaunchPage launchPage READ launchPage NOTIFY launchPageChanged)
    Q_PROPERTY(tamro::AmbientBackdropStyle resolvedAmbientStyle READ resolvedAmbientStyle
                   NOTIFY resolvedAmbientStyleChanged)

public:
    // What an assignment applies beyond storing: the shell's in-app language
    // and appearance, and the API clients' shared response cache. Unset hooks
    // are skipped, except the cache, which defaults to APICache::shared().
    struct Effects
    {
        // The argument is optional because `system` has no fixed code: languageCode() returns
        // nothing for it, while German gives "de". A hook has to handle the empty case and not
        // only look up a code.
        std::function<void(const std::optional<QString> &languageCode)> applyInAppLanguage;
        std::function<void(AppAppearance)> applyAppearance;
        std::function<void()> invalidateResponseCache;
    };

    // Reads every setting from `defaults` (which must outlive the store) and
    // runs the one-time legacy migration.
    explicit SettingsManager(QSettings &defaults, Effects effects = {}, QObject *parent = nullptr);
    // What it was built with; the composition root's test reads it.
    const Effects &effects() const { return effects_; }
    // The manager does not delete `defaults`, which it only refers to, so the owner destroys the
    // manager first and the QSettings object afterwards.
    ~SettingsManager() override;

    // The process-wide store, created over the user defaults on first use
    // unless the composition root installed one.
    static SettingsManager &shared();
    static void setShared(SettingsManager *manager);

    // Type-level readers used before the store exists.
    static bool loadKeepYouTubeVideoOnTop(QSettings &defaults);
    static bool loadShowYouTubeControlsOnVideo(QSettings &defaults);

    // Getters read the cached member and never go back to QSettings. A key changed directly in the
    // user defaults while the store is alive is therefore not seen through them; changes have to
    // go through the setters, which also raise the signals.
    AppAppearance appearance() const { return appearance_; }
    void setAppearance(AppAppearance value);
    AppSource appSource() const { return appSource_; }
    void setAppSource(AppSource value);
    bool showNowPlayingNotifications() const { return showNowPlayingNotifications_; }
    void setShowNowPlayingNotifications(bool value);
    LaunchPage defaultLaunchPage() const { return defaultLaunchPage_; }
    void setDefaultLaunchPage(LaunchPage value);
    bool hapticFeedbackEnabled() const { return hapticFeedbackEnabled_; }
    void setHapticFeedbackEnabled(bool value);
    bool rememberPlaybackSettings() const { return rememberPlaybackSettings_; }
    void setRememberPlaybackSettings(bool value);
    MediaControlStyle mediaControlStyle() const { return mediaControlStyle_; }
    void setMediaControlStyle(MediaControlStyle value);
    PlaybackAudioQuality playbackAudioQuality() const { return playbackAudioQuality_; }
    void setPlaybackAudioQuality(PlaybackAudioQuality value);
    // This getter, scrobbleMinSeconds() and isServiceEnabled() are virtual overrides, so a
    // scrobbling consumer can be tested against a small stand-alone implementation. Changing a
    // signature here means changing the interface too.
    double scrobblePercentThreshold() const override { return scrobblePercentThreshold_; }
    void setScrobblePercentThreshold(double value);
    double scrobbleMinSeconds() const override { return scrobbleMinSeconds_; }
    void setScrobbleMinSeconds(double value);
    LaunchPage lastUsedPage() const { return lastUsedPage_; }
    void setLastUsedPage(LaunchPage value);
    bool syncedLyricsEnabled() const { return syncedLyricsEnabled_; }
    void setSyncedLyricsEnabled(bool value);
    bool romanizationEnabled() const { return romanizationEnabled_; }
    void setRomanizationEnabled(bool value);
    bool keepMiniPlayerOnTop() const { return keepMiniPlayerOnTop_; }
    void setKeepMiniPlayerOnTop(bool value);
    bool keepYouTubeVideoOnTop() const { return keepYouTubeVideoOnTop_; }
    void setKeepYouTubeVideoOnTop(bool value);
    bool smartShuffleEnabled() const { return smartShuffleEnabled_; }
    void setSmartShuffleEnabled(bool value);
    int smartShuffleSuggestEveryN() const { return smartShuffleSuggestEveryN_; }
    void setSmartShuffleSuggestEveryN(int value);
    int smartShuffleBurst() const { return smartShuffleBurst_; }
    void setSmartShuffleBurst(int value);
    int smartShuffleSuggestionsAhead() const { return smartShuffleSuggestionsAhead_; }
    void setSmartShuffleSuggestionsAhead(int value);
    bool ambientBackdropEnabled() const { return ambientBackdropEnabled_; }
    void setAmbientBackdropEnabled(bool value);
    AmbientBackdropStyle ambientBackdropStyle() const { return ambientBackdropStyle_; }
    void setAmbientBackdropStyle(AmbientBackdropStyle value);
    bool popOutVideoOnNavigateAway() const { return popOutVideoOnNavigateAway_; }
    void setPopOutVideoOnNavigateAway(bool value);
    bool showYouTubeControlsOnVideo() const { return showYouTubeControlsOnVideo_; }
    void setShowYouTubeControlsOnVideo(bool value);
    ContentLanguage contentLanguage() const { return contentLanguage_; }
    void setContentLanguage(ContentLanguage value);
    // Fixed at false, with no field, key or setter behind it. That is why its property is marked
    // CONSTANT and has no notify signal: a binding reads it once and is never re-evaluated on its
    // account.
    bool useLegacyMacOS15UI() const { return false; }

    // `defaultLaunchPage`, or `lastUsedPage` when that is `lastUsed`.
    LaunchPage launchPage() const;
    // The backdrop style in force: `off` unless the backdrop is enabled.
    AmbientBackdropStyle resolvedAmbientStyle() const;

    // The scrobbling services' switches, keyed by the service's own name.
    bool isServiceEnabled(const QString &serviceName) const override;
    // Not a Q_PROPERTY, since the value depends on the service name. Changes are announced by
    // enabledServicesChanged(), which does not say which service changed, so listeners ask
    // isServiceEnabled() again for the names they care about.
    void setServiceEnabled(const QString &serviceName, bool enabled);

    // The "hl" both API clients send, for the current setting and locale.
    QString apiLanguageCode() const override;

signals:
    // All change signals are without arguments, so a receiver reads the new value from the getter.
    // The common shape also matters to the private Signal alias: a signal with a parameter would
    // not convert to it and could not be handed to the assign helpers.
    void appearanceChanged();
    void appSourceChanged();
    void showNowPlayingNotificationsChanged();
    void defaultLaunchPageChanged();
    void hapticFeedbackEnabledChanged();
    void rememberPlaybackSettingsChanged();
    void mediaControlStyleChanged();
    void playbackAudioQualityChanged();
    void enabledServicesChanged();
    void scrobblePercentThresholdChanged();
    void scrobbleMinSecondsChanged();
    void lastUsedPageChanged();
    void syncedLyricsEnabledChanged();
    void romanizationEnabledChanged();
    void keepMiniPlayerOnTopChanged();
    void keepYouTubeVideoOnTopChanged();
    void smartShuffleEnabledChanged();
    void smartShuffleSuggestEveryNChanged();
    void smartShuffleBurstChanged();
    void smartShuffleSuggestionsAheadChanged();
    void ambientBackdropEnabledChanged();
    void ambientBackdropStyleChanged();
    void popOutVideoOnNavigateAwayChanged();
    void showYouTubeControlsOnVideoChanged();
    void contentLanguageChanged();
    // Concerns a derived value with two inputs, defaultLaunchPage and lastUsedPage. For example,
    // with the default set to `lastUsed`, moving lastUsedPage from home to charts moves
    // launchPage() from home to charts as well; with the default set to explore, the same move
    // leaves it at explore.
    void launchPageChanged();
    // Also derived: both the enabled switch and the chosen style feed it. With the initial values
    // (enabled, soft) the resolved style is soft, and switching the backdrop off makes it `off`.
    // While the backdrop is off, choosing another style does not alter the resolved value.
    void resolvedAmbientStyleChanged();

private:
    using Signal = void (SettingsManager::*)();

    void load();
    void migrateLegacyScrobblingFlag();
    void applyInAppLanguage();
    // The value travels as a QVariant so that one function can serve booleans, numbers and
    // strings. `name` identifies the setting in the user defaults, so renaming one would orphan
    // the value users have already stored under it.
    void write(const char *name, const QVariant &value);
    // The field is passed by reference and the signal as a member pointer, which keeps the
    // store-and-notify rule in one place for all boolean settings. Assigning the value already
    // held is still written, but raises no signal.
    void assignBool(bool &field, bool value, const char *name, Signal changed);
    void assignDouble(double &field, double value, const char *name, Signal changed);
    // The bounds come from the calling setter, so each integer setting can have its own range.
    // Callers should read the getter afterwards instead of assuming that the number they passed
    // was kept.
    void assignClamped(int &field, int value, int lowest, int highest, const char *name, Signal changed);
    // Enums are persisted by their raw string, not by their number, so enumerators can be
    // reordered without touching stored data, while changing a raw string cannot. The template is
    // only declared here; it can be instantiated only where its definition is visible.
    template<class E>
    void assignEnum(E &field, E value, const char *name, Signal changed);

    QSettings &defaults_;
    Effects effects_;

    // The initialisers from here on are the defaults: a getter returns them for any field that
    // nothing has assigned. Changing one changes behaviour for users who never touched that
    // setting.
    AppAppearance appearance_ = AppAppearance::system;
    AppSource appSource_ = AppSource::music;
    bool showNowPlayingNotifications_ = true;
    LaunchPage defaultLaunchPage_ = LaunchPage::home;
    bool hapticFeedbackEnabled_ = true;
    bool rememberPlaybackSettings_ = false;
    MediaControlStyle mediaControlStyle_ = MediaControlStyle::nextPreviousTrack;
    PlaybackAudioQuality playbackAudioQuality_ = PlaybackAudioQuality::automatic;
    // Holds one entry per service name, so the set of services is open and a new one needs no new
    // member or property.
    QHash<QString, bool> enabledServices_;
    double scrobblePercentThreshold_ = 0.5;
    // In seconds, so the default is four minutes.
    double scrobbleMinSeconds_ = 240.0;
    // Starts at home, so with the default page set to `lastUsed` and no page recorded yet,
    // launchPage() still has a real page to give.
    LaunchPage lastUsedPage_ = LaunchPage::home;
    bool syncedLyricsEnabled_ = true;
    bool romanizationEnabled_ = true;
    bool keepMiniPlayerOnTop_ = false;
    bool keepYouTubeVideoOnTop_ = false;
    bool smartShuffleEnabled_ = true;
    int smartShuffleSuggestEveryN_ = 3;
    int smartShuffleBurst_ = 1;
    int smartShuffleSuggestionsAhead_ = 20;
    bool ambientBackdropEnabled_ = true;
    AmbientBackdropStyle ambientBackdropStyle_ = AmbientBackdropStyle::soft;
    bool popOutVideoOnNavigateAway_ = true;
    bool showYouTubeControlsOnVideo_ = false;
    ContentLanguage contentLanguage_ = ContentLanguage::system;
};

// The store's load rules, which port the platform's number bridging; strings
// never convert. Exposed for the tests and for early readers.
namespace settingsload {
// A bool, or a number exactly 0 or 1.
std::optional<bool> boolean(const QVariant &stored);
// An integral number within 64 bits (3.0 reads as 3; 3.5 and "3" do not).
std::optional<qint64> integer(const QVariant &stored);
// Any finite number.
std::optional<double> number(const QVariant &stored);
// A string, as stored.
std::optional<QString> string(const QVariant &stored);
} // namespace settingsload

} // namespace tamro
