/*
 * Builds command requests and turns them into text for logs. The factories start from Request::of,
 * which sets the kind, and then move in the payloads that kind uses. debugDescription prints those
 * payloads next to the name from rawValue, so a new kind needs an entry in rawValue and, if it
 * carries data, its own case in debugDescription.
 */
#include "services/intelligence/CommandExecutor.h"

namespace tamro {

using Request = CommandExecutor::Request;

Request Request::playSearch(QString query, QString description)
{
    Request request = of(Kind::playSearch);
    request.query = std::move(query);
    request.description = std::move(description);
    return request;
}

Request Request::queueSearch(QString query, QString description)
{
    Request request = of(Kind::queueSearch);
    request.query = std::move(query);
    request.description = std::move(description);
    return request;
}

Request Request::openSearch(QString query)
{
    Request request = of(Kind::openSearch);
    request.query = std::move(query);
    return request;
}

// Always sets the intent. The executor answers a musicIntent request that lacks one with the empty
// outcome.
Request Request::musicIntent(MusicIntent intent, QString originalQuery)
{
    Request request = of(Kind::musicIntent);
    request.intent = std::move(intent);
    request.originalQuery = std::move(originalQuery);
    return request;
}

QString rawValue(Request::Kind kind)
{
    // Has no default case, so compilers that warn about unhandled enumerators can point out a
    // missing name.
    switch (kind) {
    case Request::Kind::playSearch: return QStringLiteral("playSearch");
    case Request::Kind::queueSearch: return QStringLiteral("queueSearch");
    case Request::Kind::openSearch: return QStringLiteral("openSearch");
    case Request::Kind::musicIntent: return QStringLiteral("musicIntent");
    case Request::Kind::pause: return QStringLiteral("pause");
    case Request::Kind::resume: return QStringLiteral("resume");
    case Request::Kind::skip: return QStringLiteral("skip");
    case Request::Kind::previous: return QStringLiteral("previous");
    case Request::Kind::like: return QStringLiteral("like");
    case Request::Kind::dislike: return QStringLiteral("dislike");
    case Request::Kind::clearQueue: return QStringLiteral("clearQueue");
    case Request::Kind::shuffleQueue: return QStringLiteral("shuffleQueue");
    case Request::Kind::toggleShuffle: return QStringLiteral("toggleShuffle");
    }
    return {};
}

QString Request::debugDescription() const
{
    switch (kind) {
    case Kind::playSearch:
    case Kind::queueSearch:
        return QStringLiteral("%1(query: \"%2\", description: \"%3\")").arg(rawValue(kind), query, description);
    case Kind::openSearch:
        return QStringLiteral("openSearch(query: \"%1\")").arg(query);
    case Kind::musicIntent:
        // One arg() call fills both places, so percent signs inside the JSON are not taken for
        // placeholders. A missing intent prints as nothing.
        return QStringLiteral("musicIntent(%1, originalQuery: \"%2\")")
            .arg(intent ? QString::fromUtf8(intent->generatedContent().toJson()) : QString(), originalQuery);
    default:
        return rawValue(kind);
    }
}

} // namespace tamro
