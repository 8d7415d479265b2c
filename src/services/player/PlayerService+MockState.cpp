/*
 * Seeds the player with a track, playing state and video availability taken from environment
 * variables, and does so only in UI test mode. Each variable is optional, and one that is unset
 * leaves its part of the state alone.
 */
#include "async/DiagnosticsLogger.h"
#include "platform/diagnostics/UITestConfig.h"
#include "services/player/PlayerService.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace tamro {

namespace {

// The id, title and videoId must all be strings, otherwise the whole track is rejected. Malformed
// optional fields are ignored or defaulted instead.
std::optional<Song> mockTrack(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue id = object.value(u"id");
    const QJsonValue title = object.value(u"title");
    const QJsonValue videoId = object.value(u"videoId");
    if (!id.isString() || !title.isString() || !videoId.isString())
        return std::nullopt;

    Song song;
    song.id = id.toString();
    song.title = title.toString();
    song.videoId = videoId.toString();
    const QJsonValue artistName = object.value(u"artist");
    Artist artist;
    artist.id = QStringLiteral("mock-artist");
    artist.name = artistName.isString() ? artistName.toString() : QStringLiteral("Unknown Artist");
    song.artists = {artist};
    // Only a whole number of seconds counts.
    const QJsonValue duration = object.value(u"duration");
    // 215 is stored, while 215.5 or the string "215" leaves the duration unset.
    if (duration.isDouble() && std::trunc(duration.toDouble()) == duration.toDouble())
        song.duration = duration.toDouble();
    const QJsonValue hasVideo = object.value(u"hasVideo");
    if (hasVideo.isBool())
        song.hasVideo = hasVideo.toBool();
    return song;
}

} // namespace

void PlayerService::loadMockStateIfNeeded()
{
    if (!UITestConfig::isUITestMode())
        return;

    if (qEnvironmentVariableIsSet("MOCK_CURRENT_TRACK")) {
        if (const std::optional<Song> song = mockTrack(qgetenv("MOCK_CURRENT_TRACK"))) {
            setCurrentTrack(song);
            // Availability changes only if the JSON had a boolean hasVideo.
            if (song->hasVideo)
                setCurrentTrackHasVideo(*song->hasVideo);
            qCDebug(lcPlayer, "Loaded mock current track: %s", qUtf8Printable(song->title));
        }
    }
    if (qEnvironmentVariableIsSet("MOCK_IS_PLAYING")) {
        // Only the exact text "true" means playing; "1" or "TRUE" gives paused.
        const bool playing = qEnvironmentVariable("MOCK_IS_PLAYING") == u"true";
        setState(playing ? PlaybackState::Kind::playing : PlaybackState::Kind::paused);
        qCDebug(lcPlayer, "Loaded mock playing state: %d", int(playing));
    }
    // Applied last, so it overrides the track's own hasVideo.
    if (qEnvironmentVariableIsSet("MOCK_HAS_VIDEO")) {
        const bool hasVideo = qEnvironmentVariable("MOCK_HAS_VIDEO") == u"true";
        setCurrentTrackHasVideo(hasVideo);
        qCDebug(lcPlayer, "Loaded mock video availability: %d", int(hasVideo));
    }
}

} // namespace tamro
