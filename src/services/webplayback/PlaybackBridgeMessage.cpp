/*
 * Turns the untyped JSON fields of a page message into typed optionals, so that callers meet
 * either a usable value or nothing. musicPlaybackOccurrence builds on playbackVideoId, which
 * builds on normalizedVideoId, so an id passes the same trimming and id rule on each path. The
 * functions keep no state and can be called in any order.
 */
#include "services/webplayback/PlaybackBridgeMessage.h"

#include "models/ServiceId.h"
#include "services/webplayback/PlaybackVideoId.h"
#include "services/webplayback/WebPlaybackDocumentGeneration.h"

#include <cmath>

namespace tamro {

std::optional<double> PlaybackBridgeReader::finitePlaybackBridgeDouble(const JsonValue &value)
{
    const auto number = value.number();
    // NaN compares false with everything, so letting it through would defeat later range checks.
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return number;
}

std::optional<bool> PlaybackBridgeReader::boolean(const JsonValue &value)
{
    if (const auto b = value.boolean())
        return b;
    // A 2 or 0.5 matches neither case and reads as absent, not as true.
    if (const auto number = value.number()) {
        if (*number == 0)
            return false;
        if (*number == 1)
            return true;
    }
    return std::nullopt;
}

std::optional<qint64> PlaybackBridgeReader::integer(const JsonValue &value)
{
    if (!value.isNumber())
        return std::nullopt;
    return value.integer();
}

std::optional<QString> PlaybackBridgeReader::string(const JsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<QString> PlaybackBridgeReader::normalizedVideoId(const JsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    // A page's id passes the one id rule or counts as none.
    std::optional<QString> id = normalizedPlaybackVideoId(value.toString());
    // Trimming comes first, so a padded id is tested without its padding.
    if (id && !isServiceId(*id))
        return std::nullopt;
    return id;
}

std::optional<QString> PlaybackBridgeReader::playbackVideoId(const JsonValue &body)
{
    // A key that is present but empty does not fall back: mediaVideoId "" with videoId "abc" gives
    // no id. The observer sends "" while its element has no bound id.
    if (body.contains("mediaVideoId"))
        return normalizedVideoId(body["mediaVideoId"]);
    return normalizedVideoId(body["videoId"]);
}

QString PlaybackBridgeReader::playbackBridgeThumbnailURLString(const JsonValue &value)
{
    if (!value.isString())
        return {};
    const QString trimmed = value.toString().trimmed();
    if (trimmed.isEmpty())
        return {};
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid())
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme != u"https" && scheme != u"http")
        return {};
    if (url.host().isEmpty())
        return {};
    const QString path = url.path();
    // A bare host or a lone slash names no image.
    if (path.isEmpty() || path == u"/")
        return {};
    // The page's own trimmed text is returned, not a form re-encoded by QUrl.
    return trimmed;
}

std::optional<LikeStatus> PlaybackBridgeReader::likeStatus(const JsonValue &value)
{
    const std::string_view text = value.stringView();
    if (!value.isString())
        return std::nullopt;
    // Matching is case-sensitive. The empty string that the observer sends when the bar and player
    // titles differ falls through to absent.
    if (text == "LIKE")
        return LikeStatus::like;
    if (text == "DISLIKE")
        return LikeStatus::dislike;
    if (text == "INDIFFERENT")
        return LikeStatus::indifferent;
    return std::nullopt;
}

std::optional<MusicPlaybackOccurrence> PlaybackBridgeReader::musicPlaybackOccurrence(const JsonValue &body,
                                                                                      quint64 documentGeneration)
{
    const auto media = WebPlaybackDocumentGeneration::decode(body["mediaGeneration"]);
    // The page counts occurrences from 1 and uses 0 for nothing bound yet, so 0 names no
    // occurrence.
    if (!media || *media == 0)
        return std::nullopt;
    MusicPlaybackOccurrence occurrence;
    occurrence.documentGeneration = documentGeneration;
    occurrence.mediaGeneration = *media;
    occurrence.nativeGeneration = WebPlaybackDocumentGeneration::decode(body["nativePlaybackGeneration"]).value_or(0);
    occurrence.videoId = playbackVideoId(body);
    return occurrence;
}

qint64 PlaybackBridgeReader::mediaGenerationOrZero(const JsonValue &body)
{
    const auto media = WebPlaybackDocumentGeneration::decode(body["mediaGeneration"]);
    // The range is tested before the cast: 2^63 fits quint64 but would turn negative as qint64, so
    // it reads as 0.
    if (!media || !std::in_range<qint64>(*media))
        return 0;
    return qint64(*media);
}

} // namespace tamro
