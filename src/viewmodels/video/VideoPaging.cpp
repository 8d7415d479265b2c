#include "VideoPaging.h"

#include "YouTubeListModels.h"
#include "models/video/YouTubeFeeds.h"
#include "services/api/YTMusicError.h"

#include <QPointer>

#include <utility>

namespace tamro {

VideoPaging::VideoPaging(std::function<Task<void>()> loadPage, QObject *parent)
    : QObject(parent)
    , m_loadPage(std::move(loadPage))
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
    m_raisedForCancel = false;
    setContinuation(std::move(continuation));
    raiseTrigger();
}

void VideoPaging::pageArrived(YouTubeVideoListModel &videos, const YouTubeFeed &page)
{
    m_outcome = Outcome::arrived;
    m_raisedForCancel = false;
    m_failure->clear();
    videos.appendUnseen(page.videos);
    setContinuation(page.continuation);
    raiseTrigger();
}

void VideoPaging::pageFailed(std::exception_ptr failure)
{
    if (isCancellationError(failure)) {
        m_outcome = Outcome::cancelled;
        return;
    }
    m_outcome = Outcome::failed;
    // The token stays: the grid's end says what failed and asks again on
    // Retry or when it is built anew. The failed request's line is its one
    // line in the log.
    m_failure->report(failure);
}

void VideoPaging::loadMore()
{
    m_task.start(m_trigger, [this](int) { return run(); });
}

void VideoPaging::cancel()
{
    m_task.cancel();
}

Task<void> VideoPaging::run()
{
    const QPointer<VideoPaging> self(this);
    m_outcome = Outcome::none;
    co_await m_loadPage();
    // The row's own cancel (it left, or Retry began anew) settles the key.
    if (!self || isCancelled() || m_outcome == Outcome::arrived || m_outcome == Outcome::failed)
        co_return;
    m_task.release();
    if (m_outcome == Outcome::cancelled && m_continuation && !std::exchange(m_raisedForCancel, true))
        raiseTrigger();
}

} // namespace tamro
