/*
 * Declares the object that QML binds the music preferences to. Values that follow the store share
 * the changed signal, while the two lists of option texts have textsChanged, so a language change
 * rebuilds the texts without touching the selected indexes. The three smart-shuffle numbers have
 * no setters: an edit arrives as text through commitInteger, and the matching text property shows
 * the result. The object holds only a reference to the store, so the store must outlive it.
 */
#pragma once

// The Music settings pane: playback, smart-shuffle, audio and lyrics
// preferences, each bound straight to the settings store.

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tamro {

// A forward declaration is enough here, as the class only holds and passes a reference; the source
// file includes the full type.
class SettingsManager;

class MusicSettingsViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application shell")
    Q_PROPERTY(bool showNowPlayingNotifications READ showNowPlayingNotifications WRITE setShowNowPlayingNotifications
                   NOTIFY changed)
    Q_PROPERTY(QStringList mediaControlStyleOptions READ mediaControlStyleOptions NOTIFY textsChanged)
    Q_PROPERTY(int mediaControlStyleIndex READ mediaControlStyleIndex WRITE setMediaControlStyleIndex NOTIFY changed)
    Q_PROPERTY(bool keepMiniPlayerOnTop READ keepMiniPlayerOnTop WRITE setKeepMiniPlayerOnTop NOTIFY changed)
    Q_PROPERTY(bool rememberPlaybackSettings READ rememberPlaybackSettings WRITE setRememberPlaybackSettings
                   NOTIFY changed)
    Q_PROPERTY(bool smartShuffleEnabled READ smartShuffleEnabled WRITE setSmartShuffleEnabled NOTIFY changed)
    Q_PROPERTY(int smartShuffleSuggestEveryN READ smartShuffleSuggestEveryN NOTIFY changed)
    Q_PROPERTY(int smartShuffleBurst READ smartShuffleBurst NOTIFY changed)
    Q_PROPERTY(int smartShuffleSuggestionsAhead READ smartShuffleSuggestionsAhead NOTIFY changed)
    // The integer rows' texts in the current locale.
    Q_PROPERTY(QString suggestEveryNText READ suggestEveryNText NOTIFY changed)
    Q_PROPERTY(QString burstText READ burstText NOTIFY changed)
    Q_PROPERTY(QString suggestionsAheadText READ suggestionsAheadText NOTIFY changed)
    Q_PROPERTY(QStringList audioQualityOptions READ audioQualityOptions NOTIFY textsChanged)
    Q_PROPERTY(int audioQualityIndex READ audioQualityIndex WRITE setAudioQualityIndex NOTIFY changed)
    Q_PROPERTY(bool syncedLyricsEnabled READ syncedLyricsEnabled WRITE setSyncedLyricsEnabled NOTIFY changed)
    Q_PROPERTY(bool romanizationEnabled READ romanizationEnabled WRITE setRomanizationEnabled NOTIFY changed)

public:
    // Capitalised: QML reads lower-case enum keys as undefined.
    enum class IntegerSetting { SuggestEveryN, Burst, SuggestionsAhead };
    // Registers the names with the meta-object system, which lets QML name a value when it calls
    // commitInteger.
    Q_ENUM(IntegerSetting)

    explicit MusicSettingsViewModel(SettingsManager &settings, QObject *parent = nullptr);

    bool showNowPlayingNotifications() const;
    void setShowNowPlayingNotifications(bool value);
    QStringList mediaControlStyleOptions() const;
    // Position of the stored style in mediaControlStyleOptions(), or -1 when it is not listed.
    int mediaControlStyleIndex() const;
    // An index outside the option list is ignored.
    void setMediaControlStyleIndex(int index);
    bool keepMiniPlayerOnTop() const;
    void setKeepMiniPlayerOnTop(bool value);
    bool rememberPlaybackSettings() const;
    void setRememberPlaybackSettings(bool value);
    bool smartShuffleEnabled() const;
    void setSmartShuffleEnabled(bool value);
    // The raw numbers of the three integer rows; their formatted counterparts are the Text getters
    // further down.
    int smartShuffleSuggestEveryN() const;
    int smartShuffleBurst() const;
    int smartShuffleSuggestionsAhead() const;
    QStringList audioQualityOptions() const;
    int audioQualityIndex() const;
    // Takes a position in audioQualityOptions(); one outside the list changes nothing.
    void setAudioQualityIndex(int index);
    bool syncedLyricsEnabled() const;
    void setSyncedLyricsEnabled(bool value);
    bool romanizationEnabled() const;
    void setRomanizationEnabled(bool value);

    // The text an integer row committed, read as an integer in the current
    // locale; anything else leaves the setting as it is. The store clamps.
    Q_INVOKABLE void commitInteger(tamro::MusicSettingsViewModel::IntegerSetting setting, const QString &text);
    // These three wrappers exist because a property getter takes no argument, so each fixes the
    // setting that integerText formats.
    QString suggestEveryNText() const { return integerText(IntegerSetting::SuggestEveryN); }
    QString burstText() const { return integerText(IntegerSetting::Burst); }
    QString suggestionsAheadText() const { return integerText(IntegerSetting::SuggestionsAhead); }

signals:
    // Carries no hint of which value moved, so one store change makes the bindings on all
    // properties notified by it read again. commitInteger also emits it directly.
    void changed();
    // The pickers' option texts, worded anew in another language.
    void textsChanged();

private:
    // Formats the stored number in the default locale, the counterpart of the parsing in
    // commitInteger.
    QString integerText(IntegerSetting setting) const;

    // Not owned, and set for the lifetime of the object.
    SettingsManager &m_settings;
};

} // namespace tamro
