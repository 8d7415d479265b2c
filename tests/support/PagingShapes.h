#pragma once

// The further pages a paged list's rule table feeds it beside a token that
// comes back: a new token each time with nothing new, a run of nothing new
// after a new row, one page with nothing new that goes on, and one new row
// a page to a true end. Each page is "<its ids>/<the token it offers>" (no
// token: the list's end); `token` names the tokens ("t" gives t2, t3, …
// from `next` on), `shown` ids the list's first page holds.

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace tamro::test {

inline QList<std::pair<QString, QStringList>> newTokenShapes(const QString &token, int next, const QStringList &shown)
{
    const auto at = [&](int step) { return token + QString::number(next + step); };
    const QString first = shown.first();
    QStringList growing;
    for (int page = 1; page <= 10; ++page)
        growing.append(first + QStringLiteral(",n%1/").arg(page) + (page < 10 ? at(page) : QString()));
    return {
        {QStringLiteral("a new token each time with nothing new"), {shown.join(u',') + u'/' + at(0), first + u'/' + at(1)}},
        {QStringLiteral("nothing new twice after a new row"),
         {first + u'/' + at(0), QStringLiteral("new/") + at(1), first + u'/' + at(2), first + QStringLiteral(",new/") + at(3)}},
        {QStringLiteral("one page with nothing new goes on"), {first + u'/' + at(0), QStringLiteral("new/")}},
        {QStringLiteral("one new row each time to its true end"), growing},
    };
}

} // namespace tamro::test
