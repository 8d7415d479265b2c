/*
 * Prints account bindings and bootstraps as fixed texts; the value parameter stays unnamed, so
 * these operators cannot show a field. Suggestion ids hash by their UUID, the same value equality
 * compares.
 */
#include "services/api/ask/YouTubeAskModels.h"

#include <QDebug>
#include <QHashFunctions>

namespace tamro {

QString YouTubeAskAccountBinding::description()
{
    return QString::fromLatin1(redactedAccountBindingText);
}

QDebug operator<<(QDebug debug, const YouTubeAskAccountBinding &)
{
    // Gives the caller's quoting setting back after noquote().
    QDebugStateSaver saver(debug);
    debug.noquote() << redactedAccountBindingText;
    return debug;
}

size_t qHash(const YouTubeAskSuggestion::ID &id, size_t seed) noexcept
{
    return qHash(id.rawValue, seed);
}

QString YouTubeAskBootstrap::description()
{
    return QString::fromLatin1(redactedBootstrapText);
}

QDebug operator<<(QDebug debug, const YouTubeAskBootstrap &)
{
    QDebugStateSaver saver(debug);
    debug.noquote() << redactedBootstrapText;
    return debug;
}

} // namespace tamro
