/*
 * Builds the command value and gives it two textual forms, both the same fixed text, so the
 * continuation and tracking parameters stay out of them.
 */
#include <quorvel/YouTubeAskOpaqueCommand.h>

#include <QtCore/QDebug>

namespace quorvel {

YouTubeAskOpaqueCommand::YouTubeAskOpaqueCommand(QString continuation) : m_continuation(std::move(continuation)) {}

YouTubeAskOpaqueCommand::YouTubeAskOpaqueCommand(QString continuation, QString clickTrackingParams)
    : m_continuation(std::move(continuation)), m_clickTrackingParams(std::move(clickTrackingParams))
{
}

QString YouTubeAskOpaqueCommand::description()
{
    return QString::fromLatin1(redactedCommandText);
}

QDebug operator<<(QDebug debug, const YouTubeAskOpaqueCommand &)
{
    // Puts the caller's quoting and spacing settings back on return.
    QDebugStateSaver saver(debug);
    debug.noquote() << redactedCommandText;
    return debug;
}

} // namespace quorvel
