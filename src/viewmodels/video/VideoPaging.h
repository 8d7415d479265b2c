#pragma once

// The paging state a video list holds beside its videos: the next page's
// token, the trigger the grid's paging row is keyed on, the failed next page
// with its retry, and the task the row starts (once per trigger). The list
// runs the page itself and tells this part how it ended. A page cancelled by
// something other than the row raises the trigger, so the row still built
// asks again by itself (once, see NextPageTask).

#include "async/Task.h"
#include "models/PageTokens.h"
#include "widgets/NextPageFailure.h"
#include "widgets/NextPageTask.h"

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace tamro {

class YouTubeVideoListModel;
struct YouTubeFeed;

class VideoPaging : public QObject
{
    Q_OBJECT

public:
    // `loadPage` asks for the next page and reports its end through
    // pageArrived() or pageFailed(); it may also end without either.
    // `list` names it in the log.
    VideoPaging(QString list, std::function<Task<void>()> loadPage, QObject *parent);

    const std::optional<QString> &continuation() const { return m_continuation; }
    bool hasContinuation() const { return m_continuation.has_value(); }
    int trigger() const { return m_trigger; }
    NextPageFailure *failure() const { return m_failure; }

    // A new first page (or none): its token, no failure, and a new trigger.
    void startOver(std::optional<QString> continuation);
    // A further page asked with `asked`: its unseen videos appended, its
    // token next unless the page ends the list (PageTokens).
    void pageArrived(YouTubeVideoListModel &videos, const QString &asked, const YouTubeFeed &page);
    // A further page that did not come: a cancellation is counted, anything
    // else is shown with the token kept for Retry.
    void pageFailed(std::exception_ptr failure);

    // The paging row: once per trigger. The row leaving, or made anew as
    // the grid rebuilds its rows, cancels nothing: the page the list still
    // wants goes on and its token is asked once.
    void loadMore();

signals:
    // Only when a token comes or goes, not when one replaces another.
    void continuationChanged();
    void triggerChanged();

private:
    void setContinuation(std::optional<QString> continuation);
    void raiseTrigger();

    std::optional<QString> m_continuation;
    PageTokens m_tokens;
    int m_trigger = 0;
    NextPageTask<int> m_task;
    NextPageFailure *m_failure;
};

} // namespace tamro
