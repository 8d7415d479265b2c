#pragma once

// Helpers shared by the account service's files.

#include "async/ScopeExit.h"
#include "services/accounts/AccountService.h"

#include <functional>

namespace tamro {

// What one call of switchAccount() captured.
struct AccountService::SwitchContext
{
    bool guestAtStart = false;
    quint64 identityGeneration = 0;
    UserAccount target;
    std::optional<UserAccount> previous;
    qint64 switchGeneration = 0;
    qint64 dataGeneration = 0;
    bool pendingMutation = false;
    bool sessionSwitchStarted = false;
};

// One account boundary: will-begin on open, did-end exactly once when it
// closes or goes out of scope, whatever path the operation leaves by. The
// did-end captured at open is the one called, so pairs stay balanced even
// when the handlers are replaced meanwhile.
class AccountBoundary
{
public:
    AccountBoundary() = default;
    AccountBoundary(const AccountBoundary &) = delete;
    AccountBoundary &operator=(const AccountBoundary &) = delete;
    ~AccountBoundary() { close(); }

    void open(const std::function<void()> &willBegin, std::function<void()> didEnd)
    {
        if (m_open)
            return;
        m_open = true;
        m_didEnd = std::move(didEnd);
        if (willBegin)
            willBegin();
    }
    void close() noexcept
    {
        if (!m_open)
            return;
        m_open = false;
        const std::function<void()> didEnd = std::exchange(m_didEnd, {});
        if (didEnd) {
            try {
                didEnd();
            } catch (...) {
            }
        }
    }
    bool isOpen() const { return m_open; }

private:
    bool m_open = false;
    std::function<void()> m_didEnd;
};

inline QString accountName(const std::optional<UserAccount> &account)
{
    return account ? account->name : QStringLiteral("none");
}

inline QString brandIdOrPrimary(const std::optional<QString> &brandId)
{
    return brandId.value_or(QStringLiteral("primary"));
}

} // namespace tamro
