/*
 * Converts playlists, their mood endpoints and the add-to-playlist menu to and from JSON, hashes
 * them, and builds the values behind a playlist page. Decoding passes a path down with each nested
 * value, so that an error can say where it arose. Most of it is strict about malformed fields, but
 * a playlist's author and its delete flag are read leniently. fromPlaylist() combines a playlist's
 * header with loaded tracks, and trackCountDisplay() then words the count from the two.
 */
#include "models/Playlist.h"

#include "models/ModelHash.h"

#include <QCoreApplication>
#include <QLocale>

namespace tamro {

QJsonObject MoodCategoryEndpoint::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("browseId"), browseId);
    modeljson::insertOptional(object, QStringLiteral("params"), params);
    return object;
}

MoodCategoryEndpoint MoodCategoryEndpoint::fromJson(const JsonValue &value, const JsonPath &at)
{
    using namespace modeljson;
    requireObject(value, at);
    return MoodCategoryEndpoint{requiredString(value, "browseId", at), optionalString(value, "params", at)};
}

size_t qHash(const MoodCategoryEndpoint &endpoint, size_t seed)
{
    return HashFeeder(seed).add(endpoint.browseId).add(endpoint.params).result();
}

bool Playlist::supportsLibraryToggle(const QString &id)
{
    // Both forms of an id are treated alike: "VLLM" and "LM" each compare as "LM" and give false.
    // The view borrows from the id, which outlives it here, so nothing is copied.
    const QStringView bare = id.startsWith(u"VL") ? QStringView(id).mid(2) : QStringView(id);
    return !(bare == u"LM" || bare == u"RDPN" || bare == u"SE" || bare == u"FEmusic_library_privately_owned_tracks");
}

QJsonObject Playlist::toJson() const
{
    using namespace modeljson;
    QJsonObject object;
    object.insert(QStringLiteral("id"), id);
    object.insert(QStringLiteral("title"), title);
    insertOptional(object, QStringLiteral("description"), description);
    insertOptional(object, QStringLiteral("thumbnailURL"), thumbnailURL);
    insertOptional(object, QStringLiteral("trackCount"), trackCount);
    // An absent author leaves the key out altogether, which readLenientAuthor reads back as no
    // author.
    if (author)
        object.insert(QStringLiteral("author"), author->toJson());
    object.insert(QStringLiteral("canDelete"), canDelete);
    if (moodCategoryEndpoint)
        object.insert(QStringLiteral("moodCategoryEndpoint"), moodCategoryEndpoint->toJson());
    insertOptional(object, QStringLiteral("libraryTargetId"), libraryTargetId);
    return object;
}

namespace {

std::optional<Artist> readLenientAuthor(const JsonValue &value, const JsonPath &at)
{
    // A plain string is accepted as the author's name. Since it brings no id, one is derived from
    // the name, and the profile kind stays unknown.
    if (value.isString()) {
        const QString name = value.toString();
        return Artist{Artist::inlineId(name, QStringLiteral("playlist-author")), name, std::nullopt, std::nullopt,
                      ArtistProfileKind::unknown};
    }
    // A missing author ends here too, as does a null, a number or an array: none of them is an
    // error.
    if (!value.isObject())
        return std::nullopt;
    // Only decode errors are swallowed; any other exception still reaches the caller.
    try {
        return Artist::fromJson(value, at);
    } catch (const ModelDecodeError &) {
        // An author that cannot be read is dropped; it never costs the playlist.
        return std::nullopt;
    }
}

} // namespace

Playlist Playlist::fromJson(const JsonValue &value, const JsonPath &at)
{
    using namespace modeljson;
    requireObject(value, at);
    Playlist playlist;
    // The id and the title are the two fields a playlist cannot be read without.
    playlist.id = requiredString(value, "id", at);
    playlist.title = requiredString(value, "title", at);
    playlist.description = optionalString(value, "description", at);
    playlist.thumbnailURL = optionalUrl(value, "thumbnailURL", at);
    playlist.trackCount = optionalInteger(value, "trackCount", at);
    playlist.author = readLenientAuthor(value["author"], JsonPath(at, "author"));
    // Without a readable boolean the playlist counts as not deletable, so deletion is offered only
    // for one that states it.
    playlist.canDelete = value["canDelete"].boolean().value_or(false);
    // Unlike the author, an endpoint that is present but malformed fails the whole playlist,
    // because nothing catches the error here. An absent one is simply skipped.
    if (const JsonValue endpoint = value["moodCategoryEndpoint"]; !isAbsent(endpoint))
        playlist.moodCategoryEndpoint = MoodCategoryEndpoint::fromJson(endpoint, JsonPath(at, "moodCategoryEndpoint"));
    playlist.libraryTargetId = optionalString(value, "libraryTargetId", at);
    return playlist;
}

size_t qHash(const Playlist &playlist, size_t seed)
{
    return HashFeeder(seed)
        .add(playlist.id)
        .add(playlist.title)
        .add(playlist.description)
        .add(playlist.thumbnailURL)
        .add(playlist.trackCount)
        .add(playlist.author)
        .add(playlist.canDelete)
        .add(playlist.moodCategoryEndpoint)
        .add(playlist.libraryTargetId)
        .result();
}

// Builds a fresh value on each call, so the title follows the translation installed at that
// moment. The id is one that supportsLibraryToggle() turns down.
Playlist LikedMusicPlaylist::playlist()
{
    Playlist liked;
    liked.id = QStringLiteral("LM");
    liked.title = QCoreApplication::translate("LikedMusicPlaylist", "Liked Music");
    return liked;
}

// The tracks are taken by value and moved into place, so a caller that moves its list in avoids a
// copy. The playlist's mood endpoint is not carried over to the detail.
PlaylistDetail PlaylistDetail::fromPlaylist(const Playlist &playlist, QList<Song> tracks, std::optional<QString> duration,
                                            std::optional<QString> libraryTargetId)
{
    PlaylistDetail detail;
    detail.id = playlist.id;
    detail.title = playlist.title;
    detail.description = playlist.description;
    detail.thumbnailURL = playlist.thumbnailURL;
    detail.author = playlist.author;
    // This is the playlist's stated count, not the number of tracks passed in; the two may differ
    // when only some of the tracks are loaded.
    detail.trackCount = playlist.trackCount;
    detail.canDelete = playlist.canDelete;
    detail.tracks = std::move(tracks);
    detail.duration = std::move(duration);
    // A target id passed in wins; the playlist's own is the fallback, and with neither the detail
    // has none.
    detail.libraryTargetId = libraryTargetId ? std::move(libraryTargetId) : playlist.libraryTargetId;
    return detail;
}

QString PlaylistDetail::trackCountDisplay() const
{
    // The stated count wins over the rows at hand: 250 stated with 100 loaded shows 250. With no
    // stated count, 3 loaded tracks show as 3, and an empty list shows as 0.
    const qint64 count = trackCount.value_or(tracks.size());
    if (count == 1)
        return QCoreApplication::translate("PlaylistDetail", "1 song");
    // The number is formatted by the default locale before it is inserted, so 1234 may read "1,234
    // songs". The singular has its own text above.
    return QCoreApplication::translate("PlaylistDetail", "%1 songs").arg(QLocale().toString(count));
}

QString rawValue(PlaylistPrivacyStatus status)
{
    switch (status) {
    case PlaylistPrivacyStatus::public_:
        return QStringLiteral("PUBLIC");
    case PlaylistPrivacyStatus::unlisted:
        return QStringLiteral("UNLISTED");
    // Private leaves the switch for the shared return below, which also covers a value outside the
    // enumerators. With no default label, a compiler can still warn when a new status is not
    // handled.
    case PlaylistPrivacyStatus::private_:
        break;
    }
    return QStringLiteral("PRIVATE");
}

template<>
std::optional<PlaylistPrivacyStatus> fromRawValue<PlaylistPrivacyStatus>(QStringView raw)
{
    // The match is exact and case-sensitive, the reverse of rawValue(): "PUBLIC" is accepted,
    // "public" gives nothing. A status added there needs its line here as well, or it will not
    // read back.
    if (raw == u"PUBLIC")
        return PlaylistPrivacyStatus::public_;
    if (raw == u"UNLISTED")
        return PlaylistPrivacyStatus::unlisted;
    if (raw == u"PRIVATE")
        return PlaylistPrivacyStatus::private_;
    return std::nullopt;
}

QList<PlaylistPrivacyStatus> allPlaylistPrivacyStatuses()
{
    return {PlaylistPrivacyStatus::public_, PlaylistPrivacyStatus::unlisted, PlaylistPrivacyStatus::private_};
}

QJsonObject AddToPlaylistOption::toJson() const
{
    using namespace modeljson;
    QJsonObject object;
    object.insert(QStringLiteral("playlistId"), playlistId);
    object.insert(QStringLiteral("title"), title);
    insertOptional(object, QStringLiteral("subtitle"), subtitle);
    insertOptional(object, QStringLiteral("thumbnailURL"), thumbnailURL);
    object.insert(QStringLiteral("isSelected"), isSelected);
    // The status is stored as its raw text rather than its enum number, so reordering the
    // enumerators leaves stored options readable.
    if (privacyStatus)
        object.insert(QStringLiteral("privacyStatus"), rawValue(*privacyStatus));
    return object;
}

AddToPlaylistOption AddToPlaylistOption::fromJson(const JsonValue &value, const JsonPath &at)
{
    using namespace modeljson;
    requireObject(value, at);
    AddToPlaylistOption option;
    option.playlistId = requiredString(value, "playlistId", at);
    option.title = requiredString(value, "title", at);
    option.subtitle = optionalString(value, "subtitle", at);
    option.thumbnailURL = optionalUrl(value, "thumbnailURL", at);
    // Required here, where a playlist's canDelete has a default: an option that does not say
    // whether it is selected is rejected.
    option.isSelected = requiredBool(value, "isSelected", at);
    option.privacyStatus = optionalRawValue<PlaylistPrivacyStatus>(value, "privacyStatus", at);
    return option;
}

size_t qHash(const AddToPlaylistOption &option, size_t seed)
{
    return HashFeeder(seed)
        .add(option.playlistId)
        .add(option.title)
        .add(option.subtitle)
        .add(option.thumbnailURL)
        .add(option.isSelected)
        .add(option.privacyStatus)
        .result();
}

QJsonObject AddToPlaylistMenu::toJson() const
{
    QJsonObject object;
    modeljson::insertOptional(object, QStringLiteral("title"), title);
    // The list is written even when it is empty, because fromJson requires the array to be there.
    object.insert(QStringLiteral("options"), modeljson::encodeList(options));
    object.insert(QStringLiteral("canCreatePlaylist"), canCreatePlaylist);
    return object;
}

AddToPlaylistMenu AddToPlaylistMenu::fromJson(const JsonValue &value, const JsonPath &at)
{
    using namespace modeljson;
    requireObject(value, at);
    AddToPlaylistMenu menu;
    menu.title = optionalString(value, "title", at);
    // The array itself is checked first, then its elements are decoded under the "options" path.
    // Only the title may be missing from a menu.
    menu.options = decodeList<AddToPlaylistOption>(requiredArray(value, "options", at), JsonPath(at, "options"));
    menu.canCreatePlaylist = requiredBool(value, "canCreatePlaylist", at);
    return menu;
}

size_t qHash(const AddToPlaylistMenu &menu, size_t seed)
{
    return HashFeeder(seed).add(menu.title).add(menu.options).add(menu.canCreatePlaylist).result();
}

} // namespace tamro
