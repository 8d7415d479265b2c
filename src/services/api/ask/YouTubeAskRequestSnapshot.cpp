/*
 * Prints a request snapshot as one fixed text without reading its headers or account fields, and
 * restores the stream's settings afterwards.
 */
#include "services/api/ask/YouTubeAskRequestSnapshot.h"

#include <QDebug>

namespace tamro {

QString YouTubeAskRequestSnapshot::description()
{
    return QString::fromLatin1(redactedRequestSnapshotText);
}

QDebug operator<<(QDebug debug, const YouTubeAskRequestSnapshot &)
{
    QDebugStateSaver saver(debug);
    debug.noquote() << redactedRequestSnapshotText;
    return debug;
}

} // namespace tamro
