/*
 * Lists the accounts of the account service as rows and runs the switch, guest-mode and sign-out
 * actions. The rows are a snapshot, replaced as a whole by reload(), while the selected flag is
 * worked out at each read from the service and the guest mode. Each action is a static coroutine
 * that tests its guarded model pointer after the wait and then asks the popover to close.
 */
#include "viewmodels/accounts/AccountSwitcherModel.h"
#include "platform/localization/FollowLanguage.h"

#include "services/accounts/AccountService.h"

namespace tamro {

AccountSwitcherModel::AccountSwitcherModel(AccountService &accounts, AuthActions auth, QObject *parent)
    : QAbstractListModel(parent)
    , m_accounts(accounts)
    , m_auth(std::move(auth))
    , m_rows(accounts.accounts())
{
    followLanguageInCells(this);
    connect(&accounts, &AccountService::accountsChanged, this, &AccountSwitcherModel::reload);
    connect(&accounts, &AccountService::currentAccountChanged, this, [this] {
        // The accounts themselves are the same, so refreshing the selected flag is enough and the
        // view keeps its rows and scroll position.
        if (!m_rows.isEmpty())
            emit dataChanged(index(0), index(int(m_rows.size()) - 1), {SelectedRole});
    });
    connect(&accounts, &AccountService::isLoadingChanged, this, &AccountSwitcherModel::isLoadingChanged);
}

int AccountSwitcherModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AccountSwitcherModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const UserAccount &account = m_rows.at(index.row());
    switch (role) {
    case NameRole:
        return account.name;
    case HandleRole:
        return account.handle.value_or(QString());
    case KindRole:
        return account.typeLabel();
    case ThumbnailRole:
        return account.thumbnailURL.value_or(QUrl());
    case SelectedRole:
        // In guest mode no row is selected, even if the service still has a current account. The
        // pointer-like result is tested before it is compared.
        return !isGuestModeEnabled() && m_accounts.currentAccount() && *m_accounts.currentAccount() == account;
    case AccountIdRole:
        return account.id;
    default:
        return {};
    }
}

QHash<int, QByteArray> AccountSwitcherModel::roleNames() const
{
    return {{NameRole, "name"},           {HandleRole, "handle"},     {KindRole, "kind"},
            {ThumbnailRole, "thumbnail"}, {SelectedRole, "selected"}, {AccountIdRole, "accountId"}};
}

bool AccountSwitcherModel::isLoading() const
{
    return m_accounts.isLoading();
}

bool AccountSwitcherModel::isGuestModeEnabled() const
{
    // Calling an empty std::function throws, so a missing callback counts as not being in guest
    // mode.
    return m_auth.isGuestModeEnabled && m_auth.isGuestModeEnabled();
}

void AccountSwitcherModel::notifyGuestModeChanged()
{
    emit isGuestModeEnabledChanged();
    // SelectedRole depends on guest mode, so the rows must be read again along with the property.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), {SelectedRole});
}

void AccountSwitcherModel::reload()
{
    beginResetModel();
    m_rows = m_accounts.accounts();
    endResetModel();
}

void AccountSwitcherModel::selectAccount(int row)
{
    // While the service is loading, a click on a row is dropped rather than queued.
    if (row < 0 || row >= m_rows.size() || isLoading())
        return;
    // The account is passed by value: reload() may replace m_rows while the task waits, and a
    // reference into the list would dangle.
    spawn(runSwitch(QPointer<AccountSwitcherModel>(this), QPointer<AccountService>(&m_accounts), m_rows.at(row)));
}

void AccountSwitcherModel::enterGuestMode()
{
    if (m_auth.enterGuestMode)
        spawn(runGuestMode(QPointer<AccountSwitcherModel>(this), m_auth.enterGuestMode));
}

void AccountSwitcherModel::signOut()
{
    // Checked and set before the first wait: two quick clicks, one sign-out.
    if (m_isSigningOut || !m_auth.signOut)
        return;
    setSigningOut(true);
    spawn(runSignOut(QPointer<AccountSwitcherModel>(this), m_auth.signOut));
}

void AccountSwitcherModel::closeSignOutFailure()
{
    setSignOutFailurePresented(false);
}

Task<void> AccountSwitcherModel::runSwitch(QPointer<AccountSwitcherModel> self, QPointer<AccountService> accounts,
                                           UserAccount account)
{
    // The service may be gone by the time the task runs, in which case there is nothing to switch.
    if (!accounts)
        co_return;
    try {
        co_await accounts->switchAccount(std::move(account));
    } catch (...) {
        // The service records the failure; the popover stays open.
        co_return;
    }
    if (self)
        emit self->dismissRequested();
}

Task<void> AccountSwitcherModel::runGuestMode(QPointer<AccountSwitcherModel> self, std::function<Task<void>()> enter)
{
    // If this throws, the exception leaves the task here and dismissRequested() is not emitted.
    co_await enter();
    if (self)
        emit self->dismissRequested();
}

Task<void> AccountSwitcherModel::runSignOut(QPointer<AccountSwitcherModel> self, std::function<Task<bool>()> signOut)
{
    const bool removed = co_await signOut();
    // The model may have been destroyed during the wait; no member may be touched before this
    // test.
    if (!self)
        co_return;
    if (removed)
        emit self->dismissRequested();
    else
        self->setSignOutFailurePresented(true);
    // Cleared last, so a new sign-out is refused until the result of this one has been announced.
    self->setSigningOut(false);
}

void AccountSwitcherModel::setSigningOut(bool value)
{
    if (m_isSigningOut == value)
        return;
    m_isSigningOut = value;
    emit isSigningOutChanged();
}

void AccountSwitcherModel::setSignOutFailurePresented(bool value)
{
    if (m_signOutFailurePresented == value)
        return;
    m_signOutFailurePresented = value;
    emit signOutFailurePresentedChanged();
}

} // namespace tamro
