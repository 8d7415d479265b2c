// The first page of a playlist or album: header fields, first tracks,
// editability, the album's library target id and the next-page token.

#include "services/api/parsers/PlaylistParser.h"

#include "async/DiagnosticsLogger.h"
#include "models/readers/ParsingHelpers.h"
#include "models/readers/StrictInteger.h"
#include "services/api/parsers/ParserSupport.h"
#include "services/api/parsers/PlaylistEditability.h"
#include "services/api/parsers/PlaylistParserInternal.h"

#include <QSet>

#include <algorithm>
#include <array>

namespace tamro::PlaylistParser {

namespace playlist_header_detail {

// Doubles as the mark for "no title yet": HeaderData::hasTitle compares against it, so a playlist
// that really bears this title counts as untitled and a later header may replace it.
const QString &unknownPlaylistTitle()
{
    static const QString title = QStringLiteral("Unknown Playlist");
    return title;
}

// Passed through the apply functions one after another. A field still unset is what allows a later
// header to fill it.
struct HeaderData
{
    QString title = unknownPlaylistTitle();
    std::optional<QString> description;
    std::optional<QUrl> thumbnailURL;
    std::optional<Artist> author;
    std::optional<qint64> trackCount;
    std::optional<QString> duration;

    bool hasTitle() const { return title != unknownPlaylistTitle(); }
};

// The runs under renderer[key]["runs"], when they are a list of objects.
JsonValue headerRuns(const JsonValue &renderer, std::string_view key)
{
    // A missing list and a malformed one both become an absent value, which callers test with
    // exists().
    const JsonValue runs = renderer[key]["runs"];
    return parser_support::isObjectArray(runs) ? runs : JsonValue();
}

// Compares the whole trimmed text without regard to case: " Album" is a kind, while a name such as
// "Album Club" is not.
bool isHeaderContentKind(const QString &text)
{
    static const QSet<QString> kinds{QStringLiteral("album"), QStringLiteral("single"), QStringLiteral("ep"),
                                     QStringLiteral("playlist"), QStringLiteral("song"), QStringLiteral("uploads")};
    return kinds.contains(text.trimmed().toLower());
}

bool isHeaderUnitWord(QStringView word)
{
    return word == u"hour" || word == u"hours" || word == u"minute" || word == u"minutes" || word == u"second"
        || word == u"seconds";
}

bool isNaturalLanguageDuration(const QString &text)
{
    const QString lower = text.toLower();
    if (!lower.contains(u"second") && !lower.contains(u"minute") && !lower.contains(u"hour"))
        return false;
    // Exactly the letters needed to spell hour, minute and second with their plurals. "1 hour, 5
    // minutes" passes; "1 hour and 5 minutes" fails on the "a". Letters are checked, not words,
    // and no digit is required.
    static const QString unitLetters = QStringLiteral("cdehimnorstu");
    for (const QChar c : lower) {
        if (!c.isNumber() && !c.isSpace() && c != u',' && !unitLetters.contains(c))
            return false;
    }
    return true;
}

bool isDurationMetadata(const QString &text)
{
    if (ParsingHelpers::parseDuration(text) || isNaturalLanguageDuration(text))
        return true;
    // Reached by forms such as "5+ hours", where the plus sign fails the letter check above. The
    // text splits into "5+" and "hours", the plus is cut off and the remaining "5" is numeric, so
    // it counts as a duration.
    const QStringList pieces = text.toLower().simplified().split(u' ', Qt::SkipEmptyParts);
    if (pieces.size() != 2 || !isHeaderUnitWord(pieces[1]))
        return false;
    QStringView number = pieces[0];
    if (number.endsWith(u'+'))
        number.chop(1);
    for (const QChar c : number) {
        if (!c.isNumber())
            return false;
    }
    return true;
}

bool isHeaderAuthorCandidate(const QString &text)
{
    if (text.isEmpty() || text == u"\u2022" || isHeaderContentKind(text))
        return false;
    if (ParsingHelpers::extractSongCount(text) || ParsingHelpers::parseDuration(text) || isNaturalLanguageDuration(text))
        return false;
    const QString lower = text.toLower();
    // The leading space in the first three markers demands a word before them, so "Interviews" is
    // not mistaken for a view count.
    for (const char16_t *marker : {u" views", u" plays", u" subscribers", u"monthly audience", u"episodes"}) {
        if (lower.contains(QStringView(marker)))
            return false;
    }
    // A year.
    if (text.size() == 4 && parseStrictInteger(QStringView(text)))
        return false;
    return true;
}

// For a name without a link: the id is built from the name, and the profile kind stays unknown
// because text alone does not tell it.
Artist textOnlyAuthor(const QString &name)
{
    Artist author;
    author.id = Artist::inlineId(name, QStringLiteral("playlist-author"));
    author.name = name;
    author.profileKind = ArtistProfileKind::unknown;
    return author;
}

std::optional<Artist> extractHeaderAuthor(const JsonValue &runs)
{
    if (!runs.exists())
        return std::nullopt;
    // A linked artist wins even over plain text that stands before it. If its name is just a kind
    // word such as "Album", the runs are read as plain text instead.
    if (auto artist = ParsingHelpers::extractFirstNavigableArtist(runs); artist && !isHeaderContentKind(artist->name))
        return artist;
    for (const JsonValue run : runs.elements()) {
        const auto text = parser_support::textOf(run["text"]);
        if (!text)
            continue;
        const QString trimmed = text->trimmed();
        if (isHeaderAuthorCandidate(trimmed))
            return textOnlyAuthor(trimmed);
    }
    return std::nullopt;
}

// Fills the track count and duration where they are still unset, so the first header line that
// supplies one wins.
void applyMetadata(const JsonValue &runs, HeaderData &header)
{
    QStringList parts;
    for (const JsonValue run : runs.elements()) {
        const auto text = parser_support::textOf(run["text"]);
        if (!text)
            continue;
        QString part = text->trimmed();
        if (!part.isEmpty() && part != u"\u2022")
            parts.append(std::move(part));
    }
    if (parts.isEmpty())
        return;
    if (!header.trackCount) {
        for (const QString &part : parts) {
            if (auto count = ParsingHelpers::extractSongCount(part)) {
                header.trackCount = count;
                break;
            }
        }
    }
    if (!header.duration) {
        // Searched from the end, so the last duration on the line is taken: "Album", "2 hours",
        // "45 minutes" gives "45 minutes". It is stored as text, not converted to a number.
        for (auto it = parts.crbegin(); it != parts.crend(); ++it) {
            if (isDurationMetadata(*it)) {
                header.duration = *it;
                break;
            }
        }
    }
}

void applyMetadataOf(const JsonValue &renderer, std::string_view key, HeaderData &header)
{
    const JsonValue runs = headerRuns(renderer, key);
    if (runs.exists())
        applyMetadata(runs, header);
}

std::optional<QUrl> headerThumbnail(const JsonValue &renderer)
{
    return parser_support::urlFromText(ParsingHelpers::extractLastThumbnailURLString(renderer));
}

std::optional<QString> joinedDescription(const JsonValue &runs)
{
    if (!parser_support::isObjectArray(runs))
        return std::nullopt;
    return ParsingHelpers::joinedRunText(runs);
}

// Like the other fill functions, leaves a value found by an earlier header alone.
void fillTitle(const JsonValue &renderer, HeaderData &header)
{
    if (header.hasTitle())
        return;
    if (auto title = ParsingHelpers::extractTitle(renderer, "title"))
        header.title = std::move(*title);
}

void fillThumbnail(const JsonValue &renderer, HeaderData &header)
{
    if (!header.thumbnailURL)
        header.thumbnailURL = headerThumbnail(renderer);
}

void fillAuthorFromSubtitles(const JsonValue &renderer, HeaderData &header)
{
    if (!header.author)
        header.author = extractHeaderAuthor(headerRuns(renderer, "subtitle"));
    if (!header.author)
        header.author = extractHeaderAuthor(headerRuns(renderer, "secondSubtitle"));
}

// Replaces title, description, thumbnail and author whenever this renderer has them, unlike the
// other header readers, which fill gaps. It therefore has to run first. A part missing here leaves
// its field as it was, and counts and durations still just fill gaps.
void applyDetailHeaderRenderer(const JsonValue &renderer, HeaderData &header)
{
    if (auto title = ParsingHelpers::extractTitle(renderer, "title"))
        header.title = std::move(*title);
    if (auto description = joinedDescription(renderer["description"]["runs"]))
        header.description = std::move(description);
    if (auto thumbnail = headerThumbnail(renderer))
        header.thumbnailURL = std::move(thumbnail);
    auto author = extractHeaderAuthor(headerRuns(renderer, "subtitle"));
    if (!author)
        author = extractHeaderAuthor(headerRuns(renderer, "secondSubtitle"));
    if (author)
        header.author = std::move(author);
    applyMetadataOf(renderer, "subtitle", header);
    applyMetadataOf(renderer, "secondSubtitle", header);
}

// Fills gaps from the immersive header and reads the "subtitle" line alone; no second subtitle is
// consulted.
void applyImmersiveHeaderRenderer(const JsonValue &renderer, HeaderData &header)
{
    fillTitle(renderer, header);
    if (!header.description)
        header.description = joinedDescription(renderer["description"]["runs"]);
    fillThumbnail(renderer, header);
    if (!header.author)
        header.author = extractHeaderAuthor(headerRuns(renderer, "subtitle"));
    applyMetadataOf(renderer, "subtitle", header);
}

void applyVisualHeaderRenderer(const JsonValue &renderer, HeaderData &header)
{
    fillTitle(renderer, header);
    fillThumbnail(renderer, header);
}

// The fields sit one level down, in a detail header wrapped by the editable renderer. Without that
// inner object nothing is changed. The wrapped header's description is not read.
void applyEditablePlaylistHeaderRenderer(const JsonValue &renderer, HeaderData &header)
{
    const JsonValue detail = renderer.path("header", "musicDetailHeaderRenderer");
    if (!detail.isObject())
        return;
    fillTitle(detail, header);
    fillThumbnail(detail, header);
    fillAuthorFromSubtitles(detail, header);
    applyMetadataOf(detail, "subtitle", header);
    applyMetadataOf(detail, "secondSubtitle", header);
}

void applyResponsiveHeaderRenderer(const JsonValue &renderer, HeaderData &header)
{
    fillTitle(renderer, header);
    if (!header.description)
        header.description =
            joinedDescription(renderer.path("description", "musicDescriptionShelfRenderer", "description", "runs"));
    fillThumbnail(renderer, header);

    // Author sources in falling order: a facepile artist, the facepile's plain text, the
    // strapline, the subtitle, the second subtitle. Each is tried while the author is still unset.
    if (!header.author) {
        if (auto facepile = ParsingHelpers::extractFacepileArtist(renderer)) {
            header.author = std::move(facepile);
        } else {
            const auto name = parser_support::textOf(renderer.path("facepile", "avatarStackViewModel", "text", "content"));
            if (name && !name->isEmpty())
                header.author = textOnlyAuthor(*name);
        }
    }
    if (!header.author)
        header.author = extractHeaderAuthor(headerRuns(renderer, "straplineTextOne"));
    fillAuthorFromSubtitles(renderer, header);
    // Counts and durations are read whoever the author turned out to be.
    applyMetadataOf(renderer, "subtitle", header);
    applyMetadataOf(renderer, "secondSubtitle", header);
}

// The responsive header of the page's sections. The user's own playlists wrap
// it in the editable header renderer, so that form is looked into as well.
JsonValue extractResponsiveHeaderRenderer(const JsonValue &response)
{
    const JsonValue contents = response["contents"];
    if (!contents.isObject())
        return {};
    const JsonValue sectionLists[] = {internal::singleColumnSectionList(contents),
                                      internal::secondarySectionList(contents),
                                      internal::twoColumnTabSectionList(contents)};
    // The lists are tried in the order given above and the first responsive header found wins. A
    // layout the response does not use has no section array and is skipped.
    for (const JsonValue &sectionList : sectionLists) {
        const JsonValue sections = sectionList["contents"];
        if (!parser_support::isObjectArray(sections))
            continue;
        for (const JsonValue section : sections.elements()) {
            const JsonValue direct = section["musicResponsiveHeaderRenderer"];
            if (direct.isObject())
                return direct;
            const JsonValue wrapped = section.path("musicEditablePlaylistDetailHeaderRenderer", "header",
                                                   "musicResponsiveHeaderRenderer");
            if (wrapped.isObject())
                return wrapped;
        }
    }
    return {};
}

// The order of the steps sets the precedence: the detail header overwrites and so comes first, the
// rest fill gaps, and the responsive header comes last. If the detail header gives the title "Mix"
// but no thumbnail, and the responsive one gives "Other" with a thumbnail, the result is "Mix"
// with the responsive thumbnail.
HeaderData parsePlaylistHeader(const JsonValue &response)
{
    HeaderData header;
    const JsonValue top = response["header"];
    if (top.isObject()) {
        if (const JsonValue renderer = top["musicDetailHeaderRenderer"]; renderer.isObject())
            applyDetailHeaderRenderer(renderer, header);
        if (const JsonValue renderer = top["musicImmersiveHeaderRenderer"]; renderer.isObject())
            applyImmersiveHeaderRenderer(renderer, header);
        if (const JsonValue renderer = top["musicVisualHeaderRenderer"]; renderer.isObject())
            applyVisualHeaderRenderer(renderer, header);
        if (const JsonValue renderer = top["musicEditablePlaylistDetailHeaderRenderer"]; renderer.isObject())
            applyEditablePlaylistHeaderRenderer(renderer, header);
    }
    if (const JsonValue responsive = extractResponsiveHeaderRenderer(response); responsive.exists())
        applyResponsiveHeaderRenderer(responsive, header);
    return header;
}

// What the page needs from the reply beyond fixed paths, gathered in one walk:
// the delete affordance and, for an album, the first object under each header
// renderer name, in the order of a depth-first search (an object's own keys
// before the values below it). The walk does not enter the renderers of
// listed songs and cards: what they carry belongs to those items, not to the
// page's playlist (another playlist's delete entry must not make this one
// deletable), and they are the bulk of a page, which the walk would otherwise
// cost several times its parse.
constexpr std::array<std::string_view, 4> kAlbumHeaderNames{"musicResponsiveHeaderRenderer", "musicDetailHeaderRenderer",
                                                            "musicImmersiveHeaderRenderer", "musicVisualHeaderRenderer"};

struct PageScan
{
    // Has to be set before the scan starts; when false, `headers` stays absent and the walk looks
    // for the delete keys alone.
    bool wantsHeaders = false;
    bool hasDeleteAffordance = false;
    // Parallel to kAlbumHeaderNames: entry i holds the object found under name i, or is absent.
    std::array<JsonValue, kAlbumHeaderNames.size()> headers;

    // Lets scanPage stop early. With headers wanted, all four must be found as well as a delete
    // key, so a page that lacks any of them is walked to its end.
    bool isComplete() const
    {
        if (!hasDeleteAffordance)
            return false;
        if (!wantsHeaders)
            return true;
        return std::all_of(headers.begin(), headers.end(), [](const JsonValue &header) { return header.exists(); });
    }
};

void scanPage(const JsonValue &value, PageScan &scan)
{
    if (value.isObject()) {
        const auto &deleteKeys = PlaylistEditability::deleteAffordanceKeys();
        // All keys of this object are checked before the second loop descends, so a header at this
        // level wins over one of the same name deeper down. A delete key counts whatever its value
        // is, whereas a header has to be an object.
        for (const auto &[key, member] : value.members()) {
            if (std::find(deleteKeys.begin(), deleteKeys.end(), key) != deleteKeys.end())
                scan.hasDeleteAffordance = true;
            if (!scan.wantsHeaders)
                continue;
            for (std::size_t i = 0; i < kAlbumHeaderNames.size(); ++i) {
                if (!scan.headers[i].exists() && key == kAlbumHeaderNames[i] && member.isObject())
                    scan.headers[i] = member;
            }
        }
        for (const auto &[key, member] : value.members()) {
            // Checked before each descent, so the walk also ends in the outer calls once an inner
            // one has found the last missing piece.
            if (scan.isComplete())
                return;
            if (key == "musicResponsiveListItemRenderer" || key == "musicTwoRowItemRenderer")
                continue;
            scanPage(member, scan);
        }
    } else if (value.isArray()) {
        for (const JsonValue element : value.elements()) {
            if (scan.isComplete())
                return;
            scanPage(element, scan);
        }
    }
}

// An "OLAK" id already is the target. An "MPRE" id needs one read from the scanned headers, and
// other ids have none.
std::optional<QString> extractAlbumLibraryTargetId(const PageScan &scan, const QString &albumId)
{
    if (albumId.startsWith(u"OLAK"))
        return albumId;
    if (!albumId.startsWith(u"MPRE"))
        return std::nullopt;
    // Tried in the order of kAlbumHeaderNames, not in page order; a header without a target passes
    // the search on to the next.
    for (const JsonValue &header : scan.headers) {
        if (!header.exists())
            continue;
        if (auto target = ParsingHelpers::extractAlbumLibraryTargetId(header))
            return target;
    }
    return std::nullopt;
}

} // namespace playlist_header_detail

PlaylistTracksResponse parsePlaylistWithContinuation(const JsonValue &response, const QString &playlistId)
{
    using namespace playlist_header_detail;

    HeaderData header = parsePlaylistHeader(response);
    // Has to come before the thumbnail is moved out of `header` below, as the track parser is
    // handed it.
    QList<Song> tracks = internal::parsePlaylistTracks(response, header.thumbnailURL);

    Playlist playlist;
    playlist.id = playlistId;
    playlist.title = std::move(header.title);
    playlist.description = std::move(header.description);
    playlist.thumbnailURL = std::move(header.thumbnailURL);
    playlist.author = std::move(header.author);
    // The stated count may exceed the tracks on this first page but never falls below them: 120
    // stated with 100 listed gives 120, and none stated with 30 listed gives 30.
    playlist.trackCount = std::max(header.trackCount.value_or(0), qint64(tracks.size()));
    PageScan scan;
    // "OLAK" ids serve as their own library target, so the headers are gathered for "MPRE" ids
    // alone.
    scan.wantsHeaders = playlistId.startsWith(u"MPRE");
    scanPage(response, scan);
    playlist.canDelete = scan.hasDeleteAffordance;

    auto libraryTargetId = extractAlbumLibraryTargetId(scan, playlistId);
    PlaylistTracksResponse result;
    result.continuationToken = internal::extractPlaylistContinuationToken(response);
    // Reads the track count before the list is moved into the detail below.
    qCDebug(lcAPI, "parsePlaylistWithContinuation: tracks=%lld, hasToken=%s", qint64(tracks.size()),
            result.continuationToken ? "true" : "false");
    result.detail = PlaylistDetail::fromPlaylist(playlist, std::move(tracks), std::move(header.duration),
                                                 std::move(libraryTargetId));
    return result;
}

} // namespace tamro::PlaylistParser
