#pragma once

// What the video feed model tests share: a scripted client, a test clock,
// videos and feeds made from short ids, and running the event loop until
// the tasks it resumes have settled.

#include "async/ManualClock.h"
#include "async/Task.h"
#include "models/video/YouTubeFeeds.h"
#include "support/ScriptedVideoClient.h"

#include <QCoreApplication>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace tamro::test {

// Runs posted resumptions, starts and deferred deletes until none is left.
inline void settle()
{
    for (int round = 0; round < 200; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        if (detail::resumptionsRun() == detail::resumptionsPosted() && round > 2)
            return;
    }
}

inline YouTubeVideo vid(const QString &id, std::optional<int> watched = std::nullopt)
{
    YouTubeVideo video;
    video.videoId = id;
    video.title = QStringLiteral("Video ") + id;
    video.watchedPercent = watched;
    video.thumbnailURL = QUrl(QStringLiteral("https://i.example.com/%1.jpg").arg(id));
    return video;
}

inline QList<YouTubeVideo> vids(const QString &prefix, int count)
{
    QList<YouTubeVideo> all;
    for (int i = 1; i <= count; ++i)
        all.append(vid(prefix + QString::number(i)));
    return all;
}

// An empty continuation leaves the feed without one. (An optional taken by
// value and moved in read as maybe uninitialized to GCC 12 at -O2.)
inline YouTubeFeed feedOf(QList<YouTubeVideo> videos, const QString &continuation = QString())
{
    YouTubeFeed feed;
    feed.videos = std::move(videos);
    if (!continuation.isEmpty())
        feed.continuation = continuation;
    return feed;
}

inline QStringList idsOf(const QList<YouTubeVideo> &videos)
{
    QStringList ids;
    for (const YouTubeVideo &video : videos)
        ids.append(video.videoId);
    return ids;
}

inline QStringList idsOf(const QList<YouTubeHomeSection> &sections)
{
    QStringList ids;
    for (const YouTubeHomeSection &section : sections)
        ids.append(section.id);
    return ids;
}

// Answers the first held call of that name; false when none is held.
template<class T>
bool answerNext(ScriptedVideoClient &client, const QString &name, T value)
{
    const qsizetype index = client.firstPending(name);
    if (index < 0)
        return false;
    client.answer(index, std::move(value));
    settle();
    return true;
}

inline bool failNext(ScriptedVideoClient &client, const QString &name,
                     const QString &message = QStringLiteral("The service refused"))
{
    const qsizetype index = client.firstPending(name);
    if (index < 0)
        return false;
    client.fail(index, message);
    settle();
    return true;
}

} // namespace tamro::test
