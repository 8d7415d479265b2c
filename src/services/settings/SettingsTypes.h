#pragma once

// The closed value sets of the settings store. Raw values are what the store
// persists; parsing them is exact and case-sensitive.

#include "models/ModelJson.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace tamro {

class SettingsTypes
{
    Q_GADGET

public:
    // The page shown first at start-up.
    enum class LaunchPage { home, explore, charts, moodsAndGenres, newReleases, likedMusic, playlists, lastUsed };
    Q_ENUM(LaunchPage)

    // The in-app language, also the language of the content asked of the
    // services.
    enum class ContentLanguage {
        system,
        arabic,
        german,
        english,
        spanish,
        french,
        indonesian,
        italian,
        japanese,
        korean,
        dutch,
        polish,
        portuguese,
        russian,
        swedish,
        turkish,
        ukrainian,
        simplifiedChinese,
        traditionalChinese,
    };
    Q_ENUM(ContentLanguage)

    // The pair of buttons the desktop's media controls offer.
    enum class MediaControlStyle { skipForwardBackward, nextPreviousTrack };
    Q_ENUM(MediaControlStyle)

    // The audio quality asked of the web player.
    enum class PlaybackAudioQuality { automatic, low, normal, high };
    Q_ENUM(PlaybackAudioQuality)
};

using LaunchPage = SettingsTypes::LaunchPage;
using ContentLanguage = SettingsTypes::ContentLanguage;
using MediaControlStyle = SettingsTypes::MediaControlStyle;
using PlaybackAudioQuality = SettingsTypes::PlaybackAudioQuality;

QString rawValue(LaunchPage page);
template<>
std::optional<LaunchPage> fromRawValue<LaunchPage>(QStringView raw);
QList<LaunchPage> allLaunchPages();
// Translated at each call, so it follows the in-app language.
QString displayName(LaunchPage page);

QString rawValue(ContentLanguage language);
template<>
std::optional<ContentLanguage> fromRawValue<ContentLanguage>(QStringView raw);
QList<ContentLanguage> allContentLanguages();
// The language's own name; "System Default" is translated.
QString displayName(ContentLanguage language);
// The fixed code of the language; none for `system`.
std::optional<QString> languageCode(ContentLanguage language);
// The code sent to the services as "hl". `localeName` is a raw POSIX locale
// name ("pt_BR.UTF-8", "zh_TW", "C"), as the environment gives it.
QString apiLanguageCode(ContentLanguage language, const QString &localeName);
// The raw name of the current locale: the first set of LANGUAGE (its first
// entry), LC_ALL, LC_MESSAGES and LANG.
QString currentLocaleName();

QString rawValue(MediaControlStyle style);
template<>
std::optional<MediaControlStyle> fromRawValue<MediaControlStyle>(QStringView raw);
QList<MediaControlStyle> allMediaControlStyles();
QString displayName(MediaControlStyle style);

// `automatic` is stored as "auto" (a C++ keyword).
QString rawValue(PlaybackAudioQuality quality);
template<>
std::optional<PlaybackAudioQuality> fromRawValue<PlaybackAudioQuality>(QStringView raw);
QList<PlaybackAudioQuality> allPlaybackAudioQualities();
QString displayName(PlaybackAudioQuality quality);

} // namespace tamro
