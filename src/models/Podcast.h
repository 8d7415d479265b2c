#pragma once

#include "models/ModelJson.h"
#include "models/Song.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <variant>

namespace tamro {

// A podcast show. Stored inside the favorites files.
struct PodcastShow
{
    // The show's browse id ("MPSPP…").
    QString id;
    QString title = {};
    // The publisher line.
    std::optional<QString> author = {};
    std::optional<QString> description = {};
    std::optional<QUrl> thumbnailURL = {};
    std::optional<qint64> episodeCount = {};

    QJsonObject toJson() const;
    static PodcastShow fromJson(const JsonValue &value, const JsonPath &at = {});

    friend bool operator==(const PodcastShow &, const PodcastShow &) = default;
};

size_t qHash(const PodcastShow &show, size_t seed = 0);

// One episode with its listening progress.
struct PodcastEpisode
{
    // The episode's video id, also what plays it.
    QString id;
    QString title;
    std::optional<QString> showTitle;
    std::optional<QString> showBrowseId;
    std::optional<QString> description;
    std::optional<QUrl> thumbnailURL;
    // As the service words them.
    std::optional<QString> publishedDate;
    std::optional<QString> duration;
    std::optional<qint64> durationSeconds;
    // The part already heard, 0 to 1.
    double playbackProgress = 0;
    bool isPlayed = false;

    // "m:ss" below an hour, "h:mm:ss" from an hour on; the service's duration
    // text when the seconds are unknown.
    std::optional<QString> formattedDuration() const;
    // The episode as a track for the player and the queue.
    Song playbackSong() const;

    friend bool operator==(const PodcastEpisode &, const PodcastEpisode &) = default;
};

size_t qHash(const PodcastEpisode &episode, size_t seed = 0);

// A card of the podcasts page. Two cards are equal when their ids are, even a
// show and an episode.
class PodcastSectionItem
{
public:
    enum class Kind { show, episode };

    static PodcastSectionItem show(PodcastShow show) { return PodcastSectionItem(std::move(show)); }
    static PodcastSectionItem episode(PodcastEpisode episode) { return PodcastSectionItem(std::move(episode)); }

    Kind kind() const { return Kind(m_payload.index()); }
    const PodcastShow *asShow() const { return std::get_if<PodcastShow>(&m_payload); }
    const PodcastEpisode *asEpisode() const { return std::get_if<PodcastEpisode>(&m_payload); }

    // The payload's own id, without a kind prefix.
    const QString &id() const;

    friend bool operator==(const PodcastSectionItem &a, const PodcastSectionItem &b) { return a.id() == b.id(); }

private:
    explicit PodcastSectionItem(std::variant<PodcastShow, PodcastEpisode> payload) : m_payload(std::move(payload)) {}
    std::variant<PodcastShow, PodcastEpisode> m_payload;
};

size_t qHash(const PodcastSectionItem &item, size_t seed = 0);

// A shelf of the podcasts page.
struct PodcastSection
{
    QString id;
    QString title;
    QList<PodcastSectionItem> items;
};

// A feed's sections as its further pages' rule counts them (PageTokens):
// one with the id, title and items of a section shown before is nothing new.
QStringList sectionKeys(const QList<PodcastSection> &sections);

// A loaded show page.
struct PodcastShowDetail
{
    PodcastShow show;
    // The first page of episodes.
    QList<PodcastEpisode> episodes;
    std::optional<QString> continuationToken;
    // The show is saved in the user's library.
    bool isSubscribed = false;
};

// A further page of a show's episodes.
struct PodcastEpisodesContinuation
{
    QList<PodcastEpisode> episodes;
    // Absent on the last page.
    std::optional<QString> continuationToken;
};

// An episode card of an artist or channel page.
struct ArtistEpisode
{
    // The card's identity; the video id.
    QString id;
    QString videoId;
    QString title;
    std::optional<QString> subtitle;
    std::optional<QString> description;
    std::optional<QUrl> thumbnailURL;
    bool isLive = false;

    friend bool operator==(const ArtistEpisode &, const ArtistEpisode &) = default;
};

size_t qHash(const ArtistEpisode &episode, size_t seed = 0);

} // namespace tamro
