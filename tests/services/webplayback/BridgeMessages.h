/*
 * Builds the JSON messages that a test posts through the harness. The defaults agree with the
 * starting state of the harness and its fakes: document generation 3, document id 42, native
 * generation 0 and video "abc". A test varies a parameter, or overwrites a key in the returned
 * object, to make one detail disagree.
 */
#pragma once

// Page messages as the page's scripts post them (JSON.stringify output).

#include "async/ManualClock.h"

#include <QJsonObject>
#include <QString>

namespace tamro::testing {

// The page's clock runs a little ahead of the intent's issue time.
inline constexpr double kIntentIssuedAt = ManualClock::defaultWallMilliseconds;
// Ten milliseconds later is enough, because the fake player wants a time strictly after the
// intent's.
inline constexpr double kEventTime = kIntentIssuedAt + 10;
// One minute before the intent, so the observer is older than the intent while its events are
// newer.
inline constexpr double kEpoch = kIntentIssuedAt - 60'000;

inline QJsonObject stateUpdate(const QString &videoId = QStringLiteral("abc"), double progress = 12.5,
                               qint64 mediaGeneration = 1, double epoch = kEpoch)
{
    // One id fills both videoId and mediaVideoId; to make page and medium disagree, overwrite one
    // of the keys afterwards.
    return QJsonObject{
        {"type", "STATE_UPDATE"},
        {"documentGeneration", 3},
        {"nativePlaybackGeneration", 0},
        {"eventIssuedAtMilliseconds", kEventTime},
        {"isPlaying", true},
        {"progress", progress},
        {"duration", 200},
        {"isAd", false},
        {"hasReadyMedia", true},
        {"title", "Song"},
        {"artist", "Artist"},
        {"videoId", videoId},
        {"mediaVideoId", videoId},
        {"mediaGeneration", mediaGeneration},
        {"observerEpoch", epoch},
        {"documentID", 42},
        {"thumbnailUrl", ""},
        {"trackChanged", false},
        {"likeStatus", ""},
        {"hasVideo", false},
    };
}

inline QJsonObject trackEnded(qint64 mediaGeneration = 1, double epoch = kEpoch)
{
    return QJsonObject{
        {"type", "TRACK_ENDED"},
        {"documentGeneration", 3},
        {"nativePlaybackGeneration", 0},
        {"eventIssuedAtMilliseconds", kEventTime},
        {"observerEpoch", epoch},
        {"documentID", 42},
        {"videoId", "abc"},
        {"mediaGeneration", mediaGeneration},
        {"mediaIdentityUncertain", false},
        {"isAd", false},
    };
}

inline QJsonObject trackEndedDeadline(qint64 mediaGeneration = 1)
{
    // Starts from the ordinary message and replaces or adds keys. trackEnded has no mediaVideoId,
    // so here it is added as an empty string, which is not the same as being absent.
    QJsonObject message = trackEnded(mediaGeneration);
    message["type"] = "TRACK_ENDED_IDENTITY_DEADLINE";
    message["videoId"] = "";
    message["mediaVideoId"] = "";
    message["mediaIdentityUncertain"] = true;
    message["identityDisposition"] = "deadlineFallback";
    return message;
}

inline QJsonObject airPlayStatus(bool connected = true)
{
    return QJsonObject{{"type", "AIRPLAY_STATUS"},
                       {"observerEpoch", kEpoch},
                       {"documentID", 42},
                       {"documentGeneration", 3},
                       {"isConnected", connected}};
}

inline QJsonObject remoteCommand(const QString &type = QStringLiteral("REMOTE_NEXT"), double issuedAt = kEventTime)
{
    // The time sits under commandIssuedAtMilliseconds, not the event key. Passing kIntentIssuedAt
    // gives a command that the fake player's time rule refuses.
    return QJsonObject{{"type", type},
                       {"documentGeneration", 3},
                       {"commandIssuedAtMilliseconds", issuedAt},
                       {"observerEpoch", kEpoch},
                       {"documentID", 42}};
}

inline QJsonObject queueInjectionResult()
{
    return QJsonObject{{"type", "QUEUE_INJECTION_RESULT"},
                       {"videoId", "next"},
                       {"attemptGeneration", 2},
                       {"documentID", 42},
                       {"documentGeneration", 3},
                       {"success", true},
                       {"reason", "queue-readback-confirmed"}};
}

inline QJsonObject lyricsLine(qint64 lineIndex = 2, qint64 timeMs = 1234)
{
    // The bucket follows lineIndex, so a test that needs them to differ must overwrite one.
    return QJsonObject{{"type", "LYRICS_LINE"},      {"observerEpoch", kEpoch},
                       {"documentID", 42},           {"documentGeneration", 3},
                       {"nativePlaybackGeneration", 0}, {"lineIndex", lineIndex},
                       {"bucket", lineIndex},        {"timeMs", timeMs},
                       {"isAd", false}};
}

} // namespace tamro::testing
