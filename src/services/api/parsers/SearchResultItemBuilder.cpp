// How one item renderer of a search page becomes one search result. The kind
// comes from the item's own targets, page types, video type and labels, never
// from the category that was searched.

#include "services/api/parsers/SearchResponseParserSupport.h"
#include "models/ServiceId.h"

#include "models/readers/ParsingHelpers.h"
#include "services/api/parsers/ParserSupport.h"

#include <cmath>
#include <limits>

namespace tamro::SearchResponseParser {

using namespace parser_support;

namespace searchitem_detail {

// Case-sensitive, and true at the first prefix that matches. The prefixes must be null-terminated,
// because QStringView finds the length of a bare pointer by scanning for the terminator.
bool startsWithAny(QStringView text, std::initializer_list<const char16_t *> prefixes)
{
    for (const char16_t *prefix : prefixes) {
        if (text.startsWith(QStringView(prefix)))
            return true;
    }
    return false;
}

// Either sign is enough: a page type from the known artist set, or an id that has the shape of an
// artist id. The second covers links that carry no page type.
bool isArtistTarget(const QString &browseId, const std::optional<QString> &pageType)
{
    return (pageType && ParsingHelpers::artistPageTypes().contains(*pageType))
        || isNavigableArtistId(browseId);
}

// Keeps absent targets out of a candidate list, so the list holds just what the renderer offers
// and its order can serve as priority.
void appendIfPresent(QList<JsonValue> &candidates, const JsonValue &value)
{
    if (value.exists())
        candidates.append(value);
}

JsonValue titleRunEndpoint(const JsonValue &renderer)
{
    return unwrapEndpoint(titleRun(renderer)["navigationEndpoint"]);
}

// A missing type and a raw value that fromRawValue can't map both end as nothing, which lets the
// callers move on to their next source.
std::optional<MusicVideoType> watchEndpointVideoType(const JsonValue &watchEndpoint)
{
    const auto raw = textOf(
        watchEndpoint.path("watchEndpointMusicSupportedConfigs", "watchEndpointMusicConfig", "musicVideoType"));
    if (!raw)
        return std::nullopt;
    return fromRawValue<MusicVideoType>(*raw);
}

std::optional<QString> firstPlainName(const QStringList &components)
{
    for (const QString &component : components) {
        if (isPlainTextName(component))
            return component;
    }
    return std::nullopt;
}

// For a name that has no page to link to. The id is built from the name and a namespace instead of
// a browse id; itemArtists and the playlist case pass different namespaces. The profile kind stays
// unknown, as no page type is there to decide it.
Artist inlineArtist(const QString &name, const QString &idNamespace)
{
    Artist artist;
    artist.id = Artist::inlineId(name, idNamespace);
    artist.name = name;
    artist.profileKind = ArtistProfileKind::unknown;
    return artist;
}

// Whole seconds, or nothing for a value no 64-bit integer holds.
std::optional<qint64> truncatedSeconds(double seconds)
{
    // NaN has to go here: both range comparisons below are false for it, so it would reach the
    // cast.
    if (!std::isfinite(seconds))
        return std::nullopt;
    // Drops the fraction toward zero, so 90.9 becomes 90. The range check that follows is needed
    // because converting a double that qint64 can't hold is undefined behaviour; -2^63 itself
    // still fits and passes.
    const double truncated = std::trunc(seconds);
    // 2^63 is the first double past the range.
    if (truncated >= 9223372036854775808.0 || truncated < -9223372036854775808.0)
        return std::nullopt;
    return qint64(truncated);
}

} // namespace searchitem_detail

using namespace searchitem_detail;

JsonValue unwrapEndpoint(const JsonValue &value)
{
    if (!value.isObject())
        return {};
    // The wrapped command wins only if it is an object. Otherwise the value is taken to be the
    // endpoint itself, so callers can pass either form.
    if (const JsonValue inner = value["innertubeCommand"]; inner.isObject())
        return inner;
    return value;
}

JsonValue playEndpoint(const JsonValue &overlay)
{
    return unwrapEndpoint(overlay.path("musicItemThumbnailOverlayRenderer", "content", "musicPlayButtonRenderer",
                                       "playNavigationEndpoint"));
}

JsonValue titleRun(const JsonValue &renderer)
{
    const JsonValue columns = renderer["flexColumns"];
    if (isObjectArray(columns) && columns.size() > 0) {
        const JsonValue runs = columns[0].path("musicResponsiveListItemFlexColumnRenderer", "text", "runs");
        // A run array in the first column settles the matter even when it is empty: the result is
        // then an empty value, and "title" is not consulted. The "title" runs serve only renderers
        // whose first column has no such array.
        if (isObjectArray(runs))
            return runs.size() > 0 ? runs[0] : JsonValue();
    }
    const JsonValue runs = renderer["title"]["runs"];
    if (isObjectArray(runs) && runs.size() > 0)
        return runs[0];
    return {};
}

// The order is a priority list, since parseItemRenderer and playableDestination both take the
// first candidate they can use. The row's own navigation target leads and the play button comes
// last.
QList<JsonValue> responsiveEndpointCandidates(const JsonValue &renderer)
{
    QList<JsonValue> candidates;
    appendIfPresent(candidates, unwrapEndpoint(renderer["navigationEndpoint"]));
    appendIfPresent(candidates, titleRunEndpoint(renderer));
    appendIfPresent(candidates, unwrapEndpoint(renderer["onTap"]));
    appendIfPresent(candidates, playEndpoint(renderer["overlay"]));
    return candidates;
}

// Same priority as for responsive rows, but the play button may sit in "thumbnailOverlay" as well,
// which is tried before "overlay".
QList<JsonValue> directItemEndpointCandidates(const JsonValue &renderer)
{
    QList<JsonValue> candidates;
    appendIfPresent(candidates, unwrapEndpoint(renderer["navigationEndpoint"]));
    appendIfPresent(candidates, titleRunEndpoint(renderer));
    appendIfPresent(candidates, unwrapEndpoint(renderer["onTap"]));
    appendIfPresent(candidates, playEndpoint(renderer["thumbnailOverlay"]));
    appendIfPresent(candidates, playEndpoint(renderer["overlay"]));
    return candidates;
}

// Here "onTap" leads, ahead of "navigationEndpoint" and the title link, so when several targets
// are usable the tap action decides.
QList<JsonValue> multiRowEndpointCandidates(const JsonValue &renderer)
{
    QList<JsonValue> candidates;
    appendIfPresent(candidates, unwrapEndpoint(renderer["onTap"]));
    appendIfPresent(candidates, unwrapEndpoint(renderer["navigationEndpoint"]));
    appendIfPresent(candidates, titleRunEndpoint(renderer));
    appendIfPresent(candidates, playEndpoint(renderer["overlay"]));
    return candidates;
}

// For a card the title link outranks the card's own endpoints; both overlay forms follow as the
// last resort.
QList<JsonValue> cardEndpointCandidates(const JsonValue &renderer)
{
    QList<JsonValue> candidates;
    appendIfPresent(candidates, titleRunEndpoint(renderer));
    appendIfPresent(candidates, unwrapEndpoint(renderer["navigationEndpoint"]));
    appendIfPresent(candidates, unwrapEndpoint(renderer["onTap"]));
    appendIfPresent(candidates, playEndpoint(renderer["thumbnailOverlay"]));
    appendIfPresent(candidates, playEndpoint(renderer["overlay"]));
    return candidates;
}

// What the renderer as a whole yields takes precedence. The candidates' watch endpoints are asked
// in priority order only if that gives nothing.
std::optional<MusicVideoType> firstMusicVideoType(const JsonValue &renderer, const QList<JsonValue> &endpointCandidates)
{
    if (auto type = ParsingHelpers::extractMusicVideoType(renderer))
        return type;
    for (const JsonValue &candidate : endpointCandidates) {
        if (auto type = watchEndpointVideoType(candidate["watchEndpoint"]))
            return type;
    }
    return std::nullopt;
}

std::optional<PlayableDestination> playableDestination(const JsonValue &renderer,
                                                       const QList<JsonValue> &endpointCandidates)
{
    // Computed up front because both ways of finding a video id below may need it.
    const auto fallbackType = firstMusicVideoType(renderer, endpointCandidates);
    // An id in "playlistItemData" beats those in the endpoints. An empty string counts as missing,
    // so the search goes on to the candidates.
    if (auto videoId = textOf(renderer["playlistItemData"]["videoId"]); videoId && !videoId->isEmpty())
        return PlayableDestination{*videoId, fallbackType};
    for (const JsonValue &candidate : endpointCandidates) {
        const JsonValue watchEndpoint = candidate["watchEndpoint"];
        auto videoId = textOf(watchEndpoint["videoId"]);
        if (!videoId || videoId->isEmpty())
            continue;
        // The type stated beside the chosen id is preferred. The fallback may stem from the
        // renderer or from another candidate, so it is used only when this endpoint names no type.
        auto type = watchEndpointVideoType(watchEndpoint);
        return PlayableDestination{*videoId, type ? type : fallbackType};
    }
    return std::nullopt;
}

// Works in three stages, each tried only if the one before found nobody: artists from the flex
// columns, metadata runs that link to an artist page, and finally, if the caller allows it, the
// first plain name as an unlinked artist.
QList<Artist> itemArtists(const JsonValue &renderer, bool allowPlainTextFallback)
{
    if (renderer.contains("flexColumns")) {
        QList<Artist> kept;
        for (Artist &artist : ParsingHelpers::extractArtistsFromFlexColumns(renderer)) {
            // Drops entries that are really kind labels. The id is checked first, so an artist
            // with a navigable id is kept even if the name equals a label.
            if (isNavigableArtistId(artist.id) || !contentKindFromLabel(artist.name))
                kept.append(std::move(artist));
        }
        if (!kept.isEmpty())
            return kept;
    }
    // Reached by renderers without flex columns, and by those whose columns left no artist after
    // the filter.
    QList<Artist> linked;
    for (const JsonValue &run : metadataRuns(renderer)) {
        const auto text = textOf(run["text"]);
        if (!text)
            continue;
        const QString name = text->trimmed();
        if (name.isEmpty())
            continue;
        const JsonValue browseEndpoint = unwrapEndpoint(run["navigationEndpoint"])["browseEndpoint"];
        const auto browseId = textOf(browseEndpoint["browseId"]);
        if (!browseId)
            continue;
        const auto pageType = ParsingHelpers::extractPageType(browseEndpoint);
        // A run may just as well link to an album or another page; without this test its text
        // would be listed as an artist.
        if (!isArtistTarget(*browseId, pageType))
            continue;
        Artist artist;
        artist.id = *browseId;
        artist.name = name;
        artist.profileKind = Artist::profileKindForPageType(pageType);
        linked.append(std::move(artist));
    }
    // makeBrowseItem passes false for albums and audiobooks, so unlinked text never becomes their
    // artist. Songs pass true.
    if (!linked.isEmpty() || !allowPlainTextFallback)
        return linked;
    if (const auto name = firstPlainName(metadataComponents(renderer)))
        return {inlineArtist(*name, QStringLiteral("search-artist"))};
    return {};
}

// Fills the model that belongs to the kind. Kinds that share a model (album and audiobook, artist
// and profile) share a case and differ only in how the result is wrapped at the end.
std::optional<SearchResultItem> makeBrowseItem(BrowseKind kind, const QString &browseId, const QString &title,
                                               const std::optional<QUrl> &thumbnailURL, const JsonValue &renderer)
{
    switch (kind) {
    case BrowseKind::album:
    case BrowseKind::audiobook: {
        Album album;
        album.id = browseId;
        album.title = title;
        // Assigned only when somebody was found, so otherwise the field keeps the default that
        // Album gives it.
        if (QList<Artist> artists = itemArtists(renderer, false); !artists.isEmpty())
            album.artists = std::move(artists);
        album.thumbnailURL = thumbnailURL;
        // The first piece that is a year wins; later ones are ignored.
        for (const QString &component : metadataComponents(renderer)) {
            if (isYear(component)) {
                album.year = component;
                break;
            }
        }
        return kind == BrowseKind::audiobook ? SearchResultItem::audiobook(std::move(album))
                                             : SearchResultItem::album(std::move(album));
    }
    case BrowseKind::artist:
    case BrowseKind::profile: {
        Artist artist;
        artist.id = browseId;
        artist.name = title;
        artist.thumbnailURL = thumbnailURL;
        // Rejoins the pieces with kind labels already removed: the pieces "A" and "B" give "A •
        // B". With no pieces left, the subtitle is not set at all.
        if (const QStringList components = metadataComponents(renderer); !components.isEmpty())
            artist.subtitle = components.join(QStringLiteral(" \u2022 "));
        if (kind == BrowseKind::profile) {
            artist.profileKind = ArtistProfileKind::profile;
            return SearchResultItem::profile(std::move(artist));
        }
        artist.profileKind = ArtistProfileKind::artist;
        return SearchResultItem::artist(std::move(artist));
    }
    case BrowseKind::playlist: {
        Playlist playlist;
        playlist.id = browseId;
        playlist.title = title;
        playlist.thumbnailURL = thumbnailURL;
        // The assignment inside the condition is intended: each run list overwrites the author,
        // and the loop stops at the first list that yields a linked artist. If none does, the
        // author is empty and the plain-name fallback below applies.
        for (const JsonValue &runs : metadataRunLists(renderer)) {
            if ((playlist.author = ParsingHelpers::extractFirstNavigableArtist(runs)))
                break;
        }
        if (!playlist.author) {
            if (const auto name = firstPlainName(metadataComponents(renderer)))
                playlist.author = inlineArtist(*name, QStringLiteral("playlist-author"));
        }
        // The song count is read from the subtitle, which sits in different places in the two
        // layouts, so the reader is picked by the presence of "flexColumns".
        const auto subtitle = renderer.contains("flexColumns") ? ParsingHelpers::extractSubtitleFromFlexColumns(renderer)
                                                               : ParsingHelpers::extractSubtitle(renderer);
        if (subtitle)
            playlist.trackCount = ParsingHelpers::extractSongCount(*subtitle);
        playlist.canDelete = false;
        return SearchResultItem::playlist(std::move(playlist));
    }
    case BrowseKind::podcastShow: {
        PodcastShow show;
        show.id = browseId;
        show.title = title;
        show.author = firstPlainName(metadataComponents(renderer));
        show.description = descriptionText(renderer);
        show.thumbnailURL = thumbnailURL;
        return SearchResultItem::podcastShow(std::move(show));
    }
    // An episode is built from a video id, not from a browse id, so this kind yields nothing here.
    // parseItemRenderer keeps it away from this function and uses makePodcastEpisode instead.
    case BrowseKind::episode:
        break;
    }
    return std::nullopt;
}

// The metadata pieces carry no field names, so each is recognised by its form. The scans build on
// each other: date first, then duration, then the show title from what is left over.
PodcastEpisode makePodcastEpisode(const JsonValue &renderer, const QString &title,
                                  const std::optional<QUrl> &thumbnailURL, const QString &videoId)
{
    PodcastEpisode episode;
    episode.id = videoId;
    episode.title = title;
    episode.thumbnailURL = thumbnailURL;
    episode.description = descriptionText(renderer);

    // A linked show is the most reliable source of the title. The first run whose browse id starts
    // with "MPSPP" is used; its id is stored even if the run has no text, in which case the title
    // is still sought below.
    for (const JsonValue &run : metadataRuns(renderer)) {
        const auto browseId = textOf(unwrapEndpoint(run["navigationEndpoint"])["browseEndpoint"]["browseId"]);
        if (!browseId || !browseId->startsWith(u"MPSPP"))
            continue;
        if (const auto text = textOf(run["text"]))
            episode.showTitle = text->trimmed();
        episode.showBrowseId = browseId;
        break;
    }

    const QStringList components = metadataComponents(renderer);
    for (const QString &component : components) {
        if (looksLikePublishedDate(component)) {
            episode.publishedDate = component;
            break;
        }
    }
    for (const QString &component : components) {
        // A date can also start with a number and a word, so the piece already taken as the date
        // must not be tested as a duration.
        if (component == episode.publishedDate)
            continue;
        const auto numberAndUnit = leadingNumberAndUnit(component);
        // Accepts clock-style text that parseDuration understands, or a number followed by a known
        // time unit. The unit check keeps out other counts, which also pair a number with a word.
        if (ParsingHelpers::parseDuration(component)
            || (numberAndUnit && durationUnitSeconds(numberAndUnit->second))) {
            episode.duration = component;
            break;
        }
    }
    // The flex columns are asked first; the duration text found above is converted only if they
    // give nothing. The text itself stays in episode.duration for display either way.
    std::optional<double> seconds = ParsingHelpers::extractDurationFromFlexColumns(renderer);
    if (!seconds && episode.duration)
        seconds = durationSeconds(*episode.duration);
    if (seconds)
        episode.durationSeconds = truncatedSeconds(*seconds);

    // Without a linked show, the first piece that is neither the duration, the date nor a count
    // becomes the title. This must run after the scans above, or a date could end up as the show's
    // name.
    if (!episode.showTitle) {
        for (const QString &component : components) {
            if (component != episode.duration && component != episode.publishedDate
                && !hasLocalizedCountUnit(component)) {
                episode.showTitle = component;
                break;
            }
        }
    }

    // Either a fraction or a percentage; anything above 1 reads as a percentage.
    if (const auto progress = renderer["playbackProgress"].number())
        episode.playbackProgress = *progress > 1 ? std::min(*progress / 100.0, 1.0) : std::max(*progress, 0.0);
    // An explicit flag wins over the progress. Without one, only full progress counts as played:
    // 100 is scaled to 1.0 and is played, 95 becomes 0.95 and is not, while a plain 1 is read as a
    // fraction and so means finished.
    if (const auto played = renderer["isPlayed"].boolean())
        episode.isPlayed = *played;
    else
        episode.isPlayed = episode.playbackProgress >= 1.0;
    return episode;
}

// Tries three readings in a fixed order: a page to browse to, a playlist to play, then a single
// playable video. The order matters because an album or playlist row can also offer a play button
// with a video id, and would turn into a song if that were looked at first.
std::optional<SearchResultItem> parseItemRenderer(const JsonValue &renderer, const QList<JsonValue> &endpointCandidates)
{
    auto title = ParsingHelpers::extractTitleFromFlexColumns(renderer);
    if (!title)
        title = ParsingHelpers::extractTitle(renderer, "title");
    // A row without a title is kept under a placeholder rather than dropped.
    if (!title)
        title = QStringLiteral("Unknown");
    const auto thumbnailURL = urlFromText(ParsingHelpers::extractLastThumbnailURLString(renderer));
    // The label is only a hint here: browseKind weighs it together with the id and page type, and
    // the later steps use it where the targets alone leave the kind open.
    const auto kind = contentKind(renderer);

    bool sawEpisodeTarget = false;
    for (const JsonValue &candidate : endpointCandidates) {
        const JsonValue browseEndpoint = candidate["browseEndpoint"];
        if (!browseEndpoint.isObject())
            continue;
        const auto browseId = textOf(browseEndpoint["browseId"]);
        if (!browseId)
            continue;
        const auto target = browseKind(*browseId, ParsingHelpers::extractPageType(browseEndpoint), kind);
        if (!target)
            continue;
        // An episode page is remembered but does not end the search. The result needs a video id,
        // which only the playable step below can supply, and another candidate may still lead to a
        // different page.
        if (*target == BrowseKind::episode) {
            sawEpisodeTarget = true;
            continue;
        }
        return makeBrowseItem(*target, *browseId, *title, thumbnailURL, renderer);
    }

    for (const JsonValue &candidate : endpointCandidates) {
        auto playlistId = textOf(candidate["watchPlaylistEndpoint"]["playlistId"]);
        // A watch endpoint can name the playlist a song plays in, so its playlist id counts only
        // if the row is labelled a playlist. Otherwise such a song would be returned as a
        // playlist.
        if (!playlistId && kind == ContentKind::playlist)
            playlistId = textOf(candidate["watchEndpoint"]["playlistId"]);
        // An id with another prefix is passed over, and the row can still become a song or video
        // below.
        if (playlistId && startsWithAny(*playlistId, {u"VL", u"PL", u"VM", u"RD"}))
            return makeBrowseItem(BrowseKind::playlist, *playlistId, *title, thumbnailURL, renderer);
    }

    const auto destination = playableDestination(renderer, endpointCandidates);
    // Nothing to open and nothing to play: the row gives no result.
    if (!destination)
        return std::nullopt;
    // One of the three signs is enough: an episode page among the targets, the label, or the video
    // type.
    if (sawEpisodeTarget || kind == ContentKind::episode
        || destination->musicVideoType == MusicVideoType::podcastEpisode)
        return SearchResultItem::podcastEpisode(makePodcastEpisode(renderer, *title, thumbnailURL, destination->videoId));

    Song song;
    song.id = destination->videoId;
    song.videoId = destination->videoId;
    song.title = *title;
    song.artists = itemArtists(renderer, true);
    song.album = ParsingHelpers::extractAlbumFromFlexColumns(renderer);
    song.duration = ParsingHelpers::extractDurationFromFlexColumns(renderer);
    song.thumbnailURL = thumbnailURL;
    song.isPlayable = ParsingHelpers::isPlayableMusicItem(renderer);
    // With no known type, hasVideo is left as Song sets it, so "unknown" stays distinct from a
    // type that says there is no such video.
    if (destination->musicVideoType)
        song.hasVideo = *destination->musicVideoType == MusicVideoType::omv;
    song.musicVideoType = destination->musicVideoType;
    song.isExplicit = ParsingHelpers::extractIsExplicit(renderer);

    // The label alone can make the item a video. Only when it doesn't is the video type consulted.
    bool isVideo = kind == ContentKind::video;
    if (!isVideo && destination->musicVideoType) {
        switch (*destination->musicVideoType) {
        case MusicVideoType::omv:
        case MusicVideoType::ugc:
        case MusicVideoType::officialSourceMusic:
            isVideo = true;
            break;
        // These leave the item a song. A podcastEpisode type has already returned above and is
        // listed so that the switch covers the enum without a default.
        case MusicVideoType::atv:
        case MusicVideoType::podcastEpisode:
            break;
        }
    }
    return isVideo ? SearchResultItem::video(std::move(song)) : SearchResultItem::song(std::move(song));
}

} // namespace tamro::SearchResponseParser
