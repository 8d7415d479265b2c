#include "SettingsFixture.h"

#include "GeneralSettingsController.h"
#include "MusicSettingsViewModel.h"
#include "platform/localization/AppLocalization.h"
#include "platform/settings/JsonSettings.h"
#include "services/settings/SettingsManager.h"

#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QTemporaryDir>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(TamroPlugin)
Q_IMPORT_QML_PLUGIN(Tamro_ViewModelsPlugin)

using namespace tamro;

// Builds real view models over a settings file in a temporary folder and
// test stand-ins for their services, and hands them to the QML tests.
class Setup : public QObject
{
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_defaults = openJsonSettings(m_dir.filePath(QStringLiteral("Tamro.json")));
        m_settings = std::make_unique<SettingsManager>(*m_defaults, SettingsManager::Effects{{}, {}, [] {}});
        m_music = new MusicSettingsViewModel(*m_settings, this);
        GeneralSettingsController::BuildInfo build{QStringLiteral("1.4.0"), QStringLiteral("57"), QUrl()};
        m_general = new GeneralSettingsController(*m_settings, m_fixture.services(), build, this);
        engine->rootContext()->setContextProperty(QStringLiteral("musicSettings"), m_music);
        engine->rootContext()->setContextProperty(QStringLiteral("generalSettings"), m_general);
        engine->rootContext()->setContextProperty(QStringLiteral("fixture"), &m_fixture);
        engine->rootContext()->setContextProperty(QStringLiteral("storedSettings"), this);
        m_engine = engine;
    }

    // What the settings file holds for a key, as another process reads it.
    Q_INVOKABLE QVariant stored(const QString &key) const
    {
        QFile file(m_defaults->fileName());
        QSettings::SettingsMap map;
        if (file.open(QIODevice::ReadOnly))
            readJsonSettings(file, map);
        return map.value(key);
    }

    // Screenshots are kept beside the test's build folder for review.
    Q_INVOKABLE QString artefactPath(const QString &name) const
    {
        return QDir::current().absoluteFilePath(name);
    }

    // Switches the in-app language as the shell does: translator, then retranslation.
    Q_INVOKABLE void setInAppLanguage(const QString &code)
    {
        AppLocalization::shared().setOverrideLanguageCode(code.isEmpty() ? std::nullopt : std::optional(code));
        m_engine->retranslate();
    }

    Q_INVOKABLE void notifyAccountChanged() { m_general->notifyAccountChanged(); }

private:
    QQmlEngine *m_engine = nullptr;
    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_defaults;
    std::unique_ptr<SettingsManager> m_settings;
    SettingsFixture m_fixture;
    MusicSettingsViewModel *m_music = nullptr;
    GeneralSettingsController *m_general = nullptr;
};

QUICK_TEST_MAIN_WITH_SETUP(tst_qml, Setup)

#include "tst_qml.moc"
