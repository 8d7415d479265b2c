#include "PageTokens.h"

#include "async/DiagnosticsLogger.h"

#include <utility>

namespace tamro {

PageTokens::PageTokens(QString list)
    : m_list(std::move(list))
{
}

void PageTokens::startOver()
{
    m_asked.clear();
    m_shown.clear();
    m_empty = 0;
    m_ended = false;
}

bool PageTokens::mayAsk(const QString &token)
{
    if (m_ended)
        return false;
    if (m_asked.contains(token)) {
        end("a repeated continuation cursor");
        return false;
    }
    return true;
}

void PageTokens::shown(const QStringList &keys)
{
    for (const QString &key : keys)
        m_shown.insert(key);
}

qsizetype PageTokens::unseen(const QStringList &keys)
{
    // Repeats inside one page all count, as the merges keep them.
    qsizetype fresh = 0;
    for (const QString &key : keys)
        fresh += m_shown.contains(key) ? 0 : 1;
    shown(keys);
    return fresh;
}

std::optional<QString> PageTokens::next(const QString &asked, qsizetype added, std::optional<QString> offered)
{
    spent(asked);
    m_empty = added > 0 ? 0 : m_empty + 1;
    if (!offered)
        return std::nullopt;
    if (m_ended)
        return std::nullopt;
    // Nothing new under its own token is a page that stands still; new rows
    // under a token had before are a cursor going round; a run of pages with
    // nothing new under new tokens is a service handing out tokens for ever.
    if (added == 0 && *offered == asked) {
        end("a non-advancing duplicate page");
        return std::nullopt;
    }
    if (m_asked.contains(*offered)) {
        end("a repeated continuation cursor");
        return std::nullopt;
    }
    if (m_empty >= emptyRun) {
        end("further pages in a row that added nothing new");
        return std::nullopt;
    }
    return offered;
}

void PageTokens::end(const char *why)
{
    if (std::exchange(m_ended, true) || m_list.isEmpty())
        return;
    qCCritical(lcAPI, "Stopping %s pagination after %s", qUtf8Printable(m_list), why);
}

} // namespace tamro
