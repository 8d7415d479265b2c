/*
 * The button's title and its action both rest on isGuestMode(), which is worked out afresh on each
 * call, so the one changed signal serves an auth change and a new language alike.
 */
#include "SignInRequiredModel.h"

#include "MainWindowServices.h"
#include "platform/localization/FollowLanguage.h"

#include <QPointer>

namespace tamro {

SignInRequiredModel::SignInRequiredModel(Services services, QObject *parent)
    : QObject(parent)
    , m_s(std::move(services))
{
    followLanguage(this, &SignInRequiredModel::changed);
    if (m_s.auth)
        connect(m_s.auth, &AuthServicePort::changed, this, &SignInRequiredModel::changed);
}

bool SignInRequiredModel::isGuestMode() const
{
    return m_s.auth && m_s.auth->state().is(AuthState::loggedIn) && m_s.auth->isGuestModeEnabled();
}

QString SignInRequiredModel::buttonTitle() const
{
    return isGuestMode() ? tr("Exit Guest Mode") : tr("Sign In");
}

void SignInRequiredModel::activate()
{
    if (!isGuestMode()) {
        if (m_s.startLogin)
            m_s.startLogin();
        return;
    }
    if (!m_s.exitGuestMode)
        return;
    // The account is read when the task runs, as the service has it then.
    spawn([exit = m_s.exitGuestMode, accounts = QPointer<AccountServicePort>(m_s.accounts)]() -> Task<void> {
        // The guarded pointer reads null if the account service is destroyed before this runs; the
        // id then stays empty, as with no current account, and exit is still called.
        std::optional<QString> id;
        if (accounts && accounts->currentAccount())
            id = accounts->currentAccount()->id;
        co_await exit(id);
    });
}

} // namespace tamro
