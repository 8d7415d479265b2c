/*
 * Passes the pane's reads and writes straight through to SettingsManager and keeps no copy of any
 * setting. A setter only writes to the store; the view hears of the new value when the store's own
 * signal is relayed as changed. That one signal serves all the setting properties, so a single
 * change makes QML read each of them again. The backdrop style crosses to QML as an index into
 * kStyles, while the texts are rebuilt on each read and announced by textsChanged.
 */
#include "YouTubeSettingsViewModel.h"

#include "platform/localization/FollowLanguage.h"
#include "services/settings/SettingsManager.h"

#include <array>

namespace tamro {

namespace {

// The picker's styles, in its order.
constexpr std::array kStyles{AmbientBackdropStyle::soft, AmbientBackdropStyle::glow, AmbientBackdropStyle::live};

} // namespace

// The store is held by reference, so it must outlive every call made on this object.
YouTubeSettingsViewModel::YouTubeSettingsViewModel(SettingsManager &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
    // The braced list compiles only while these signals share one member-pointer type; a signal
    // with other parameters needs its own connect. A setting whose signal is left out here would
    // still be written, but bindings to it would go stale.
    for (auto signal : {&SettingsManager::ambientBackdropEnabledChanged, &SettingsManager::ambientBackdropStyleChanged,
                        &SettingsManager::showYouTubeControlsOnVideoChanged,
                        &SettingsManager::keepYouTubeVideoOnTopChanged,
                        &SettingsManager::popOutVideoOnNavigateAwayChanged})
        connect(&m_settings, signal, this, &YouTubeSettingsViewModel::changed);
    // A new language alters styleOptions and texts only, so the setting properties are not
    // announced.
    followLanguage(this, &YouTubeSettingsViewModel::textsChanged);
}

bool YouTubeSettingsViewModel::ambientBackdropEnabled() const
{
    return m_settings.ambientBackdropEnabled();
}

void YouTubeSettingsViewModel::setAmbientBackdropEnabled(bool value)
{
    m_settings.setAmbientBackdropEnabled(value);
}

QStringList YouTubeSettingsViewModel::styleOptions() const
{
    // Order and length must match kStyles, since the two are paired by position alone: picking
    // "Glow" sends 1, and kStyles[1] is glow.
    return {tr("Soft"), tr("Glow"), tr("Live (follows video)")};
}

int YouTubeSettingsViewModel::styleIndex() const
{
    // Turns the stored style back into its place in the picker: live is found at 2.
    for (std::size_t i = 0; i < kStyles.size(); ++i) {
        if (kStyles[i] == m_settings.ambientBackdropStyle())
            return int(i);
    }
    // The store never holds "off"; were it to, the default shows.
    return 0;
}

void YouTubeSettingsViewModel::setStyleIndex(int index)
{
    // Only 0 to 2 is written; any other index, such as the -1 of a picker with nothing selected,
    // leaves the stored style as it was. The sign is tested before the cast to size_t, which would
    // turn -1 into a huge number.
    if (index >= 0 && index < int(kStyles.size()))
        m_settings.setAmbientBackdropStyle(kStyles[std::size_t(index)]);
}

bool YouTubeSettingsViewModel::showControlsOnVideo() const
{
    return m_settings.showYouTubeControlsOnVideo();
}

void YouTubeSettingsViewModel::setShowControlsOnVideo(bool value)
{
    m_settings.setShowYouTubeControlsOnVideo(value);
}

bool YouTubeSettingsViewModel::floatOnTop() const
{
    return m_settings.keepYouTubeVideoOnTop();
}

void YouTubeSettingsViewModel::setFloatOnTop(bool value)
{
    m_settings.setKeepYouTubeVideoOnTop(value);
}

bool YouTubeSettingsViewModel::popOutOnNavigateAway() const
{
    return m_settings.popOutVideoOnNavigateAway();
}

void YouTubeSettingsViewModel::setPopOutOnNavigateAway(bool value)
{
    m_settings.setPopOutVideoOnNavigateAway(value);
}

QVariantMap YouTubeSettingsViewModel::texts() const
{
    // The keys are the contract with QML and stay untranslated; only the values pass through tr. A
    // key renamed on one side alone gives undefined in QML, with no build error.
    return {
        {QStringLiteral("backdropHeader"), tr("Ambient Backdrop")},
        {QStringLiteral("backdropLabel"), tr("Ambient Color Backdrop")},
        {QStringLiteral("backdropHelp"), tr("Show a soft color glow, drawn from the video, behind the player")},
        {QStringLiteral("styleLabel"), tr("Style")},
        {QStringLiteral("styleHelp"), tr("\"Live\" shifts the colors as the video plays; the others stay constant")},
        {QStringLiteral("backdropFooter"),
         tr("A soft color glow drawn from the video plays behind the player. Applies to YouTube videos, not Music.")},
        {QStringLiteral("controlsHeader"), tr("Player Controls")},
        {QStringLiteral("controlsLabel"), tr("Show Controls on Video")},
        {QStringLiteral("controlsHelp"),
         tr("Place the playback controls on the video instead of in the bar at the bottom of the window")},
        {QStringLiteral("controlsFooter"),
         tr("Controls appear when you move the pointer over the video and fade out while it plays.")},
        {QStringLiteral("windowHeader"), tr("Video Window")},
        {QStringLiteral("floatLabel"), tr("Float on Top")},
        {QStringLiteral("floatHelp"), tr("Keep the video above standard windows on this workspace.")},
        {QStringLiteral("popOutLabel"), tr("Pop Out Video When Navigating Away")},
        {QStringLiteral("popOutHelp"), tr("Keep a playing video in a floating window when you leave the page. "
                                          "When off, the video stops instead.")},
        {QStringLiteral("windowFooter"),
         tr("When off, navigating back from a playing video stops it instead of opening the floating player. "
            "The pop-out and full-view buttons still work.")},
    };
}

} // namespace tamro
