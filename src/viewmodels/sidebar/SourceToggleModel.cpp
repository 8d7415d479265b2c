/*
 * The source is read from the settings on each call and never cached here, so a click shows only
 * once the settings announce the change.
 */
#include "SourceToggleModel.h"

#include "async/DiagnosticsLogger.h"
#include "platform/localization/FollowLanguage.h"
#include "platform/diagnostics/HapticService.h"
#include "services/settings/SettingsManager.h"

namespace tamro {

SourceToggleModel::SourceToggleModel(Services services, QObject *parent)
    : QObject(parent)
    , m_s(std::move(services))
{
    followLanguage(this, &SourceToggleModel::textsChanged);
    // Filled in here so that select() can call it without a check.
    if (!m_s.haptic)
        m_s.haptic = [] { HapticService::perform(HapticService::FeedbackType::navigation); };
    if (m_s.settings)
        connect(m_s.settings, &SettingsManager::appSourceChanged, this, &SourceToggleModel::sourceChanged);
}

QString SourceToggleModel::source() const
{
    return rawValue(m_s.settings ? m_s.settings->appSource() : AppSource::music);
}

QString SourceToggleModel::musicTitle() const
{
    return displayName(AppSource::music);
}

QString SourceToggleModel::videoTitle() const
{
    return displayName(AppSource::video);
}

void SourceToggleModel::select(const QString &source)
{
    // A string that names no source yields nothing and is ignored.
    const std::optional<AppSource> chosen = fromRawValue<AppSource>(source);
    if (!chosen || !m_s.settings || m_s.settings->appSource() == *chosen)
        return;
    // This has to come before the write, while the old source is still set. From music,
    // select("video") skips it, and a second select("video") has already returned above.
    if (*chosen == AppSource::music && m_s.prepareForSourceSwitch)
        m_s.prepareForSourceSwitch();
    m_s.settings->setAppSource(*chosen);
    m_s.haptic();
    qCInfo(lcUI, "Source toggled to %s", qUtf8Printable(rawValue(*chosen)));
}

} // namespace tamro
