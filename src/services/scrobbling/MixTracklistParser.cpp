/*
 * Answers a tracklist request from the cache, from a fetch already running for that video, or from
 * a new one. Callers for the same video await one shared task, and a count of live waiters decides
 * whether it still matters. The task parses the fetched data, then completeParse drops the
 * in-flight entry and fills the cache, while the waiters get their answer from the task's own
 * result.
 */
#include "services/scrobbling/MixTracklistParser.h"

#include "services/api/video/YouTubeClientProtocol.h"
#include "services/scrobbling/MixTracklistExtraction.h"
#include "services/scrobbling/ScrobbleLog.h"

namespace tamro {

MixTracklistParser::MixTracklistParser(YouTubeClientProtocol *youTubeClient, QObject *parent)
    : QObject(parent)
    , m_youTubeClient(youTubeClient)
{
}

MixTracklistParser::~MixTracklistParser()
{
    for (const InFlightParse &parse : std::as_const(m_inFlight))
        parse.task.cancel();
}

Task<std::optional<MixTracklist>> MixTracklistParser::parseTracklist(QString videoId)
{
    if (isCancelled())
        co_return std::nullopt;
    if (const auto cached = m_cache.constFind(videoId); cached != m_cache.cend())
        co_return cached->tracklist;

    auto running = m_inFlight.find(videoId);
    if (running == m_inFlight.end()) {
        // The id tells this run from a later one for the same video: if its last waiter cancels
        // and a new caller starts over, the old run finds a different id and leaves the new entry
        // alone.
        const QUuid requestId = QUuid::createUuid();
        QPointer<MixTracklistParser> weak(this);
        TaskHandle<ParseResult> task = spawn([weak, videoId, requestId]() -> Task<ParseResult> {
            if (!weak)
                co_return ParseResult{};
            ParseResult result = co_await weak->performParse(videoId);
            if (weak)
                weak->completeParse(result, videoId, requestId);
            co_return result;
        });
        running = m_inFlight.insert(videoId, InFlightParse{requestId, task, 0});
    }
    ++running->liveWaiters;
    // Copied out because the entry may be erased, and the iterator left dangling, while this
    // coroutine is suspended.
    const QUuid requestId = running->id;
    const TaskHandle<ParseResult> task = running->task;

    // Runs inside cancel(): this waiter stops counting at once, and the last
    // one to go takes the fetch with it.
    QPointer<MixTracklistParser> weak(this);
    CancelCallback onCancel(TaskContext::current(), [weak, videoId, requestId] {
        if (weak)
            weak->cancelWaiter(videoId, requestId);
    });

    std::optional<MixTracklist> answer;
    try {
        const ParseResult result = co_await awaitUnlessCancelled(task);
        answer = result.tracklist;
    } catch (const CancellationError &) {
        co_return std::nullopt;
    }
    if (isCancelled())
        co_return std::nullopt;
    co_return answer;
}

void MixTracklistParser::cancelWaiter(const QString &videoId, const QUuid &requestId)
{
    const auto running = m_inFlight.find(videoId);
    if (running == m_inFlight.end() || running->id != requestId)
        return;
    // With two waiters, the first cancel leaves 1 and the fetch goes on; the second reaches 0 and
    // stops it.
    if (--running->liveWaiters > 0)
        return;
    // The handle is copied since erase destroys the entry's own, and the entry goes first so that
    // a new request can't join a task being cancelled.
    const TaskHandle<ParseResult> task = running->task;
    m_inFlight.erase(running);
    task.cancel();
}

Task<MixTracklistParser::ParseResult> MixTracklistParser::performParse(QString videoId)
{
    std::optional<WatchNextData> data;
    try {
        WatchNextData fetched = co_await m_youTubeClient->getWatchNext(videoId);
        data = std::move(fetched);
    } catch (const std::exception &error) {
        scrobblelog::debug("Tracklist fetch failed for %s: %s", qPrintable(videoId), error.what());
    }
    // No cache entry here, so the next request fetches again.
    if (!data)
        co_return ParseResult{};
    if (auto fromChapters = tracklist::parseFromChapters(data->chapters, videoId))
        co_return ParseResult{fromChapters, CacheEntry{fromChapters}};
    auto fromDescription = tracklist::parseFromDescription(data->descriptionText, data->videoTitle, videoId);
    // Cached even when no tracklist was found: the entry is then present but holds none, which is
    // how callers tell a definite no from a failed fetch.
    co_return ParseResult{fromDescription, CacheEntry{fromDescription}};
}

void MixTracklistParser::completeParse(const ParseResult &result, const QString &videoId, const QUuid &requestId)
{
    const auto running = m_inFlight.find(videoId);
    if (running == m_inFlight.end() || running->id != requestId)
        return; // superseded: its waiters were answered already
    // Read before erase, which invalidates the iterator.
    const bool anyoneWaits = running->liveWaiters > 0;
    m_inFlight.erase(running);
    if (!anyoneWaits)
        return;
    if (result.cacheEntry)
        m_cache.insert(videoId, *result.cacheEntry);
    if (result.tracklist) {
        scrobblelog::info("Mix tracklist parsed from %s: %lld entries", qPrintable(sourceRawValue(result.tracklist->source())),
                          qlonglong(result.tracklist->entries().size()));
        scrobblelog::debug("Mix tracklist for %s", qPrintable(videoId));
    }
}

} // namespace tamro
