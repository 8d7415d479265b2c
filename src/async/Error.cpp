/*
 * Converts the message to UTF-8 once, at construction, so what() can return a pointer that stays
 * valid after the call.
 */
#include "async/Error.h"

namespace tamro {

Error::Error(QString message)
    : m_message(std::move(message))
    , m_what(m_message.toUtf8())
{
}

const char *Error::what() const noexcept
{
    return m_what.isEmpty() ? "tamro::Error" : m_what.constData();
}

QString Error::userMessage() const
{
    return m_message;
}

CancellationError::CancellationError()
    : Error(QStringLiteral("Cancelled"))
{
}

} // namespace tamro
