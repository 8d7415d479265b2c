#pragma once

// Where a list that loads more decides whether it has more. Within one load
// of the list (from its first page on), a further page that offers a token
// whose page the list already had ends it, and so does one that adds nothing
// new under the token it was asked with: a service that hands back a token,
// or goes round a cycle, would otherwise be asked for pages without end. A
// page with nothing new under a new token goes on (a first comments page,
// a page of removed rows). The end is logged once per load; a new first
// page starts afresh.

#include <QSet>
#include <QString>

#include <optional>
#include <utility>

namespace tamro {

class PageTokens
{
public:
    // `list` names the list in the log line.
    explicit PageTokens(QString list);

    // A new first page: nothing asked for yet.
    void startOver();

    // Before asking with `token`: false when this load had its page already
    // (which ends the list). A page that failed was not had: Retry may ask.
    bool mayAsk(const QString &token);

    // A token not to be asked for again in this load: its page came, or
    // the list went on without it.
    void spent(const QString &token) { m_asked.insert(token); }

    // A further page asked with `asked` arrived, adding `added` new rows and
    // offering `offered`: the token to keep, none where the list ends.
    std::optional<QString> next(const QString &asked, qsizetype added, std::optional<QString> offered);

    // The list ended by this rule in this load.
    bool ended() const { return m_ended; }

    // The tokens whose pages this load had, for a rollback to put back.
    const QSet<QString> &asked() const { return m_asked; }
    void setAsked(QSet<QString> asked) { m_asked = std::move(asked); }

private:
    void end(const char *why);

    QString m_list;
    QSet<QString> m_asked;
    bool m_ended = false;
};

} // namespace tamro
