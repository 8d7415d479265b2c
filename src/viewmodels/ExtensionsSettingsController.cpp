/*
 * Shows the installed extensions as list rows and carries out the pane's actions on them through
 * the services given at construction. The registry owns the list: its change signal rebuilds the
 * rows, so toggling and removing do not touch them directly. Adding runs as a coroutine that waits
 * first for a folder, then for the registry. Alerts run as separate tasks whose handles are kept
 * in m_prompts, so the destructor can cancel them.
 */
#include "ExtensionsSettingsController.h"
#include "async/TaskHold.h"
#include "platform/localization/FollowLanguage.h"

#include "async/DiagnosticsLogger.h"
#include "platform/dialogs/DialogPresenter.h"
#include "services/extensions/ExtensionsManager.h"

namespace tamro {

// MARK: Rows

ExtensionRowListModel::ExtensionRowListModel(QObject *parent)
    : QAbstractListModel(parent)
{
    // Status text and remove label are translated inside data(), so the cells have to be read
    // again when the language changes.
    followLanguageInCells(this);
}

int ExtensionRowListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ExtensionRowListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case IdRole:
        return row.id;
    case NameRole:
        return row.name;
    case IsEnabledRole:
        return row.isEnabled;
    case StatusTextRole:
        return row.isEnabled ? tr("Enabled") : tr("Disabled");
    case HasOptionsRole:
        return row.hasOptions;
    case RemoveLabelRole:
        return tr("Remove %1").arg(row.name);
    default:
        return {};
    }
}

QHash<int, QByteArray> ExtensionRowListModel::roleNames() const
{
    return {{IdRole, "extensionId"},       {NameRole, "name"},
            {IsEnabledRole, "isEnabled"},  {StatusTextRole, "statusText"},
            {HasOptionsRole, "hasOptions"}, {RemoveLabelRole, "removeLabel"}};
}

void ExtensionRowListModel::setRows(QList<Row> rows)
{
    // The reset discards what views know of the old rows; the swap must happen between the two
    // calls.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// MARK: Controller

ExtensionsSettingsController::ExtensionsSettingsController(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_rows(new ExtensionRowListModel(this))
{
    // The registry may be null; the pane then has no rows and cannot add. installingChanged is
    // forwarded because canAddExtension() reads isInstalling().
    if (ExtensionsManager *registry = m_services.registry) {
        connect(registry, &ExtensionsManager::extensionsChanged, this, &ExtensionsSettingsController::reloadRows);
        connect(registry, &ExtensionsManager::installingChanged, this,
                &ExtensionsSettingsController::canAddExtensionChanged);
    }
    reloadRows();
}

ExtensionsSettingsController::~ExtensionsSettingsController()
{
    m_adding.cancel();
    for (const TaskHandle<void> &prompt : std::as_const(m_prompts))
        prompt.cancel();
}

bool ExtensionsSettingsController::canAddExtension() const
{
    // m_choosingFolder covers the wait for the folder, before the registry has anything to
    // install; isInstalling() covers the time after.
    return m_services.registry && m_services.chooseFolder && !m_choosingFolder &&
           !m_services.registry->isInstalling();
}

void ExtensionsSettingsController::reloadRows()
{
    QList<ExtensionRowListModel::Row> rows;
    if (m_services.registry) {
        for (const ManagedExtension &extension : m_services.registry->extensions()) {
            // Only an extension loaded at this launch has a page to show.
            const bool hasOptions =
                extension.isEnabled && m_services.extensionPage && m_services.extensionPage(extension.id).has_value();
            rows.append({extension.id, extension.name, extension.isEnabled, hasOptions});
        }
    }
    m_rows->setRows(std::move(rows));
    emit rowsChanged();
}

void ExtensionsSettingsController::addExtension()
{
    if (!canAddExtension())
        return;
    qCInfo(lcExtensions, "presentOpenPanel() called");
    // Set before the task starts, so a second call returns at the check above; runAddExtension()
    // clears it once the folder wait ends.
    m_choosingFolder = true;
    emit canAddExtensionChanged();
    m_adding = spawnHeld(*this, [this] { return runAddExtension(); });
}

Task<void> ExtensionsSettingsController::runAddExtension()
{
    // The controller can be destroyed during either wait, so self is tested after each co_await
    // before a member is touched. The hook is copied so that the wait does not depend on
    // m_services staying alive.
    QPointer<ExtensionsSettingsController> self(this);
    const auto chooseFolder = m_services.chooseFolder;
    const std::optional<QString> folder = co_await chooseFolder();
    if (!self)
        co_return;
    // Cleared before the folder is looked at, so a cancelled choice enables adding again too.
    m_choosingFolder = false;
    emit canAddExtensionChanged();
    if (!folder)
        co_return;
    QPointer<ExtensionsManager> registry = m_services.registry;
    std::optional<ExtensionsManagerError> failure;
    try {
        co_await registry->addExtension(*folder);
    } catch (const ExtensionsManagerError &error) {
        failure = error;
    }
    if (!self)
        co_return;
    if (!failure) {
        promptRestart(tr("The new extension"));
        co_return;
    }
    // The message names the folder's entries: one line, whatever they hold.
    qCCritical(lcExtensions, "Failed to add extension: %s", qUtf8Printable(logSafeText(failure->userMessage())));
    // A list that could not be saved gets the same alert as a failed toggle or removal; other
    // errors get their own title below.
    if (failure->code() == ExtensionsManagerError::saveFailed) {
        reportSaveFailure(failure->userMessage());
        co_return;
    }
    if (DialogPresenter *dialogs = m_services.dialogs) {
        Alert alert;
        alert.title = tr("Could Not Add Extension");
        alert.text = failure->userMessage();
        alert.style = Alert::Style::warning;
        alert.buttons = {tr("OK")};
        m_prompts.append(spawn([dialogs, alert]() -> Task<void> { co_await dialogs->present(alert); }));
    }
}

void ExtensionsSettingsController::toggleExtension(int row)
{
    if (!m_services.registry || row < 0 || row >= m_rows->rowCount())
        return;
    // A copy, not a reference: the registry's change signal can rebuild the rows during the call,
    // and the name is still needed for the prompt.
    const ExtensionRowListModel::Row target = m_rows->rows().at(row);
    QString error;
    if (!m_services.registry->toggleExtension(target.id, &error)) {
        reportSaveFailure(error);
        return;
    }
    promptRestart(QStringLiteral("\"%1\"").arg(target.name));
}

void ExtensionsSettingsController::removeExtension(int row)
{
    if (!m_services.registry || row < 0 || row >= m_rows->rowCount())
        return;
    const ExtensionRowListModel::Row target = m_rows->rows().at(row);
    QString error;
    if (!m_services.registry->removeExtension(target.id, &error)) {
        reportSaveFailure(error);
        return;
    }
    promptRestart(tr("Removing \"%1\"").arg(target.name));
}

void ExtensionsSettingsController::showOptions(int row)
{
    if (row < 0 || row >= m_rows->rowCount() || !m_services.extensionPage)
        return;
    const ExtensionRowListModel::Row target = m_rows->rows().at(row);
    if (!target.isEnabled)
        return;
    std::optional<WebKitManager::ExtensionPage> page = m_services.extensionPage(target.id);
    if (!page)
        return;
    // A page already open is replaced. Its view is deleted later, from the event loop, since QML
    // can hold it until optionsPageChanged.
    if (m_optionsView)
        m_optionsView->deleteLater();
    Clock &clock = m_services.clock ? *m_services.clock : Clock::system();
    m_optionsView = new ExtensionOptionsPage(page->id, page->url, page->configuration, clock, this);
    // Moved only after the constructor above has read the page's fields. The signal comes last,
    // since the properties for page, name and view share it.
    m_optionsPage = std::move(page);
    m_optionsName = target.name;
    emit optionsPageChanged();
}

void ExtensionsSettingsController::closeOptions()
{
    if (!m_optionsPage)
        return;
    // Page, name and view are all cleared before the one signal they share, so no binding sees a
    // half-closed sheet.
    m_optionsPage.reset();
    m_optionsName.clear();
    // The sheet's view lets go of it first.
    if (m_optionsView)
        m_optionsView->deleteLater();
    m_optionsView = nullptr;
    emit optionsPageChanged();
}

void ExtensionsSettingsController::promptRestart(const QString &subject)
{
    DialogPresenter *dialogs = m_services.dialogs;
    if (!dialogs)
        return;
    Alert alert;
    alert.title = tr("Restart Required");
    alert.text = tr("%1 will take effect after restarting Tamro.").arg(subject);
    alert.buttons = {tr("Restart Now"), tr("Later")};
    const auto restart = m_services.restart;
    // Drops the handles of closed alerts, including those the failure alerts added, so the list
    // does not grow with each prompt.
    m_prompts.removeIf([](const TaskHandle<void> &prompt) { return prompt.isFinished(); });
    m_prompts.append(spawn([dialogs, alert, restart]() -> Task<void> {
        const AlertAnswer answer = co_await dialogs->present(alert);
        // Button 0 is the first entry of alert.buttons, Restart Now; reordering the buttons means
        // changing this test.
        if (answer.button == 0 && restart)
            restart();
    }));
}

void ExtensionsSettingsController::reportSaveFailure(const QString &error)
{
    DialogPresenter *dialogs = m_services.dialogs;
    if (!dialogs)
        return;
    Alert alert;
    alert.title = tr("Failed to save extensions list: %1").arg(error);
    alert.style = Alert::Style::warning;
    alert.buttons = {tr("OK")};
    m_prompts.append(spawn([dialogs, alert]() -> Task<void> { co_await dialogs->present(alert); }));
}

} // namespace tamro
