/*
 * Presents the music preferences to QML as booleans, list indexes and locale-formatted numbers,
 * without keeping a copy of them. Reads ask the shared settings store at the moment of the call
 * and writes go straight back to it; the store's change signals then return as one changed signal
 * that makes bindings read again. The pickers work by position, so the option texts, the index
 * getter and the index setter must walk the same list. Numbers are shown through integerText and
 * come back as typed text through commitInteger.
 */
#include "MusicSettingsViewModel.h"

#include "platform/localization/FollowLanguage.h"
#include "services/settings/SettingsManager.h"

#include <QLocale>

namespace tamro {

// The braced list is deduced as one member pointer type, so a signal added to it must have the
// same signature as the rest. A setting left out would keep its control on the old value when
// something else changes the store.
MusicSettingsViewModel::MusicSettingsViewModel(SettingsManager &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
    // One notification for the pane: every bound value re-reads the store.
    for (auto signal : {&SettingsManager::showNowPlayingNotificationsChanged, &SettingsManager::mediaControlStyleChanged,
                        &SettingsManager::keepMiniPlayerOnTopChanged, &SettingsManager::rememberPlaybackSettingsChanged,
                        &SettingsManager::smartShuffleEnabledChanged, &SettingsManager::smartShuffleSuggestEveryNChanged,
                        &SettingsManager::smartShuffleBurstChanged, &SettingsManager::smartShuffleSuggestionsAheadChanged,
                        &SettingsManager::playbackAudioQualityChanged, &SettingsManager::syncedLyricsEnabledChanged,
                        &SettingsManager::romanizationEnabledChanged})
        connect(&m_settings, signal, this, &MusicSettingsViewModel::changed);
    // The option texts are display names rather than stored values, so a language change needs
    // this separate signal to have them read again.
    followLanguage(this, &MusicSettingsViewModel::textsChanged);
}

bool MusicSettingsViewModel::showNowPlayingNotifications() const
{
    return m_settings.showNowPlayingNotifications();
}

void MusicSettingsViewModel::setShowNowPlayingNotifications(bool value)
{
    m_settings.setShowNowPlayingNotifications(value);
}

QStringList MusicSettingsViewModel::mediaControlStyleOptions() const
{
    // Keeps the order of allMediaControlStyles(), because the index getter and setter count
    // positions in that list.
    QStringList options;
    for (MediaControlStyle style : allMediaControlStyles())
        options << displayName(style);
    return options;
}

int MusicSettingsViewModel::mediaControlStyleIndex() const
{
    // indexOf gives -1 when the stored style is not in the list; the cast narrows Qt's size type
    // to the property's int.
    return int(allMediaControlStyles().indexOf(m_settings.mediaControlStyle()));
}

void MusicSettingsViewModel::setMediaControlStyleIndex(int index)
{
    const QList<MediaControlStyle> styles = allMediaControlStyles();
    // Guards the list access below: -1, a picker's usual value for no selection, or an index past
    // the end leaves the stored style alone. With three styles, 0 to 2 would pass.
    if (index >= 0 && index < styles.size())
        m_settings.setMediaControlStyle(styles[index]);
}

bool MusicSettingsViewModel::keepMiniPlayerOnTop() const
{
    return m_settings.keepMiniPlayerOnTop();
}

void MusicSettingsViewModel::setKeepMiniPlayerOnTop(bool value)
{
    m_settings.setKeepMiniPlayerOnTop(value);
}

bool MusicSettingsViewModel::rememberPlaybackSettings() const
{
    return m_settings.rememberPlaybackSettings();
}

void MusicSettingsViewModel::setRememberPlaybackSettings(bool value)
{
    m_settings.setRememberPlaybackSettings(value);
}

bool MusicSettingsViewModel::smartShuffleEnabled() const
{
    return m_settings.smartShuffleEnabled();
}

void MusicSettingsViewModel::setSmartShuffleEnabled(bool value)
{
    m_settings.setSmartShuffleEnabled(value);
}

int MusicSettingsViewModel::smartShuffleSuggestEveryN() const
{
    return m_settings.smartShuffleSuggestEveryN();
}

int MusicSettingsViewModel::smartShuffleBurst() const
{
    return m_settings.smartShuffleBurst();
}

int MusicSettingsViewModel::smartShuffleSuggestionsAhead() const
{
    return m_settings.smartShuffleSuggestionsAhead();
}

QStringList MusicSettingsViewModel::audioQualityOptions() const
{
    QStringList options;
    for (PlaybackAudioQuality quality : allPlaybackAudioQualities())
        options << displayName(quality);
    return options;
}

int MusicSettingsViewModel::audioQualityIndex() const
{
    // Position in the same list that audioQualityOptions() names, or -1 if the stored quality is
    // not among them.
    return int(allPlaybackAudioQualities().indexOf(m_settings.playbackAudioQuality()));
}

void MusicSettingsViewModel::setAudioQualityIndex(int index)
{
    const QList<PlaybackAudioQuality> qualities = allPlaybackAudioQualities();
    // Same bounds rule as for the control style: an index outside the list is ignored instead of
    // reaching the element access.
    if (index >= 0 && index < qualities.size())
        m_settings.setPlaybackAudioQuality(qualities[index]);
}

bool MusicSettingsViewModel::syncedLyricsEnabled() const
{
    return m_settings.syncedLyricsEnabled();
}

void MusicSettingsViewModel::setSyncedLyricsEnabled(bool value)
{
    m_settings.setSyncedLyricsEnabled(value);
}

bool MusicSettingsViewModel::romanizationEnabled() const
{
    return m_settings.romanizationEnabled();
}

void MusicSettingsViewModel::setRomanizationEnabled(bool value)
{
    m_settings.setRomanizationEnabled(value);
}

void MusicSettingsViewModel::commitInteger(IntegerSetting setting, const QString &text)
{
    bool ok = false;
    // Parses with the default locale, the one integerText formats with, so a shown text can be
    // committed again: under German rules 1000 is shown as "1.000" and read back as 1000. Empty
    // text or "abc" clears ok, and the method returns before touching the store.
    const int value = QLocale().toInt(text.trimmed(), &ok);
    if (!ok)
        return;
    switch (setting) {
    case IntegerSetting::SuggestEveryN:
        m_settings.setSmartShuffleSuggestEveryN(value);
        break;
    case IntegerSetting::Burst:
        m_settings.setSmartShuffleBurst(value);
        break;
    case IntegerSetting::SuggestionsAhead:
        m_settings.setSmartShuffleSuggestionsAhead(value);
        break;
    }
    // The field shows the stored value even when the store kept it unchanged.
    emit changed();
}

QString MusicSettingsViewModel::integerText(IntegerSetting setting) const
{
    switch (setting) {
    case IntegerSetting::SuggestEveryN:
        return QLocale().toString(m_settings.smartShuffleSuggestEveryN());
    case IntegerSetting::Burst:
        return QLocale().toString(m_settings.smartShuffleBurst());
    case IntegerSetting::SuggestionsAhead:
        // Leaves the switch for the return below, which also gives the function a result on the
        // path after the switch.
        break;
    }
    return QLocale().toString(m_settings.smartShuffleSuggestionsAhead());
}

} // namespace tamro
