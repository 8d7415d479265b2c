#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace tamro {

// Base of every error the app throws. userMessage() is what a page or alert
// may show; what() carries the same text for logs (never secrets).
class Error : public std::exception
{
public:
    Error() = default;
    explicit Error(QString message);

    const char *what() const noexcept override;
    virtual QString userMessage() const;

private:
    QString m_message;
    QByteArray m_what;
};

// A task ended because it was cancelled. Never shown to the user.
class CancellationError : public Error
{
public:
    CancellationError();
};

} // namespace tamro
