#pragma once

// Stand-ins and probes for the shared widgets' Qt Quick tests: an account
// error source on a manual clock, the text-focus state, a list's failed next
// page, and the accessibility actions of an item as assistive technology
// reaches them.

#include "AccountErrorToastController.h"
#include "NextPageFailure.h"
#include "PullToRefreshState.h"
#include "async/Error.h"
#include "TextInputFocusState.h"
#include "WindowDragHandle.h"
#include "async/ManualClock.h"
#include "platform/desktop/DesktopPreferences.h"
#include "services/api/YTMusicError.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCoreApplication>
#include <QObject>

namespace tamro::test {

class FixtureAccountErrors : public AccountErrorSource
{
public:
    std::exception_ptr error;
    bool wasFetch = false;
    int sequence = 0;
    std::exception_ptr lastError() const override { return error; }
    bool lastErrorWasFetch() const override { return wasFetch; }
    int errorSequence() const override { return sequence; }
    void clearError() override
    {
        error = nullptr;
        wasFetch = false;
    }
};

class WidgetsFixture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *toast READ toast CONSTANT)
    Q_PROPERTY(QObject *focusState READ focusState CONSTANT)
public:
    explicit WidgetsFixture(QObject *parent = nullptr)
        : QObject(parent)
        , m_toast(m_errors, m_clock, this)
        , m_focus(this)
    {
        m_focus.startMonitoring();
    }

    QObject *toast() { return &m_toast; }
    QObject *focusState() { return &m_focus; }

    // A list's failed next page, whose Retry is counted.
    Q_INVOKABLE QObject *makeNextPageFailure()
    {
        return new NextPageFailure([this] { ++m_retries; }, this);
    }
    // With a status, the service's answer with that HTTP status; with -1,
    // an answer the app cannot read.
    Q_INVOKABLE void failPage(QObject *failure, const QString &message, int status = 0)
    {
        qobject_cast<NextPageFailure *>(failure)->report(
            status < 0  ? std::make_exception_ptr(YTMusicError::parseError(message))
            : status    ? std::make_exception_ptr(YTMusicError::apiError(message, status))
                        : std::make_exception_ptr(Error(message)));
    }
    Q_INVOKABLE void pageArrived(QObject *failure) { qobject_cast<NextPageFailure *>(failure)->clear(); }
    Q_INVOKABLE int retries() const { return m_retries; }

    Q_INVOKABLE void recordAccountError(const QString &apiMessage, bool fetch)
    {
        m_errors.error = apiMessage.isEmpty()
            ? std::make_exception_ptr(Error(QStringLiteral("failed")))
            : std::make_exception_ptr(YTMusicError::apiError(apiMessage, std::nullopt));
        m_errors.wasFetch = fetch;
        ++m_errors.sequence;
        emit m_errors.errorSequenceChanged();
    }
    Q_INVOKABLE void advanceClock(int milliseconds)
    {
        QCoreApplication::processEvents();
        m_clock.advance(std::chrono::milliseconds(milliseconds));
        QCoreApplication::processEvents();
    }

    // The names of an item's accessibility actions, and running one, through
    // QAccessible as a screen reader would.
    Q_INVOKABLE QStringList accessibleActions(QObject *item) const
    {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
        return iface && iface->actionInterface() ? iface->actionInterface()->actionNames() : QStringList();
    }
    Q_INVOKABLE bool doAccessibleAction(QObject *item, const QString &name)
    {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
        if (!iface || !iface->actionInterface())
            return false;
        iface->actionInterface()->doAction(name);
        return true;
    }

    // The page's refresh ends cancelled (its page moved on meanwhile).
    Q_INVOKABLE void cancelRefreshes(PullToRefreshController *controller)
    {
        controller->setAction([]() -> Task<void> {
            co_await std::suspend_never{};
            throw CancellationError();
        });
    }
    Q_INVOKABLE void setReduceMotion(bool on) { DesktopPreferences::shared().setReduceMotionForTesting(on); }
    Q_INVOKABLE void setDoubleClickSetting(const QString &value)
    {
        WindowDragHandle::setSettingSource([value]() -> std::optional<QString> {
            if (value == u"<none>")
                return std::nullopt;
            return value;
        });
    }

private:
    ManualClock m_clock;
    int m_retries = 0;
    FixtureAccountErrors m_errors;
    AccountErrorToastController m_toast;
    TextInputFocusState m_focus;
};

} // namespace tamro::test
