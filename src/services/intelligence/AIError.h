#pragma once

#include "async/Error.h"

#include <QString>

#include <exception>
#include <optional>

namespace tamro {

// The one error of every on-device model feature; its cases carry the
// wording the user reads.
class AIError : public Error
{
public:
    enum class Kind {
        notAvailable,
        unknown,
        contextWindowExceeded,
        decodingFailure,
        contentBlocked,
        cancelled,
        modelNotReady,
        sessionBusy,
        timedOut,
    };

    explicit AIError(Kind kind);
    static AIError notAvailable(QString reason);
    // `underlying` is the wrapped failure; its localized description is kept.
    static AIError unknown(std::exception_ptr underlying);

    Kind kind() const { return m_kind; }
    // notAvailable only.
    const QString &reason() const { return m_reason; }
    // unknown only.
    const std::exception_ptr &underlying() const { return m_underlying; }

    QString errorDescription() const;
    std::optional<QString> recoverySuggestion() const;
    QString userMessage() const override { return errorDescription(); }

    friend bool operator==(const AIError &a, const AIError &b)
    {
        return a.m_kind == b.m_kind && a.m_reason == b.m_reason && a.m_underlyingDescription == b.m_underlyingDescription;
    }

private:
    Kind m_kind;
    QString m_reason;
    std::exception_ptr m_underlying;
    QString m_underlyingDescription;
};

QString rawValue(AIError::Kind kind);

// The localized description of any thrown error, as a user may read it.
QString localizedErrorDescription(const std::exception_ptr &error);

// Maps whatever a generation threw to an AIError, logs it, and composes the
// one line a user reads. Stateless.
class AIErrorHandler
{
public:
    AIErrorHandler() = delete;

    static AIError handle(const std::exception_ptr &error);
    static QString userMessage(const AIError &error);
    // None for a cancellation; logs the error with its context.
    static std::optional<QString> handleAndMessage(const std::exception_ptr &error, const QString &context);
};

} // namespace tamro
