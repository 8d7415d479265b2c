#include "AppViewModel.h"

namespace tamro {

AppViewModel::AppViewModel(Actions actions, bool uiTestMode, MusicSettingsViewModel *musicSettings,
                           GeneralSettingsController *generalSettings, QObject *parent)
    : QObject(parent)
    , m_actions(std::move(actions))
    , m_uiTestMode(uiTestMode)
    , m_musicSettings(musicSettings)
    , m_generalSettings(generalSettings)
{
    m_musicSettings->setParent(this);
    m_generalSettings->setParent(this);
}

QString AppViewModel::contentLanguageKey() const
{
    return m_actions.contentLanguageKey ? m_actions.contentLanguageKey() : QString();
}

bool AppViewModel::mainWindowShouldClose()
{
    return m_actions.mainWindowShouldClose ? m_actions.mainWindowShouldClose() : true;
}

void AppViewModel::requestQuit()
{
    if (m_actions.requestQuit)
        m_actions.requestQuit();
}

void AppViewModel::showSettings()
{
    emit settingsRequested();
}

void AppViewModel::notifyContentLanguageChanged()
{
    emit contentLanguageKeyChanged();
}

} // namespace tamro
