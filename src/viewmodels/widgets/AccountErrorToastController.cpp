/*
 * Turns account errors into a message that hides itself after a delay. A sequence change calls
 * show(), which starts waitAndDismiss() as a task; both that task and the close button end in
 * dismiss(). Visibility needs the local flag as well as an error still held by the source.
 */
#include "AccountErrorToastController.h"
#include "platform/localization/FollowLanguage.h"

#include "services/api/YTMusicError.h"

#include <QCoreApplication>

namespace tamro {

AccountErrorToastController::AccountErrorToastController(AccountErrorSource &source, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_source(source)
    , m_clock(clock)
{
    followLanguage(this, &AccountErrorToastController::changed);
    // Only changes count, not the error present when the toast appears.
    connect(&m_source, &AccountErrorSource::errorSequenceChanged, this, [this] {
        if (m_source.lastError())
            show();
    });
}

AccountErrorToastController::~AccountErrorToastController()
{
    m_dismissTask.cancel();
}

bool AccountErrorToastController::isVisible() const
{
    return m_isVisible && m_source.lastError();
}

QString AccountErrorToastController::message() const
{
    const std::exception_ptr error = m_source.lastError();
    return error ? errorMessage(error, m_source.lastErrorWasFetch()) : QString();
}

QString AccountErrorToastController::errorMessage(const std::exception_ptr &error, bool wasFetch)
{
    // Rethrowing is how the type behind an exception_ptr is reached. The error must not be null,
    // which message() checks first.
    try {
        std::rethrow_exception(error);
    } catch (const YTMusicError &clientError) {
        return clientError.userMessage();
    } catch (...) {
    }
    return wasFetch ? tr("Failed to load accounts. Please try again.")
                    : tr("Failed to switch account. Please try again.");
}

void AccountErrorToastController::show()
{
    // Without this the older wait would close the newer toast early: an error 3 s after the first
    // would vanish after 1 s instead of 4 s.
    m_dismissTask.cancel();
    m_isVisible = true;
    emit changed();
    m_dismissTask = spawn(waitAndDismiss());
}

Task<void> AccountErrorToastController::waitAndDismiss()
{
    // Cancelled before it started (a newer error, or the controller went away).
    if (isCancelled())
        co_return;
    try {
        Task<void> sleep = m_clock.sleep(autoDismissDelay);
        co_await sleep;
    } catch (const CancellationError &) {
        co_return;
    }
    if (isCancelled())
        co_return;
    dismiss();
}

void AccountErrorToastController::dismiss()
{
    // The flag falls before clearError(), so a slot run by that call already sees the toast as
    // hidden.
    m_isVisible = false;
    m_source.clearError();
    m_dismissTask.cancel();
    m_dismissTask = {};
    emit changed();
}

} // namespace tamro
