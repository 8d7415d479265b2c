#pragma once

#include <QtCore/QString>

#include <optional>

QT_BEGIN_NAMESPACE
class QDebug;
QT_END_NAMESPACE

namespace quorvel {

// A token the service hands out for the next request. Its content is never
// rendered: every textual form is the fixed redacted text.
class YouTubeAskOpaqueCommand
{
public:
    explicit YouTubeAskOpaqueCommand(QString continuation);
    YouTubeAskOpaqueCommand(QString continuation, QString clickTrackingParams);

    const QString &continuation() const noexcept { return m_continuation; }
    const std::optional<QString> &clickTrackingParams() const noexcept { return m_clickTrackingParams; }

    static QString description();

    // An absent clickTrackingParams differs from an empty one.
    friend bool operator==(const YouTubeAskOpaqueCommand &a, const YouTubeAskOpaqueCommand &b)
    {
        return a.m_continuation == b.m_continuation && a.m_clickTrackingParams == b.m_clickTrackingParams;
    }

private:
    QString m_continuation;
    std::optional<QString> m_clickTrackingParams;
};

inline constexpr char redactedCommandText[] = "<redacted YouTube Ask command>";

QDebug operator<<(QDebug debug, const YouTubeAskOpaqueCommand &command);

} // namespace quorvel
