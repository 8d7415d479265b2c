/*
 * Turns the state of the sign-in and account services into one face, and derives the row's texts,
 * identifier and click action from that face. Apart from the switcher flag nothing is cached: each
 * getter reads the services again, so one shared changed() signal is enough to refresh the
 * bindings. The services are held as plain pointers and checked for null before use, and they must
 * outlive the model. activate() closes the loop: it starts a fetch or login, and the services' own
 * signals then bring the next face.
 */
#include "SidebarProfileModel.h"

#include "MainWindowServices.h"
#include "accounts/AccountSwitcherModel.h"
#include "platform/localization/FollowLanguage.h"
#include "services/accounts/AccountService.h"

namespace tamro {

SidebarProfileModel::SidebarProfileModel(Services services, QObject *parent)
    : QObject(parent)
    , m_s(std::move(services))
{
    if (m_s.auth)
        connect(m_s.auth, &AuthServicePort::changed, this, &SidebarProfileModel::changed);
    if (AccountService *accounts = m_s.accounts) {
        // The braced list compiles because the four signals have the same member pointer type; a
        // signal with different parameters needs its own connect.
        for (auto signal : {&AccountService::accountsChanged, &AccountService::currentAccountChanged,
                            &AccountService::isLoadingChanged, &AccountService::lastErrorChanged})
            connect(accounts, signal, this, &SidebarProfileModel::changed);
    }
    followLanguage(this, &SidebarProfileModel::changed);
}

// The order of the checks is the priority. A current account wins over a running fetch, so a
// refresh keeps the profile on screen, and a running fetch wins over an old error. Logged in with
// no account, no fetch and no error gives Retry, as does a missing account service.
SidebarProfileModel::Face SidebarProfileModel::face() const
{
    if (!m_s.auth || !m_s.auth->state().is(AuthState::loggedIn))
        return Face::SignedOut;
    if (m_s.auth->isGuestModeEnabled())
        return Face::Guest;
    const AccountService *accounts = m_s.accounts;
    if (accounts && accounts->currentAccount())
        return Face::Profile;
    if (accounts && accounts->isLoading())
        return Face::Loading;
    if (accounts && accounts->lastError())
        return Face::Error;
    return Face::Retry;
}

QString SidebarProfileModel::name() const
{
    return m_s.accounts && m_s.accounts->currentAccount() ? m_s.accounts->currentAccount()->name : QString();
}

QString SidebarProfileModel::handle() const
{
    if (!m_s.accounts || !m_s.accounts->currentAccount())
        return {};
    return m_s.accounts->currentAccount()->handle.value_or(QString());
}

QUrl SidebarProfileModel::avatarURL() const
{
    if (!m_s.accounts || !m_s.accounts->currentAccount())
        return {};
    const std::optional<QUrl> &url = m_s.accounts->currentAccount()->thumbnailURL;
    // QUrl stores the scheme in lower case, so one comparison is enough. An http address yields an
    // empty URL, the same as having no photo.
    return url && url->scheme() == QLatin1String("https") ? *url : QUrl();
}

bool SidebarProfileModel::showsChevron() const
{
    const bool several = m_s.accounts && m_s.accounts->accounts().size() > 1;
    // A login is enough even with one account, and guest mode during a login counts too, since the
    // login state alone is tested here.
    return several || (m_s.auth && m_s.auth->state().is(AuthState::loggedIn));
}

QString SidebarProfileModel::subtitle() const
{
    switch (face()) {
    case Face::Retry:
        return tr("Loading account…");
    case Face::Guest:
        return tr("Switch back to your account");
    case Face::SignedOut:
        return tr("Sign in for your library");
    default:
        return {};
    }
}

QString SidebarProfileModel::identifier() const
{
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a new face here.
    switch (face()) {
    case Face::Profile:
    case Face::Guest:
        return QStringLiteral("sidebarProfile.profileButton");
    case Face::Loading:
    case Face::Retry:
        return QStringLiteral("sidebarProfile.loading");
    case Face::Error:
        return QStringLiteral("sidebarProfile.error");
    case Face::SignedOut:
        break;
    }
    return QStringLiteral("sidebarProfile.loggedOut");
}

QString SidebarProfileModel::profileLabel() const
{
    // With name "Ana", handle "@ana" and two accounts this gives "Profile: Ana, @ana. Multiple
    // accounts available."
    QString label = QStringLiteral("Profile: ") + name();
    if (!handle().isEmpty())
        label += QStringLiteral(", ") + handle();
    if (m_s.accounts && m_s.accounts->accounts().size() > 1)
        label += QStringLiteral(". Multiple accounts available.");
    return label;
}

QString SidebarProfileModel::accessibilityLabel() const
{
    switch (face()) {
    case Face::Profile:
        return profileLabel();
    case Face::Loading:
        return {};
    case Face::Error:
        return tr("Failed to load accounts");
    case Face::Retry:
        return tr("Loading account");
    case Face::Guest:
        return tr("Guest mode. Switch back to your account.");
    case Face::SignedOut:
        break;
    }
    return tr("Guest mode. Sign in for your library.");
}

QString SidebarProfileModel::accessibilityHint() const
{
    switch (face()) {
    case Face::Profile:
        return tr("Double-tap to switch accounts or guest mode");
    case Face::Error:
        return tr("Double-tap to retry");
    case Face::Retry:
        return tr("Double-tap to retry loading accounts");
    default:
        return {};
    }
}

void SidebarProfileModel::setShowingAccountSwitcher(bool showing)
{
    // Emitting on a real change alone keeps a two-way QML binding from bouncing between its ends.
    if (m_showingAccountSwitcher == showing)
        return;
    m_showingAccountSwitcher = showing;
    emit showingAccountSwitcherChanged();
}

void SidebarProfileModel::activate()
{
    switch (face()) {
    case Face::Profile:
    case Face::Guest:
        setShowingAccountSwitcher(true);
        return;
    case Face::Loading:
        return;
    case Face::Error:
        if (QPointer<AccountService> accounts = m_s.accounts) {
            // The old error is cleared before the new fetch, because face() would otherwise report
            // it again once loading ends.
            accounts->clearError();
            // The task holds a QPointer, which turns null when the service is destroyed, and tests
            // it again before the fetch starts.
            spawn([accounts]() -> Task<void> {
                if (accounts)
                    co_await accounts->fetchAccounts();
            });
        }
        return;
    case Face::Retry:
        if (QPointer<AccountService> accounts = m_s.accounts) {
            spawn([accounts]() -> Task<void> {
                if (accounts)
                    co_await accounts->fetchAccounts();
            });
        }
        return;
    case Face::SignedOut:
        if (m_s.startLogin)
            m_s.startLogin();
        return;
    }
}

} // namespace tamro
