/*
 * Converts songs to JSON and back, and derives their display texts, still-image URL, equality and
 * hash. Enum fields are written as the strings that rawValue gives, so each rawValue and
 * fromRawValue pair must stay inverse. A stored field appears in toJson, fromJson and
 * hasSameFields, and these three have to change together. The hash follows the song's identity,
 * which is its videoId alone.
 */
#include "models/Song.h"

#include "models/ModelHash.h"

#include <QUrlQuery>

#include <cmath>
#include <limits>

namespace tamro {

namespace {
// Host of the video site's still images.
constexpr QLatin1String kVideoStillHost("i.ytimg.com");
} // namespace

QString rawValue(LikeStatus status)
{
    switch (status) {
    case LikeStatus::like:
        return QStringLiteral("LIKE");
    case LikeStatus::dislike:
        return QStringLiteral("DISLIKE");
    // Falls through to the last return; a new enumerator without its own case would be written as
    // "INDIFFERENT".
    case LikeStatus::indifferent:
        break;
    }
    return QStringLiteral("INDIFFERENT");
}

template<>
std::optional<LikeStatus> fromRawValue<LikeStatus>(QStringView raw)
{
    if (raw == u"LIKE")
        return LikeStatus::like;
    if (raw == u"DISLIKE")
        return LikeStatus::dislike;
    if (raw == u"INDIFFERENT")
        return LikeStatus::indifferent;
    // Unknown text gives no status, which is distinct from indifferent: "like" in lower case ends
    // up here, "LIKE" does not.
    return std::nullopt;
}

QString rawValue(MusicVideoType type)
{
    switch (type) {
    case MusicVideoType::omv:
        return QStringLiteral("MUSIC_VIDEO_TYPE_OMV");
    case MusicVideoType::atv:
        return QStringLiteral("MUSIC_VIDEO_TYPE_ATV");
    case MusicVideoType::ugc:
        return QStringLiteral("MUSIC_VIDEO_TYPE_UGC");
    case MusicVideoType::officialSourceMusic:
        return QStringLiteral("MUSIC_VIDEO_TYPE_OFFICIAL_SOURCE_MUSIC");
    // Handled by the return after the switch, so every path yields a string.
    case MusicVideoType::podcastEpisode:
        break;
    }
    return QStringLiteral("MUSIC_VIDEO_TYPE_PODCAST_EPISODE");
}

template<>
std::optional<MusicVideoType> fromRawValue<MusicVideoType>(QStringView raw)
{
    if (raw == u"MUSIC_VIDEO_TYPE_OMV")
        return MusicVideoType::omv;
    if (raw == u"MUSIC_VIDEO_TYPE_ATV")
        return MusicVideoType::atv;
    if (raw == u"MUSIC_VIDEO_TYPE_UGC")
        return MusicVideoType::ugc;
    if (raw == u"MUSIC_VIDEO_TYPE_OFFICIAL_SOURCE_MUSIC")
        return MusicVideoType::officialSourceMusic;
    if (raw == u"MUSIC_VIDEO_TYPE_PODCAST_EPISODE")
        return MusicVideoType::podcastEpisode;
    // A new type needs a branch here as well as a case in rawValue, or its own text would not be
    // recognised when read back.
    return std::nullopt;
}

QJsonObject FeedbackTokens::toJson() const
{
    QJsonObject object;
    modeljson::insertOptional(object, QStringLiteral("add"), add);
    modeljson::insertOptional(object, QStringLiteral("remove"), remove);
    return object;
}

FeedbackTokens FeedbackTokens::fromJson(const JsonValue &value, const JsonPath &at)
{
    using namespace modeljson;
    requireObject(value, at);
    return FeedbackTokens{optionalString(value, "add", at), optionalString(value, "remove", at)};
}

size_t qHash(const FeedbackTokens &tokens, size_t seed)
{
    // Covers the same two members as the defaulted ==, so equal tokens hash equally.
    return HashFeeder(seed).add(tokens.add).add(tokens.remove).result();
}

Song Song::placeholder(const QString &videoId)
{
    Song song;
    // Both ids get the same value. The placeholder therefore already compares equal to the real
    // song with this videoId; telling whether the metadata has arrived takes hasSameFields or a
    // look at the fields.
    song.id = videoId;
    song.title = QStringLiteral("Loading...");
    song.videoId = videoId;
    song.isPlayable = true;
    return song;
}

QString Song::artistsDisplay() const
{
    // The qualifier selects the free function; unqualified, the name would find this member, which
    // takes no argument.
    return tamro::artistsDisplay(artists);
}

QString Song::durationDisplay() const
{
    // Durations that have no whole-second form (not finite, or beyond any
    // sane length) show like a missing one.
    if (!duration || !std::isfinite(*duration) || std::fabs(*duration) >= double(std::numeric_limits<int>::max()))
        return QStringLiteral("--:--");
    // The check above keeps the value inside int's range, outside which this conversion is
    // undefined. The fraction is dropped, not rounded: 225.9 becomes 225 and shows as "3:45".
    // There is no hours part, so 3725 shows as "62:05".
    const int seconds = int(*duration); // toward zero
    return QString::asprintf("%d:%02d", seconds / 60, seconds % 60);
}

std::optional<QUrl> Song::wideHighQualityThumbnailURL() const
{
    // No id, no still: "/vi//" names nothing.
    if (videoId.isEmpty())
        return std::nullopt;
    // videoId goes in as it is, without escaping. StrictMode makes the parser reject malformed
    // text instead of repairing it, and the check below turns that into an absent URL.
    QUrl url(QStringLiteral("https://") + kVideoStillHost + QStringLiteral("/vi/") + videoId + QStringLiteral("/hq720.jpg"),
             QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    QUrlQuery query;
    // The extra item makes this URL differ from the plain still's, so the two count as different
    // wherever whole URLs are compared.
    query.addQueryItem(QStringLiteral("tamro"), QStringLiteral("wide-v2"));
    url.setQuery(query);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

bool Song::hasSameFields(const Song &other) const
{
    // Spelled out because == looks at videoId only. A new field must be added here by hand, or a
    // change to it goes unnoticed. Artists, album and tokens are compared with their own ==.
    return id == other.id && title == other.title && artists == other.artists && album == other.album
        && duration == other.duration && thumbnailURL == other.thumbnailURL && videoId == other.videoId
        && isPlayable == other.isPlayable && hasVideo == other.hasVideo && musicVideoType == other.musicVideoType
        && likeStatus == other.likeStatus && isInLibrary == other.isInLibrary && feedbackTokens == other.feedbackTokens
        && isExplicit == other.isExplicit && playlistSetVideoId == other.playlistSetVideoId
        && audioTrackVideoId == other.audioTrackVideoId;
}

QJsonObject Song::toJson() const
{
    using namespace modeljson;
    QJsonObject object;
    object.insert(QStringLiteral("id"), id);
    object.insert(QStringLiteral("title"), title);
    object.insert(QStringLiteral("artists"), encodeList(artists));
    // An unset album leaves the key out instead of writing a null; the enum and token fields below
    // do the same.
    if (album)
        object.insert(QStringLiteral("album"), album->toJson());
    insertOptional(object, QStringLiteral("duration"), duration);
    insertOptional(object, QStringLiteral("thumbnailURL"), thumbnailURL);
    object.insert(QStringLiteral("videoId"), videoId);
    object.insert(QStringLiteral("isPlayable"), isPlayable);
    insertOptional(object, QStringLiteral("hasVideo"), hasVideo);
    if (musicVideoType)
        object.insert(QStringLiteral("musicVideoType"), rawValue(*musicVideoType));
    if (likeStatus)
        object.insert(QStringLiteral("likeStatus"), rawValue(*likeStatus));
    insertOptional(object, QStringLiteral("isInLibrary"), isInLibrary);
    if (feedbackTokens)
        object.insert(QStringLiteral("feedbackTokens"), feedbackTokens->toJson());
    insertOptional(object, QStringLiteral("isExplicit"), isExplicit);
    insertOptional(object, QStringLiteral("playlistSetVideoId"), playlistSetVideoId);
    insertOptional(object, QStringLiteral("audioTrackVideoId"), audioTrackVideoId);
    return object;
}

Song Song::fromJson(const JsonValue &value, const JsonPath &at)
{
    using namespace modeljson;
    requireObject(value, at);
    Song song;
    song.id = requiredString(value, "id", at);
    song.title = requiredString(value, "title", at);
    song.artists = decodeList<Artist>(requiredArray(value, "artists", at), JsonPath(at, "artists"));
    // Decoded only when present, so a song stored without an album keeps it unset instead of
    // getting an empty one.
    if (const JsonValue album = value["album"]; !isAbsent(album))
        song.album = Album::fromJson(album, JsonPath(at, "album"));
    song.duration = optionalNumber(value, "duration", at);
    song.thumbnailURL = optionalUrl(value, "thumbnailURL", at);
    song.videoId = requiredString(value, "videoId", at);
    // Songs stored before the flag existed are playable.
    song.isPlayable = optionalBool(value, "isPlayable", at).value_or(true);
    song.hasVideo = optionalBool(value, "hasVideo", at);
    song.musicVideoType = optionalRawValue<MusicVideoType>(value, "musicVideoType", at);
    song.likeStatus = optionalRawValue<LikeStatus>(value, "likeStatus", at);
    song.isInLibrary = optionalBool(value, "isInLibrary", at);
    if (const JsonValue tokens = value["feedbackTokens"]; !isAbsent(tokens))
        song.feedbackTokens = FeedbackTokens::fromJson(tokens, JsonPath(at, "feedbackTokens"));
    song.isExplicit = optionalBool(value, "isExplicit", at);
    song.playlistSetVideoId = optionalString(value, "playlistSetVideoId", at);
    song.audioTrackVideoId = optionalString(value, "audioTrackVideoId", at);
    return song;
}

size_t qHash(const Song &song, size_t seed)
{
    // Must use no field beyond videoId: equal songs may differ in everything else, and hashing a
    // title, say, would let a QSet hold the same song twice.
    return ::qHash(song.videoId, seed);
}

} // namespace tamro
