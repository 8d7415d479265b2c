// The artist kinds of tamro-parse: an artist page and the list pages it opens.

#include "ParseKinds.h"

#include "services/api/parsers/ArtistParser.h"

namespace tamro::tools::artist_kinds {

// Turns a shelf kind into the key used under "moreEndpoints". The switch has no default, so a
// compiler with switch warnings on can point out a newly added enumerator. Until such a value gets
// its own case it falls through to the final return and is written as "relatedArtists".
QString shelfKindName(ArtistShelfKind kind)
{
    switch (kind) {
    case ArtistShelfKind::albums:
        return QStringLiteral("albums");
    case ArtistShelfKind::singles:
        return QStringLiteral("singles");
    case ArtistShelfKind::videos:
        return QStringLiteral("videos");
    case ArtistShelfKind::episodes:
        return QStringLiteral("episodes");
    case ArtistShelfKind::livePerformances:
        return QStringLiteral("livePerformances");
    case ArtistShelfKind::featuredOn:
        return QStringLiteral("featuredOn");
    case ArtistShelfKind::playlistsByArtist:
        return QStringLiteral("playlistsByArtist");
    case ArtistShelfKind::podcasts:
        return QStringLiteral("podcasts");
    case ArtistShelfKind::relatedArtists:
        break;
    }
    return QStringLiteral("relatedArtists");
}

// The four fields in the initialiser are always written. The three below appear only when set, so
// a reader of the JSON must accept an episode without them.
QJsonObject artistEpisodeJson(const ArtistEpisode &episode)
{
    QJsonObject object{{"id", episode.id}, {"videoId", episode.videoId}, {"title", episode.title}, {"isLive", episode.isLive}};
    insertIfPresent(object, QStringLiteral("subtitle"), episode.subtitle);
    insertIfPresent(object, QStringLiteral("description"), episode.description);
    insertIfPresent(object, QStringLiteral("thumbnailURL"), episode.thumbnailURL);
    return object;
}

// Works for any model whose const toJson() gives something a QJsonArray can hold. ArtistEpisode
// lists go through artistEpisodeJson instead. An empty list gives an empty array, not a missing
// key.
template<class T>
QJsonArray artistModelsJson(const QList<T> &values)
{
    return jsonArray(values, [](const T &value) { return value.toJson(); });
}

// The section's content decides the key: the first accessor to return a non-null pointer wins, and
// its list is written under that name. If all three return null, the object holds only "title". A
// non-null pointer to an empty list still writes the key, with an empty array.
QJsonObject artistSectionJson(const ArtistDetailSection &section)
{
    QJsonObject object{{"title", section.title}};
    if (const QList<Album> *albums = section.content.asAlbums())
        object.insert(QStringLiteral("albums"), artistModelsJson(*albums));
    else if (const QList<Playlist> *playlists = section.content.asPlaylists())
        object.insert(QStringLiteral("playlists"), artistModelsJson(*playlists));
    else if (const QList<Artist> *artists = section.content.asArtists())
        object.insert(QStringLiteral("artists"), artistModelsJson(*artists));
    return object;
}

QJsonObject artistDetailJson(const ArtistDetail &detail)
{
    QJsonObject moreEndpoints;
    // Iterators are used instead of a range-based loop because the map's key is needed too: it
    // names the entry. An albums endpoint, for example, ends up as "moreEndpoints": {"albums":
    // {"browseId": ..., "pageType": ...}}, with "params" added only when set.
    for (auto it = detail.moreEndpoints.cbegin(); it != detail.moreEndpoints.cend(); ++it) {
        QJsonObject endpoint{{"browseId", it->browseId}, {"pageType", rawValue(it->pageType)}};
        insertIfPresent(endpoint, QStringLiteral("params"), it->params);
        // Inserting under an existing key replaces its value, so two kinds that shared a name
        // would leave only the later endpoint. The names from shelfKindName must therefore stay
        // distinct.
        moreEndpoints.insert(shelfKindName(it.key()), endpoint);
    }
    // These keys are present on every artist, with empty arrays where there is nothing to list, so
    // output from two pages can be compared key by key.
    QJsonObject object{{"artist", detail.artist.toJson()},
                       {"songs", artistModelsJson(detail.songs)},
                       {"orderedSections", jsonArray(detail.orderedSections, artistSectionJson)},
                       {"albums", artistModelsJson(detail.albums)},
                       {"singles", artistModelsJson(detail.singles)},
                       {"episodes", jsonArray(detail.episodes, artistEpisodeJson)},
                       {"playlistsByArtist", artistModelsJson(detail.playlistsByArtist)},
                       {"relatedArtists", artistModelsJson(detail.relatedArtists)},
                       {"podcasts", artistModelsJson(detail.podcasts)},
                       {"moreEndpoints", moreEndpoints},
                       {"isSubscribed", detail.isSubscribed},
                       {"hasMoreSongs", detail.hasMoreSongs}};
    // From here on an absent value means no key at all, never null. The field's own type selects
    // the insertIfPresent overload.
    insertIfPresent(object, QStringLiteral("description"), detail.description);
    insertIfPresent(object, QStringLiteral("songsSectionTitle"), detail.songsSectionTitle);
    insertIfPresent(object, QStringLiteral("thumbnailURL"), detail.thumbnailURL);
    insertIfPresent(object, QStringLiteral("channelId"), detail.channelId);
    insertIfPresent(object, QStringLiteral("subscriberCount"), detail.subscriberCount);
    insertIfPresent(object, QStringLiteral("subscribedButtonText"), detail.subscribedButtonText);
    insertIfPresent(object, QStringLiteral("unsubscribedButtonText"), detail.unsubscribedButtonText);
    insertIfPresent(object, QStringLiteral("monthlyAudience"), detail.monthlyAudience);
    insertIfPresent(object, QStringLiteral("songsBrowseId"), detail.songsBrowseId);
    insertIfPresent(object, QStringLiteral("songsParams"), detail.songsParams);
    insertIfPresent(object, QStringLiteral("mixPlaylistId"), detail.mixPlaylistId);
    insertIfPresent(object, QStringLiteral("mixVideoId"), detail.mixVideoId);
    return object;
}

// Registered inside the namespace: the build merges the kinds files, so nothing
// here may leak into the others.
TAMRO_PARSE_KINDS(artist)
{
    registerParseKind(
        "artist", "an artist or user-channel page (browse)",
        [](const ParseInput &input) {
            // value(0) yields an empty string when no argument was given, where at(0) would
            // require one to exist.
            return artistDetailJson(ArtistParser::parseArtistDetail(input.root, input.arguments.value(0)));
        },
        {QStringLiteral("artist-id")});
    registerParseKind("artist-songs", "all songs of an artist (browse)", [](const ParseInput &input) {
        return artistModelsJson(ArtistParser::parseArtistSongs(input.root));
    });
    registerParseKind("artist-discography", "an artist's albums or singles page (browse)", [](const ParseInput &input) {
        return artistModelsJson(ArtistParser::parseArtistDiscography(input.root));
    });
    registerParseKind("artist-episodes", "an artist's episodes page (browse)", [](const ParseInput &input) {
        // The result is a bare array, as for the other two list kinds, without a surrounding
        // object.
        return jsonArray(ArtistParser::parseArtistEpisodesGrid(input.root), artistEpisodeJson);
    });
}

} // namespace tamro::tools::artist_kinds
