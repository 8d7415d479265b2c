/*
 * Turns models into compact text that tests compare as strings, and supplies variable lookups for
 * the mock client. The describe overloads build on one another: a search response renders its
 * items, an item its song, and a song its album and artists. Each overload calls those declared
 * above it, so a new one belongs below the models it uses. An optional field adds its label only
 * when set, which keeps an unset value apart from an empty one.
 */
#pragma once

// Helpers of the UI-test music client's tests: an environment a test can
// change, and one-line renderings of the models that name every field that is
// set, so a table row states a whole value and a failure shows what differs.

#include "services/api/mock/MockUITestYTMusicClient.h"

#include <QHash>
#include <QStringList>

#include <memory>

namespace tamro::test {

// Variables a test sets and unsets; clients read them through environment().
class FakeEnvironment
{
public:
    // Replaces an earlier value. An empty value still counts as set; only unset() makes the
    // variable absent.
    void set(const QString &name, const QString &value) { m_values->insert(name, value); }
    void unset(const QString &name) { m_values->remove(name); }

    MockUITestYTMusicClient::Environment environment() const
    {
        // Copies the shared pointer, not the table, so the lookup sees later set and unset calls
        // and stays valid after this object is gone.
        return [values = m_values](const QString &name) -> std::optional<QString> {
            // Searches instead of using value(), which would give an empty string for a missing
            // name and hide the difference between unset and empty.
            const auto found = values->constFind(name);
            if (found == values->cend())
                return std::nullopt;
            return *found;
        };
    }

private:
    // Shared with every lookup handed out. A copy of this object shares the table too, so a change
    // through one shows in both.
    std::shared_ptr<QHash<QString, QString>> m_values = std::make_shared<QHash<QString, QString>>();
};

// An environment holding just `name` = `value`.
inline MockUITestYTMusicClient::Environment environmentWith(const QString &name, const QString &value)
{
    // The local object ends with the function, but its table lives on in the returned lookup.
    FakeEnvironment fake;
    fake.set(name, value);
    return fake.environment();
}

// For optional booleans, where a set false must show as 0 and not vanish like an unset one.
inline QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// Id "UC1", name "Ann" and subtitle "Band" give: UC1/Ann ~Band.
inline QString describe(const Artist &artist)
{
    QString text = artist.id + QLatin1Char('/') + artist.name;
    if (artist.subtitle)
        text += QStringLiteral(" ~") + *artist.subtitle;
    // The unknown kind stands for "not set" here and leaves no mark.
    if (artist.profileKind != ArtistProfileKind::unknown)
        text += QStringLiteral(" @") + rawValue(artist.profileKind);
    if (artist.thumbnailURL)
        text += QStringLiteral(" thumb=") + artist.thumbnailURL->toString();
    return text;
}

// An empty list still gives "[]".
inline QString describe(const QList<Artist> &artists)
{
    QStringList parts;
    for (const Artist &artist : artists)
        parts << describe(artist);
    return QStringLiteral("[") + parts.join(QStringLiteral(", ")) + QStringLiteral("]");
}

inline QString describe(const Album &album)
{
    QString text = album.id + QStringLiteral(" \"") + album.title + QLatin1Char('"');
    // An unset artist list leaves no trace, while a set but empty one reads " by[]". For songs the
    // list is not optional, so " by" is written in either case.
    if (album.artists)
        text += QStringLiteral(" by") + describe(*album.artists);
    if (album.year)
        text += QStringLiteral(" y=") + *album.year;
    if (album.trackCount)
        text += QStringLiteral(" n=") + QString::number(*album.trackCount);
    if (album.libraryTargetId)
        text += QStringLiteral(" lt=") + *album.libraryTargetId;
    if (album.thumbnailURL)
        text += QStringLiteral(" thumb=") + album.thumbnailURL->toString();
    return text;
}

inline QString describe(const Song &song)
{
    QString text = song.id + QStringLiteral(" \"") + song.title + QStringLiteral("\" v=") + song.videoId
        + QStringLiteral(" by") + describe(song.artists);
    if (song.album)
        text += QStringLiteral(" album(") + describe(*song.album) + QLatin1Char(')');
    if (song.duration)
        text += QStringLiteral(" dur=") + QString::number(*song.duration);
    if (song.hasVideo)
        text += QStringLiteral(" hasVideo=") + flag(*song.hasVideo);
    if (song.musicVideoType)
        text += QStringLiteral(" type=") + rawValue(*song.musicVideoType);
    // Playable is the normal state, so just the exception is marked.
    if (!song.isPlayable)
        text += QStringLiteral(" unplayable");
    if (song.isExplicit)
        text += QStringLiteral(" explicit=") + flag(*song.isExplicit);
    if (song.thumbnailURL)
        text += QStringLiteral(" thumb=") + song.thumbnailURL->toString();
    // Fields no fixture ever sets.
    if (song.likeStatus || song.isInLibrary || song.feedbackTokens || song.playlistSetVideoId || song.audioTrackVideoId)
        text += QStringLiteral(" UNEXPECTED-FIELDS");
    return text;
}

inline QString describe(const Playlist &playlist)
{
    QString text = playlist.id + QStringLiteral(" \"") + playlist.title + QLatin1Char('"');
    if (playlist.description)
        text += QStringLiteral(" d=\"") + *playlist.description + QLatin1Char('"');
    if (playlist.trackCount)
        text += QStringLiteral(" n=") + QString::number(*playlist.trackCount);
    // The author is an Artist rendered in full, hence the brackets that mark where it ends. A
    // show's author, further down, is plain text.
    if (playlist.author)
        text += QStringLiteral(" author(") + describe(*playlist.author) + QLatin1Char(')');
    if (playlist.canDelete)
        text += QStringLiteral(" canDelete");
    if (playlist.thumbnailURL)
        text += QStringLiteral(" thumb=") + playlist.thumbnailURL->toString();
    if (playlist.libraryTargetId)
        text += QStringLiteral(" lt=") + *playlist.libraryTargetId;
    if (playlist.moodCategoryEndpoint)
        text += QStringLiteral(" UNEXPECTED-MOOD");
    return text;
}

inline QString describe(const PodcastShow &show)
{
    QString text = show.id + QStringLiteral(" \"") + show.title + QLatin1Char('"');
    if (show.author)
        text += QStringLiteral(" author=") + *show.author;
    if (show.description)
        text += QStringLiteral(" d=\"") + *show.description + QLatin1Char('"');
    if (show.episodeCount)
        text += QStringLiteral(" n=") + QString::number(*show.episodeCount);
    if (show.thumbnailURL)
        text += QStringLiteral(" thumb=") + show.thumbnailURL->toString();
    return text;
}

inline QString describe(const PodcastEpisode &episode)
{
    QString text = episode.id + QStringLiteral(" \"") + episode.title + QLatin1Char('"');
    if (episode.showTitle)
        text += QStringLiteral(" show=") + *episode.showTitle;
    if (episode.showBrowseId)
        text += QStringLiteral(" showId=") + *episode.showBrowseId;
    if (episode.description)
        text += QStringLiteral(" d=\"") + *episode.description + QLatin1Char('"');
    if (episode.publishedDate)
        text += QStringLiteral(" date=") + *episode.publishedDate;
    // The duration here is ready-made text; the number of seconds is the separate "secs" part. In
    // a song's line "dur" is the number.
    if (episode.duration)
        text += QStringLiteral(" dur=") + *episode.duration;
    if (episode.durationSeconds)
        text += QStringLiteral(" secs=") + QString::number(*episode.durationSeconds);
    if (episode.thumbnailURL)
        text += QStringLiteral(" thumb=") + episode.thumbnailURL->toString();
    // These two are not optional, so each episode line ends with them, even at progress 0 and
    // played 0.
    text += QStringLiteral(" progress=") + QString::number(episode.playbackProgress) + QStringLiteral(" played=")
        + flag(episode.isPlayed);
    return text;
}

inline QString describe(const SearchResultItem &item)
{
    // Indexed by the numeric value of kind(), so the names must follow the enum's order and a new
    // kind needs an entry. Nine kinds share six accessors; the prefix tells apart items that
    // render through the same model.
    static const char *const kinds[] = {"song",    "video",    "album",       "audiobook",     "artist",
                                        "profile", "playlist", "podcastShow", "podcastEpisode"};
    QString text = QLatin1String(kinds[int(item.kind())]) + QLatin1Char(':');
    if (const Song *song = item.asSong())
        return text + describe(*song);
    if (const Album *album = item.asAlbum())
        return text + describe(*album);
    if (const Artist *artist = item.asArtist())
        return text + describe(*artist);
    if (const Playlist *playlist = item.asPlaylist())
        return text + describe(*playlist);
    if (const PodcastShow *show = item.asPodcastShow())
        return text + describe(*show);
    // Reached when none of the five accessors above matched, so the item must hold an episode. A
    // further model type needs its own branch before this line.
    return text + describe(*item.asPodcastEpisode());
}

// One line per item, then "token=<token>" when there is one.
inline QStringList describe(const SearchResponse &response)
{
    QStringList lines;
    for (const SearchResultItem &item : response.items)
        lines << describe(item);
    if (response.continuationToken)
        lines << QStringLiteral("token=") + *response.continuationToken;
    return lines;
}

// The kind prefix of each line, for checking order alone.
inline QStringList kindsOf(const SearchResponse &response)
{
    // Cuts each line at its first colon, so colons in titles do no harm: song:v1 "A: B" gives
    // "song". A token line without a colon is kept whole, so a response with a token has one more
    // entry than it has items.
    QStringList kinds;
    for (const QString &line : describe(response))
        kinds << line.section(QLatin1Char(':'), 0, 0);
    return kinds;
}

inline QString describe(const HomeSection &section)
{
    QStringList items;
    // An item that is not a song gets a placeholder instead of being skipped, so the number and
    // order of the items stay visible.
    for (const HomeSectionItem &item : section.items)
        items << (item.asSong() ? describe(*item.asSong()) : QStringLiteral("NOT-A-SONG"));
    // A chart section "c1" titled "Top" without items reads: c1 "Top" chart {}.
    return section.id + QStringLiteral(" \"") + section.title + QStringLiteral("\"") + (section.isChart ? " chart" : "")
        + QStringLiteral(" {") + items.join(QStringLiteral("; ")) + QLatin1Char('}');
}

} // namespace tamro::test
