#include "VideoPaging.h"

#include "YouTubeListModels.h"
#include "models/video/YouTubeFeeds.h"
#include "services/api/YTMusicError.h"

#include <utility>

namespace tamro {

VideoPaging::VideoPaging(QString list, std::function<Task<void>()> loadPage, QObject *parent)
    : QObject(parent)
    , m_tokens(std::move(list))
    , m_task(std::move(loadPage),
             [this] {
                 if (m_continuation)
                     raiseTrigger();
             })
    , m_failure(new NextPageFailure(
          [this] {
              // The trigger is unchanged: the task starts anew.
              m_task.cancel();
              loadMore();
          },
          this))
{
}

void VideoPaging::setContinuation(std::optional<QString> continuation)
{
    if (m_continuation == continuation)
        return;
    const bool had = m_continuation.has_value();
    m_continuation = std::move(continuation);
    if (had != m_continuation.has_value())
        emit continuationChanged();
}

void VideoPaging::raiseTrigger()
{
    ++m_trigger;
    emit triggerChanged();
}

void VideoPaging::startOver(std::optional<QString> continuation)
{
    m_failure->clear();
    m_task.startOver();
    m_tokens.startOver();
    setContinuation(std::move(continuation));
    raiseTrigger();
}

void VideoPaging::pageArrived(YouTubeVideoListModel &videos, const QString &asked, const YouTubeFeed &page)
{
    m_task.arrived();
    m_failure->clear();
    const qsizetype added = videos.appendUnseen(page.videos);
    setContinuation(m_tokens.next(asked, added, page.continuation));
    raiseTrigger();
}

void VideoPaging::pageFailed(std::exception_ptr failure)
{
    if (isCancellationError(failure)) {
        m_task.cancelled();
        return;
    }
    m_task.failed();
    // The token stays: the grid's end says what failed and asks again on
    // Retry or when it is built anew. The failed request's line is its one
    // line in the log.
    m_failure->report(failure);
}

void VideoPaging::loadMore()
{
    if (m_failure->isFinal())
        return;
    m_task.start(m_trigger);
}

} // namespace tamro
