#pragma once

#include "models/Album.h"
#include "models/Artist.h"

#include <QList>

namespace tamro {

// The user's rating of a song as the service reports and accepts it.
enum class LikeStatus { like, dislike, indifferent };

QString rawValue(LikeStatus status);
template<>
std::optional<LikeStatus> fromRawValue<LikeStatus>(QStringView raw);

// The service's classification of the video behind a track.
enum class MusicVideoType { omv, atv, ugc, officialSourceMusic, podcastEpisode };

QString rawValue(MusicVideoType type);
template<>
std::optional<MusicVideoType> fromRawValue<MusicVideoType>(QStringView raw);

// The opaque tokens that add a song to the library or remove it.
struct FeedbackTokens
{
    std::optional<QString> add;
    std::optional<QString> remove;

    QJsonObject toJson() const;
    static FeedbackTokens fromJson(const JsonValue &value, const JsonPath &at = {});

    friend bool operator==(const FeedbackTokens &, const FeedbackTokens &) = default;
};

size_t qHash(const FeedbackTokens &tokens, size_t seed = 0);

// A track. Two songs are the same song when their video ids match, whatever
// else differs; use hasSameFields() to compare everything.
struct Song
{
    // Identity in lists.
    QString id;
    QString title;
    QList<Artist> artists;
    std::optional<Album> album;
    // Seconds, possibly fractional.
    std::optional<double> duration;
    std::optional<QUrl> thumbnailURL;
    // What the player plays and the per-track operations take.
    QString videoId;
    bool isPlayable = true;
    std::optional<bool> hasVideo;
    std::optional<MusicVideoType> musicVideoType;
    std::optional<LikeStatus> likeStatus;
    std::optional<bool> isInLibrary;
    std::optional<FeedbackTokens> feedbackTokens;
    std::optional<bool> isExplicit;
    // This entry's id within one playlist, needed to remove it from there.
    std::optional<QString> playlistSetVideoId;
    std::optional<QString> audioTrackVideoId;

    // Shown while the real metadata of `videoId` is fetched.
    static Song placeholder(const QString &videoId);

    QString artistsDisplay() const;
    // "m:ss" with unbounded minutes, or "--:--" without a duration.
    QString durationDisplay() const;
    // The video site's wide high-quality still of this song's video.
    std::optional<QUrl> wideHighQualityThumbnailURL() const;

    // Every stored field equal, in declaration order.
    bool hasSameFields(const Song &other) const;

    QJsonObject toJson() const;
    static Song fromJson(const JsonValue &value, const JsonPath &at = {});

    friend bool operator==(const Song &a, const Song &b) { return a.videoId == b.videoId; }
};

size_t qHash(const Song &song, size_t seed = 0);

} // namespace tamro
