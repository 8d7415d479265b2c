#pragma once

// The Extensions settings pane: the installed extensions as rows, adding one
// from a folder, switching and removing, the options sheet of an extension
// loaded at this launch, and the restart prompt that follows every change
// (extensions load only at launch).

#include "async/Clock.h"
#include "async/Task.h"
#include "platform/web/ExtensionOptionsView.h"
#include "services/webkit/WebKitManager.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace tamro {

class DialogPresenter;
class ExtensionsManager;

// One row per installed extension, in list order.
class ExtensionRowListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by ExtensionsSettingsController")

public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, IsEnabledRole, StatusTextRole, HasOptionsRole, RemoveLabelRole };

    struct Row
    {
        QString id;
        QString name;
        bool isEnabled = false;
        bool hasOptions = false;
    };

    explicit ExtensionRowListModel(QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(QList<Row> rows);
    const QList<Row> &rows() const { return m_rows; }

private:
    QList<Row> m_rows;
};

class ExtensionsSettingsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application shell")
    Q_PROPERTY(tamro::ExtensionRowListModel *rows READ rows CONSTANT)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY rowsChanged)
    Q_PROPERTY(bool canAddExtension READ canAddExtension NOTIFY canAddExtensionChanged)
    Q_PROPERTY(bool isShowingOptions READ isShowingOptions NOTIFY optionsPageChanged)
    Q_PROPERTY(QString optionsExtensionName READ optionsExtensionName NOTIFY optionsPageChanged)
    // What the options sheet's view shows; null while no sheet is open.
    Q_PROPERTY(tamro::ExtensionOptionsPage *optionsView READ optionsView NOTIFY optionsPageChanged)

public:
    struct Services
    {
        ExtensionsManager *registry = nullptr;
        // The options (else popup) page of an extension loaded at this launch.
        std::function<std::optional<WebKitManager::ExtensionPage>(const QString &id)> extensionPage;
        // A folder the user picked; none when cancelled.
        std::function<Task<std::optional<QString>>()> chooseFolder;
        DialogPresenter *dialogs = nullptr;
        // Starts a new instance and quits this one.
        std::function<void()> restart;
        // The options view's delayed reload and load deadline; the system's
        // when unset.
        Clock *clock = nullptr;
    };

    explicit ExtensionsSettingsController(Services services, QObject *parent = nullptr);
    ~ExtensionsSettingsController() override;

    const Services &services() const { return m_services; }
    ExtensionRowListModel *rows() const { return m_rows; }
    bool isEmpty() const { return m_rows->rowCount() == 0; }
    bool canAddExtension() const;
    bool isShowingOptions() const { return m_optionsPage.has_value(); }
    QString optionsExtensionName() const { return m_optionsName; }
    const std::optional<WebKitManager::ExtensionPage> &optionsPage() const { return m_optionsPage; }
    ExtensionOptionsPage *optionsView() const { return m_optionsView; }

    // The extensions loaded at this launch changed (they load after start):
    // which rows offer options is decided again.
    void notifyExtensionPagesChanged() { reloadRows(); }

    Q_INVOKABLE void addExtension();
    Q_INVOKABLE void toggleExtension(int row);
    Q_INVOKABLE void removeExtension(int row);
    Q_INVOKABLE void showOptions(int row);
    Q_INVOKABLE void closeOptions();

signals:
    void rowsChanged();
    void canAddExtensionChanged();
    void optionsPageChanged();

private:
    void reloadRows();
    void promptRestart(const QString &subject);
    void reportSaveFailure(const QString &error);
    Task<void> runAddExtension();

    Services m_services;
    ExtensionRowListModel *m_rows;
    bool m_choosingFolder = false;
    std::optional<WebKitManager::ExtensionPage> m_optionsPage;
    QString m_optionsName;
    QPointer<ExtensionOptionsPage> m_optionsView;
    TaskHandle<void> m_adding;
    QList<TaskHandle<void>> m_prompts;
};

} // namespace tamro
