#pragma once

// What the album and playlist actions share: their log lines, which name a
// collection's title and so stay below info unless asked, and the text of a
// failure.

#include "async/DiagnosticsLogger.h"
#include "async/Error.h"

#include <QString>

#include <exception>

namespace tamro::collectionactions {

inline void log(QtMsgType type, const QString &message)
{
    if (type == QtCriticalMsg)
        qCCritical(lcUI, "%s", qUtf8Printable(message));
    else if (type == QtInfoMsg)
        qCInfo(lcUI, "%s", qUtf8Printable(message));
    else
        qCDebug(lcUI, "%s", qUtf8Printable(message));
}

inline QString errorText(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const Error *>(&error))
        return own->userMessage();
    return QString::fromUtf8(error.what());
}

} // namespace tamro::collectionactions
