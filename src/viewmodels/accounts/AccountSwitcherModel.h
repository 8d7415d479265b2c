#pragma once

// The account switcher's rows and actions: one row per listed account
// (name, handle, kind, photo, selected), the loading and guest-mode flags,
// the sign-out in progress and its failure alert. Every action runs in a
// spawned task that holds the model by QPointer and is never cancelled; the
// popover closes on dismissRequested() after a successful action.

#include "async/Task.h"
#include "models/UserAccount.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tamro {

class AccountService;

class AccountSwitcherModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sidebar's profile button")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isGuestModeEnabled READ isGuestModeEnabled NOTIFY isGuestModeEnabledChanged)
    Q_PROPERTY(bool isSigningOut READ isSigningOut NOTIFY isSigningOutChanged)
    Q_PROPERTY(bool signOutFailurePresented READ signOutFailurePresented NOTIFY signOutFailurePresentedChanged)

public:
    enum Role { NameRole = Qt::UserRole + 1, HandleRole, KindRole, ThumbnailRole, SelectedRole, AccountIdRole };

    // What the switcher asks of the sign-in service.
    struct AuthActions
    {
        std::function<bool()> isGuestModeEnabled;
        std::function<Task<void>()> enterGuestMode;
        std::function<Task<bool>()> signOut;
    };

    AccountSwitcherModel(AccountService &accounts, AuthActions auth, QObject *parent = nullptr);
    // What it was built with; the composition root's test reads it.
    const AuthActions &authActions() const { return m_auth; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool isLoading() const;
    bool isGuestModeEnabled() const;
    bool isSigningOut() const { return m_isSigningOut; }
    bool signOutFailurePresented() const { return m_signOutFailurePresented; }

    // The sign-in service's guest-mode flag changed.
    void notifyGuestModeChanged();

    Q_INVOKABLE void selectAccount(int row);
    Q_INVOKABLE void enterGuestMode();
    Q_INVOKABLE void signOut();
    // Either button of the alert closes it.
    Q_INVOKABLE void closeSignOutFailure();

signals:
    void isLoadingChanged();
    void isGuestModeEnabledChanged();
    void isSigningOutChanged();
    void signOutFailurePresentedChanged();
    void dismissRequested();

private:
    static Task<void> runSwitch(QPointer<AccountSwitcherModel> self, QPointer<AccountService> accounts,
                                UserAccount account);
    static Task<void> runGuestMode(QPointer<AccountSwitcherModel> self, std::function<Task<void>()> enter);
    static Task<void> runSignOut(QPointer<AccountSwitcherModel> self, std::function<Task<bool>()> signOut);
    void reload();
    void setSigningOut(bool value);
    void setSignOutFailurePresented(bool value);

    AccountService &m_accounts;
    AuthActions m_auth;
    QList<UserAccount> m_rows;
    bool m_isSigningOut = false;
    bool m_signOutFailurePresented = false;
};

} // namespace tamro
