#pragma once

// What the windows show and ask of the application shell: window state,
// the quit and close decisions and the commands of the application menu.

#include "GeneralSettingsController.h"
#include "MusicSettingsViewModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tamro {

class AppViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application shell")
    Q_PROPERTY(QString mainWindowTitle READ mainWindowTitle CONSTANT)
    Q_PROPERTY(bool uiTestMode READ uiTestMode CONSTANT)
    Q_PROPERTY(int minimumWidth READ minimumWidth CONSTANT)
    Q_PROPERTY(int minimumHeight READ minimumHeight CONSTANT)
    Q_PROPERTY(QString contentLanguageKey READ contentLanguageKey NOTIFY contentLanguageKeyChanged)
    Q_PROPERTY(tamro::MusicSettingsViewModel *musicSettings READ musicSettings CONSTANT)
    Q_PROPERTY(tamro::GeneralSettingsController *generalSettings READ generalSettings CONSTANT)

public:
    // What the shell does for the window; unset actions are skipped.
    struct Actions
    {
        std::function<bool()> mainWindowShouldClose;
        std::function<void()> requestQuit;
        std::function<QString()> contentLanguageKey;
    };

    // The settings panes' view models become children of this object.
    AppViewModel(Actions actions, bool uiTestMode, MusicSettingsViewModel *musicSettings,
                 GeneralSettingsController *generalSettings, QObject *parent = nullptr);

    MusicSettingsViewModel *musicSettings() const { return m_musicSettings; }
    GeneralSettingsController *generalSettings() const { return m_generalSettings; }

    QString mainWindowTitle() const { return QStringLiteral("Tamro"); }
    bool uiTestMode() const { return m_uiTestMode; }
    int minimumWidth() const { return 980; }
    int minimumHeight() const { return 600; }
    // Changes when the in-app language does; the windows rebuild their content.
    QString contentLanguageKey() const;

    // Asked when the user closes the main window: false hides it instead.
    Q_INVOKABLE bool mainWindowShouldClose();
    Q_INVOKABLE void requestQuit();
    Q_INVOKABLE void showSettings();

    void notifyContentLanguageChanged();

signals:
    void settingsRequested();
    void contentLanguageKeyChanged();

private:
    Actions m_actions;
    bool m_uiTestMode;
    MusicSettingsViewModel *m_musicSettings;
    GeneralSettingsController *m_generalSettings;
};

} // namespace tamro
