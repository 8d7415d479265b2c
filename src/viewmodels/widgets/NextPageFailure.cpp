/*
 * Keeps the latest failed page load as an exception and works out the text and the retry decision
 * from it on each read. Reporting replaces the stored failure and clearing drops it, each with a
 * signal; a retry only runs the callback and leaves the failure standing until one of those two
 * happens.
 */
#include "NextPageFailure.h"

#include "models/LoadingState.h"
#include "platform/localization/FollowLanguage.h"
#include "services/api/YTMusicError.h"

namespace tamro {

NextPageFailure::NextPageFailure(std::function<void()> retry, QObject *parent)
    : QObject(parent)
    , m_retry(std::move(retry))
{
    followLanguage(this, &NextPageFailure::changed);
}

QString NextPageFailure::message() const
{
    if (!m_failure)
        return QString();
    // An answer the app cannot read comes back the same: beside no Try
    // Again, the line does not ask for another try.
    try {
        // Rethrowing is how the type behind an exception_ptr is reached. Other types and other
        // error cases fall through to the general text.
        std::rethrow_exception(m_failure);
    } catch (const MusicClientErrorInfo &error) {
        if (error.errorCase() == MusicClientErrorInfo::Case::parseError)
            return tr("Unable to load more: the answer could not be read.");
    } catch (...) {
    }
    return LoadingError::from(m_failure).message;
}

bool NextPageFailure::isRetryable() const
{
    return m_failure && LoadingError::from(m_failure).isRetryable;
}

void NextPageFailure::report(std::exception_ptr failure)
{
    if (!failure || isCancellationError(failure))
        return;
    m_failure = std::move(failure);
    emit changed();
}

void NextPageFailure::clear()
{
    if (!m_failure)
        return;
    m_failure = nullptr;
    emit changed();
}

void NextPageFailure::retry()
{
    if (m_retry)
        m_retry();
}

} // namespace tamro
