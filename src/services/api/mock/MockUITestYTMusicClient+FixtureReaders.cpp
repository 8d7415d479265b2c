// Readers of the list fixtures a UI test puts into the environment
// ("MOCK_HOME_SECTIONS", "MOCK_PLAYLISTS", "MOCK_ACCOUNTS"), and the two rules
// that open a saved album as a playlist page.

#include "services/api/mock/MockFixtureSupport.h"
#include "services/api/mock/MockUITestYTMusicClient.h"

#include "models/ModelJson.h"

namespace tamro {

namespace {

// The elements of the JSON array in `name`, each converted by `convert`, the
// rejected ones left out. Nothing when the variable is absent, is no JSON, or
// is not an array of objects only.
template<class Value, class Convert>
std::optional<QList<Value>> readMockFixtureList(const MockUITestYTMusicClient::Environment &environment,
                                                const char *name, Convert convert)
{
    // The variable is looked up through the given function on each call, so a test's own
    // environment serves here as well as that of the process.
    const std::optional<QString> text = environment(QLatin1String(name));
    if (!text)
        return std::nullopt;
    const JsonDocument document = JsonDocument::parse(text->toUtf8());
    const JsonValue root = document.root();
    // The check covers the whole list: in `[{"id":"a"}, 3]` the number costs the object beside it
    // too. An object that `convert` turns down costs only itself, so of two playlists of which one
    // has no title, the other is still read.
    if (!mockfixture::isArrayOfObjects(root))
        return std::nullopt;
    QList<Value> values;
    for (const JsonValue element : root.elements()) {
        if (std::optional<Value> value = convert(element))
            values.append(std::move(*value));
    }
    // A list whose elements were all rejected comes back present but empty. The constructor tells
    // this from no value at all: an empty list counts as a given fixture and keeps the default
    // lists out.
    return values;
}

// Rejects an entry that lacks id, title or videoId as text. The artist may be absent.
std::optional<Song> mockHomeSectionSong(const JsonValue &object)
{
    std::optional<QString> id = mockfixture::string(object, "id");
    std::optional<QString> title = mockfixture::string(object, "title");
    std::optional<QString> videoId = mockfixture::string(object, "videoId");
    if (!id || !title || !videoId)
        return std::nullopt;
    Song song;
    song.id = std::move(*id);
    song.title = std::move(*title);
    song.videoId = std::move(*videoId);
    // Each song read here gets the same artist id, whatever the name says, so artists of a home
    // fixture can be told apart by name but not by id.
    song.artists = {
        mockfixture::artist(QStringLiteral("mock-artist"),
                            mockfixture::string(object, "artist").value_or(QStringLiteral("Unknown Artist")))};
    song.isPlayable = true;
    return song;
}

// A section needs id and title only. When "items" is absent or is no array of objects, the section
// is still returned, with no songs in it.
std::optional<HomeSection> mockHomeSection(const JsonValue &object)
{
    std::optional<QString> id = mockfixture::string(object, "id");
    std::optional<QString> title = mockfixture::string(object, "title");
    if (!id || !title)
        return std::nullopt;
    HomeSection section;
    section.id = std::move(*id);
    section.title = std::move(*title);
    section.isChart = false;
    const JsonValue items = object["items"];
    if (mockfixture::isArrayOfObjects(items)) {
        for (const JsonValue item : items.elements()) {
            // A rejected song is left out without taking its section along.
            if (std::optional<Song> song = mockHomeSectionSong(item))
                section.items.append(HomeSectionItem::song(std::move(*song)));
        }
    }
    return section;
}

// Reads a library playlist. Id and title are required; the other fields stay unset when the object
// has nothing usable for them.
std::optional<Playlist> mockFixturePlaylist(const JsonValue &object)
{
    std::optional<QString> id = mockfixture::string(object, "id");
    std::optional<QString> title = mockfixture::string(object, "title");
    if (!id || !title)
        return std::nullopt;
    Playlist playlist;
    playlist.id = std::move(*id);
    playlist.title = std::move(*title);
    // Integral numbers only: a string or a fraction is no track count.
    playlist.trackCount = object["trackCount"].integer();
    // Only the name comes from the fixture; the second argument is the same for each playlist with
    // an author.
    if (const std::optional<QString> author = mockfixture::string(object, "author"))
        playlist.author = mockfixture::inlineArtist(*author, QStringLiteral("playlist-author"));
    // Fixed here, not read from the object, whereas parseSearchPlaylist takes a "canDelete" field
    // into account.
    playlist.canDelete = false;
    return playlist;
}

// "isSelected" is required along with id and name: an account without it is dropped, not taken as
// unselected.
std::optional<UserAccount> mockFixtureAccount(const JsonValue &object)
{
    std::optional<QString> id = mockfixture::string(object, "id");
    std::optional<QString> name = mockfixture::string(object, "name");
    const std::optional<bool> isSelected = mockfixture::boolean(object, "isSelected");
    if (!id || !name || !isSelected)
        return std::nullopt;
    UserAccount account;
    account.id = std::move(*id);
    account.name = std::move(*name);
    account.isSelected = *isSelected;
    // Handle and brand id are passed on as read, so an absent one stays unset instead of turning
    // into empty text.
    account.handle = mockfixture::string(object, "handle");
    account.brandId = mockfixture::string(object, "brandId");
    if (const std::optional<QString> thumbnail = mockfixture::string(object, "thumbnailURL"))
        account.thumbnailURL = modeljson::urlFromStoredText(*thumbnail);
    return account;
}

} // namespace

// The constructor calls this twice, once for home and once for explore, and each call parses the
// text anew.
std::optional<QList<HomeSection>> MockUITestYTMusicClient::parseHomeSections(const Environment &environment)
{
    return readMockFixtureList<HomeSection>(environment, "MOCK_HOME_SECTIONS", &mockHomeSection);
}

std::optional<QList<Playlist>> MockUITestYTMusicClient::parsePlaylists(const Environment &environment)
{
    return readMockFixtureList<Playlist>(environment, "MOCK_PLAYLISTS", &mockFixturePlaylist);
}

// Called for each accounts answer, not once at construction, so a variable changed during a test
// shows in the next answer.
std::optional<QList<UserAccount>> MockUITestYTMusicClient::parseAccounts(const Environment &environment)
{
    return readMockFixtureList<UserAccount>(environment, "MOCK_ACCOUNTS", &mockFixtureAccount);
}

// Dresses an album as a playlist so that playlistPage can build both kinds of page in one way. The
// id is carried over unchanged, because libraryTargetId later judges it by its prefix.
Playlist MockUITestYTMusicClient::playlist(const Album &album)
{
    Playlist playlist;
    playlist.id = album.id;
    playlist.title = album.title;
    playlist.description = QStringLiteral("A mock saved album");
    playlist.thumbnailURL = album.thumbnailURL;
    playlist.trackCount = album.trackCount;
    const QString artists = album.artistsDisplay();
    // An album without artist names leaves the playlist with no author, not with an author of
    // empty name.
    if (!artists.isEmpty())
        playlist.author = mockfixture::inlineArtist(artists, QStringLiteral("mock-library-album-artist"));
    playlist.canDelete = false;
    return playlist;
}

// Finds the id under which a page can be saved to the library. The album's own target id comes
// first, and the prefix of the playlist's id decides only when there is none.
std::optional<QString> MockUITestYTMusicClient::libraryTargetId(const Playlist &playlist,
                                                                const std::optional<Album> &libraryAlbum)
{
    if (libraryAlbum && libraryAlbum->libraryTargetId)
        return libraryAlbum->libraryTargetId;
    if (playlist.id.startsWith(QLatin1String("OLAK")))
        return playlist.id;
    // The first four characters are swapped for the new prefix: "MPREbMockLongAlbum" becomes
    // "OLAK5uy_lbMockLongAlbum".
    if (playlist.id.startsWith(QLatin1String("MPRE")))
        return QStringLiteral("OLAK5uy_l") + playlist.id.mid(4);
    // Ids of other forms, such as "PLmockPagedPlaylist", have no target.
    return std::nullopt;
}

} // namespace tamro
