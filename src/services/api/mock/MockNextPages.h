#pragma once

// How the UI-test clients' further pages answer, by "MOCK_NEXT_PAGE_FAILURE"
// (read at each call): "true" or "404" fails each with HTTP 404, "500" with
// HTTP 500, "cut" as an answer cut short; "echo" has the last further page
// hand back the token it was asked with, "cycle" the first further page's
// (A -> B -> A). Unset, each list pages to a true end.

#include "services/api/YTMusicError.h"

#include <QString>

#include <functional>
#include <optional>

namespace tamro::mocknextpages {

enum class Shape { served, echo, cycle, cut, serverError, notFound };

inline Shape shape(const std::function<std::optional<QString>(const QString &)> &environment)
{
    const QString value = environment(QStringLiteral("MOCK_NEXT_PAGE_FAILURE")).value_or(QString());
    if (value == QLatin1String("true") || value == QLatin1String("404"))
        return Shape::notFound;
    if (value == QLatin1String("500"))
        return Shape::serverError;
    if (value == QLatin1String("cut"))
        return Shape::cut;
    if (value == QLatin1String("echo"))
        return Shape::echo;
    if (value == QLatin1String("cycle"))
        return Shape::cycle;
    return Shape::served;
}

// A further page that fails as `shape` says.
inline void failAs(Shape shape)
{
    switch (shape) {
    case Shape::notFound:
        throw YTMusicError::apiError(QStringLiteral("HTTP 404"), 404);
    case Shape::serverError:
        throw YTMusicError::apiError(QStringLiteral("HTTP 500"), 500);
    case Shape::cut:
        // As the real clients say an answer cut short.
        throw YTMusicError::parseError(QStringLiteral("Response is not valid JSON"));
    default:
        return;
    }
}

// The token a further page asked with `asked` offers: at the list's last
// page (`offered` none) the asked token again, or the first further one.
inline std::optional<QString> token(Shape shape, const QString &asked, std::optional<QString> offered,
                                    const QString &first)
{
    if (offered)
        return offered;
    if (shape == Shape::echo)
        return asked;
    if (shape == Shape::cycle && asked != first)
        return first;
    return offered;
}

} // namespace tamro::mocknextpages
