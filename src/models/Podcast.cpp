/*
 * Converts podcast shows to and from JSON, hashes the podcast models, and derives what the
 * interface and player need from an episode: a duration text and a song. Both JSON directions use
 * the same key names, so what toJson writes for a show is what fromJson looks for. The section
 * code relies on the card id alone, for hashing as well as for the keys that tell whether a
 * section is new.
 */
#include "models/Podcast.h"

#include "models/ModelHash.h"

namespace tamro {

QJsonObject PodcastShow::toJson() const
{
    using namespace modeljson;
    QJsonObject object;
    object.insert(QStringLiteral("id"), id);
    object.insert(QStringLiteral("title"), title);
    insertOptional(object, QStringLiteral("author"), author);
    insertOptional(object, QStringLiteral("description"), description);
    insertOptional(object, QStringLiteral("thumbnailURL"), thumbnailURL);
    insertOptional(object, QStringLiteral("episodeCount"), episodeCount);
    return object;
}

// Reads the keys that toJson writes. A key renamed in only one of the two would make shows already
// stored in the favorites files unreadable or lose their value.
PodcastShow PodcastShow::fromJson(const JsonValue &value, const JsonPath &at)
{
    using namespace modeljson;
    requireObject(value, at);
    PodcastShow show;
    show.id = requiredString(value, "id", at);
    show.title = requiredString(value, "title", at);
    show.author = optionalString(value, "author", at);
    show.description = optionalString(value, "description", at);
    show.thumbnailURL = optionalUrl(value, "thumbnailURL", at);
    show.episodeCount = optionalInteger(value, "episodeCount", at);
    return show;
}

size_t qHash(const PodcastShow &show, size_t seed)
{
    return HashFeeder(seed)
        .add(show.id)
        .add(show.title)
        .add(show.author)
        .add(show.description)
        .add(show.thumbnailURL)
        .add(show.episodeCount)
        .result();
}

// The seconds win over the service's text whenever both are present. 3725 seconds give 3725 % 3600
// = 125, so 2 minutes, and "1:02:05"; 59 seconds give "0:59".
std::optional<QString> PodcastEpisode::formattedDuration() const
{
    if (!durationSeconds)
        return duration;
    const qint64 seconds = *durationSeconds;
    const qint64 minutes = (seconds % 3600) / 60;
    if (seconds < 3600)
        return QString::asprintf("%lld:%02lld", minutes, seconds % 60);
    return QString::asprintf("%lld:%02lld:%02lld", seconds / 3600, minutes, seconds % 60);
}

Song PodcastEpisode::playbackSong() const
{
    Song song;
    song.id = id;
    song.title = title;
    // An episode names no artist, so the show title stands in as one, with an inline id derived
    // from that title. Without a show title the song has no artists.
    if (showTitle) {
        song.artists.append(Artist{Artist::inlineId(*showTitle, QStringLiteral("podcast-show")), *showTitle, std::nullopt,
                                   std::nullopt, ArtistProfileKind::unknown});
    }
    // Only the numeric seconds are carried over; the duration text is not parsed, so an episode
    // with text alone leaves the song's duration untouched.
    if (durationSeconds)
        song.duration = double(*durationSeconds);
    song.thumbnailURL = thumbnailURL;
    song.videoId = id;
    song.isPlayable = true;
    song.musicVideoType = MusicVideoType::podcastEpisode;
    return song;
}

size_t qHash(const PodcastEpisode &episode, size_t seed)
{
    return HashFeeder(seed)
        .add(episode.id)
        .add(episode.title)
        .add(episode.showTitle)
        .add(episode.showBrowseId)
        .add(episode.description)
        .add(episode.thumbnailURL)
        .add(episode.publishedDate)
        .add(episode.duration)
        .add(episode.durationSeconds)
        .add(episode.playbackProgress)
        .add(episode.isPlayed)
        .result();
}

const QString &PodcastSectionItem::id() const
{
    return std::visit([](const auto &payload) -> const QString & { return payload.id; }, m_payload);
}

size_t qHash(const PodcastSectionItem &item, size_t seed)
{
    // Must hash nothing but the id, because equality compares only ids: a show and an episode with
    // the same id are equal and so need the same hash.
    return ::qHash(item.id(), seed);
}

size_t qHash(const ArtistEpisode &episode, size_t seed)
{
    return HashFeeder(seed)
        .add(episode.id)
        .add(episode.videoId)
        .add(episode.title)
        .add(episode.subtitle)
        .add(episode.description)
        .add(episode.thumbnailURL)
        .add(episode.isLive)
        .result();
}

QStringList sectionKeys(const QList<PodcastSection> &sections)
{
    QStringList keys;
    for (const PodcastSection &section : sections) {
        // The item ids count in their order. A section "a" titled "News" with items x and y has
        // the key "a", "News", "x", "y" joined by line breaks; one more item, or another order,
        // makes a different key.
        QStringList parts{section.id, section.title};
        for (const PodcastSectionItem &item : section.items)
            parts.append(item.id());
        keys.append(parts.join(u'\n'));
    }
    return keys;
}

} // namespace tamro
