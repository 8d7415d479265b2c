#pragma once

// How the UI-test clients' further pages answer, by "MOCK_NEXT_PAGE_FAILURE"
// (read at each call): "true" or "404" fails each with HTTP 404, "500" with
// HTTP 500, "cut" as an answer cut short; "echo" has the last further page
// hand back the token it was asked with, "cycle" the first further page's
// (A -> B -> A, a list of one further page given a second to go round);
// "stale" has every further page past the first offer a new token with the
// first one's rows again, without end; "growing" has each further page hold
// one row of its own under a new token, to a true end at the tenth. Unset,
// each list pages to a true end.

#include "services/api/YTMusicError.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>

namespace tamro::mocknextpages {

enum class Shape { served, echo, cycle, stale, growing, cut, serverError, notFound };

// The further pages of a list that pages "growing".
inline constexpr int growingPages = 10;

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
    if (value == QLatin1String("stale"))
        return Shape::stale;
    if (value == QLatin1String("growing"))
        return Shape::growing;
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

// The number of the last further page of a list of `pages` under `shape`.
inline int lastPage(Shape shape, int pages)
{
    switch (shape) {
    case Shape::cycle:
        return std::max(pages, 2);
    case Shape::stale:
        return std::numeric_limits<int>::max();
    case Shape::growing:
        return growingPages;
    default:
        return pages;
    }
}

// Further page `page` of a list of `pages` further pages, page n asked with
// `prefix` and n: which page's rows it holds, whether only the first of
// them, and the token it offers. Nothing past the list's last page.
struct Served
{
    int rows = 0;
    bool firstRowOnly = false;
    std::optional<QString> token;

    // The rows a page holds of those of page `rows`.
    template<class Row>
    QList<Row> kept(QList<Row> all) const
    {
        return firstRowOnly ? all.mid(0, 1) : all;
    }
};

inline std::optional<Served> serve(Shape shape, int page, int pages, const QString &prefix)
{
    const auto tokenOf = [&](int n) { return prefix + QString::number(n); };
    const int last = lastPage(shape, pages);
    if (page < 1 || page > last)
        return std::nullopt;
    Served served;
    served.rows = shape == Shape::stale && page > 1 ? 1 : page;
    served.firstRowOnly = shape == Shape::growing;
    served.token =
        token(shape, tokenOf(page), page < last ? std::optional(tokenOf(page + 1)) : std::nullopt, tokenOf(1));
    return served;
}

} // namespace tamro::mocknextpages
