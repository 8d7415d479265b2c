#pragma once

// Where a list that loads more decides whether it has more. Within one load
// of the list (from its first page on), a further page that offers a token
// whose page the list already had ends it (its own token handed back, a
// cycle), and so does a short run of further pages that add nothing new to
// the list, whatever their tokens: a service that hands back a token, goes
// round a cycle or hands out a new token with every page of rows already
// shown would otherwise be asked for pages without end. One page with
// nothing new goes on (a first comments page holds only a token, a playlist
// page may hold only removed rows). The end is logged once per load; a new
// first page starts afresh.

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace tamro {

class PageTokens
{
public:
    // Further pages in a row with nothing new that end the list.
    static constexpr int emptyRun = 2;

    // `list` names the list in the log line; without a name the rule says
    // nothing (the UI-test clients, which never log, keep it so).
    explicit PageTokens(QString list);

    // A new first page: nothing asked for yet.
    void startOver();

    // Before asking with `token`: false when this load had its page already
    // (which ends the list). A page that failed was not had: Retry may ask.
    bool mayAsk(const QString &token);

    // A token not to be asked for again in this load: its page came, or
    // the list went on without it.
    void spent(const QString &token) { m_asked.insert(token); }

    // For a list whose rows the holder of the rule does not merge itself (a
    // client's feed): the keys of rows shown in this load, and how many of a
    // further page's rows are new to it, counted as the list's merge does.
    void shown(const QStringList &keys);
    qsizetype unseen(const QStringList &keys);

    // A further page asked with `asked` arrived, adding `added` rows new to
    // the list and offering `offered`: the token to keep, none where the
    // list ends.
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
    QSet<QString> m_shown;
    // Further pages in a row that added nothing.
    int m_empty = 0;
    bool m_ended = false;
};

} // namespace tamro
