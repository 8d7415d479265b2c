#pragma once

// Whether a video carries a tracklist of songs: read from its chapters or,
// failing that, from its description. One instance is shared by the
// now-playing tracklist and the scrobbling coordinator, so they share one
// cache and one running fetch per video. Main thread only.

#include "async/Task.h"
#include "services/scrobbling/MixTracklist.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <optional>

namespace tamro {

class YouTubeClientProtocol;

class MixTracklistParser : public QObject
{
    Q_OBJECT

public:
    // A definitive answer: the tracklist, or none when the video has no mix
    // tracklist.
    struct CacheEntry
    {
        std::optional<MixTracklist> tracklist;
        friend bool operator==(const CacheEntry &, const CacheEntry &) = default;
    };

    explicit MixTracklistParser(YouTubeClientProtocol *youTubeClient, QObject *parent = nullptr);
    ~MixTracklistParser() override;

    // The video's tracklist; none when it has none, when the fetch failed or
    // when the calling task is cancelled. Never throws.
    Task<std::optional<MixTracklist>> parseTracklist(QString videoId);

    // Entries never expire: a failed or abandoned parse leaves none.
    const QHash<QString, CacheEntry> &cache() const { return m_cache; }

private:
    struct ParseResult
    {
        std::optional<MixTracklist> tracklist;
        std::optional<CacheEntry> cacheEntry;
    };
    struct InFlightParse
    {
        QUuid id;
        TaskHandle<ParseResult> task;
        int liveWaiters = 0;
    };

    Task<ParseResult> performParse(QString videoId);
    void completeParse(const ParseResult &result, const QString &videoId, const QUuid &requestId);
    void cancelWaiter(const QString &videoId, const QUuid &requestId);

    YouTubeClientProtocol *m_youTubeClient;
    QHash<QString, CacheEntry> m_cache;
    QHash<QString, InFlightParse> m_inFlight;
};

} // namespace tamro
