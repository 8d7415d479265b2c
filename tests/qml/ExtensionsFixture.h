#pragma once

// The Extensions pane's neighbours for the QML tests: a real registry on a
// temporary folder, the pages of "loaded" extensions, a folder chooser that
// answers what the test set, a presenter that records each alert and answers
// with the button the test chose, a restart counter and a capture of the
// critical log lines.

#include "ExtensionsSettingsController.h"
#include "async/TestSupport.h"
#include "platform/dialogs/DialogPresenter.h"
#include "services/extensions/ExtensionsManager.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

namespace tamro::test {

class ExtensionsFixture : public QObject, public DialogPresenter
{
    Q_OBJECT
    Q_PROPERTY(QStringList alerts MEMBER alerts NOTIFY changed)
    Q_PROPERTY(int answerButton MEMBER answerButton NOTIFY changed)
    Q_PROPERTY(QString nextFolder MEMBER nextFolder NOTIFY changed)
    Q_PROPERTY(int chooserCalls MEMBER chooserCalls NOTIFY changed)
    Q_PROPERTY(int restarts MEMBER restarts NOTIFY changed)
    Q_PROPERTY(QObject *controller READ controller CONSTANT)

public:
    QStringList alerts;
    int answerButton = 1;
    QString nextFolder;
    int chooserCalls = 0;
    int restarts = 0;

    explicit ExtensionsFixture(QObject *parent = nullptr)
        : QObject(parent)
    {
        m_registry = std::make_unique<ExtensionsManager>(m_dir.filePath(QStringLiteral("data/extensions.json")));
        ExtensionsSettingsController::Services services;
        services.registry = m_registry.get();
        services.extensionPage = [this](const QString &id) -> std::optional<WebKitManager::ExtensionPage> {
            if (!m_loaded.contains(id))
                return std::nullopt;
            return WebKitManager::ExtensionPage{id, QUrl(QStringLiteral("file:///options.html")), {}};
        };
        services.chooseFolder = [this]() -> Task<std::optional<QString>> {
            ++chooserCalls;
            emit changed();
            co_return nextFolder.isEmpty() ? std::nullopt : std::optional<QString>(nextFolder);
        };
        services.dialogs = this;
        services.restart = [this] {
            ++restarts;
            emit changed();
        };
        m_controller = new ExtensionsSettingsController(std::move(services), this);
    }

    QObject *controller() const { return m_controller; }

    Task<AlertAnswer> present(Alert alert) override
    {
        alerts << alert.title + QLatin1Char('|') + alert.text;
        emit changed();
        co_return AlertAnswer{answerButton, {}};
    }

    // An extension folder with this manifest name; its path.
    Q_INVOKABLE QString makeSource(const QString &folderName, const QString &name, bool withOptions)
    {
        const QString folder = m_dir.filePath(QStringLiteral("sources/") + folderName);
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/manifest.json"));
        file.open(QIODevice::WriteOnly);
        QJsonObject manifest{{"manifest_version", 3}, {"version", "1.0"}, {"name", name}};
        if (withOptions)
            manifest.insert("options_page", "options.html");
        file.write(QJsonDocument(manifest).toJson());
        return folder;
    }

    // An extension folder holding a link, named to forge a log line and
    // turn text around, that leads outside it: its install is refused.
    Q_INVOKABLE QString makeHostileSource(const QString &folderName)
    {
        const QString folder = makeSource(folderName, QStringLiteral("Hostile"), false);
        const QString outside = m_dir.filePath(QStringLiteral("outside.txt"));
        QFile(outside).open(QIODevice::WriteOnly);
        QFile::link(outside, folder + QStringLiteral("/a\nwarning tamro.App: FORGED LINE\u202e\x1b[2Jb"));
        return folder;
    }

    // The critical messages logged from startCapture() to stopCapture().
    Q_INVOKABLE void startCapture() { m_logs = std::make_unique<LogCapture>(); }
    Q_INVOKABLE QStringList stopCapture()
    {
        QStringList critical;
        if (m_logs)
            for (const LogCapture::Entry &entry : m_logs->entries())
                if (entry.type == QtCriticalMsg)
                    critical << entry.message;
        m_logs.reset();
        return critical;
    }

    // Installs and, when asked, marks it loaded at "this launch".
    Q_INVOKABLE QString install(const QString &folder, bool loaded)
    {
        runSync(m_registry->addExtension(folder), 20000);
        const QString id = m_registry->extensions().last().id;
        if (loaded) {
            m_loaded.insert(id);
            static_cast<ExtensionsSettingsController *>(m_controller)->notifyExtensionPagesChanged();
        }
        return id;
    }

    Q_INVOKABLE void reset()
    {
        const QList<ManagedExtension> installed = m_registry->extensions();
        for (const ManagedExtension &extension : installed)
            m_registry->removeExtension(extension.id);
        m_loaded.clear();
        alerts.clear();
        answerButton = 1;
        nextFolder.clear();
        chooserCalls = 0;
        restarts = 0;
        emit changed();
    }

    // Every later save fails: a folder stands where the list file goes.
    Q_INVOKABLE void breakSaving()
    {
        const QString list = m_dir.filePath(QStringLiteral("data/extensions.json"));
        QFile::remove(list);
        QDir().mkpath(list);
    }
    Q_INVOKABLE void mendSaving() { QDir(m_dir.filePath(QStringLiteral("data/extensions.json"))).removeRecursively(); }

signals:
    void changed();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ExtensionsManager> m_registry;
    QSet<QString> m_loaded;
    ExtensionsSettingsController *m_controller = nullptr;
    std::unique_ptr<LogCapture> m_logs;
};

} // namespace tamro::test
