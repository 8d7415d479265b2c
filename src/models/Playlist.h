#pragma once

#include "models/Artist.h"
#include "models/Song.h"

#include <QList>

namespace tamro {

// The browse endpoint of a mood or genre category page.
struct MoodCategoryEndpoint
{
    QString browseId;
    std::optional<QString> params;

    QJsonObject toJson() const;
    static MoodCategoryEndpoint fromJson(const JsonValue &value, const JsonPath &at = {});

    friend bool operator==(const MoodCategoryEndpoint &, const MoodCategoryEndpoint &) = default;
};

size_t qHash(const MoodCategoryEndpoint &endpoint, size_t seed = 0);

// A reference to a playlist, as shelves, search results, the library,
// favorites and pinned items carry it.
struct Playlist
{
    QString id;
    QString title = {};
    std::optional<QString> description = {};
    std::optional<QUrl> thumbnailURL = {};
    std::optional<qint64> trackCount = {};
    std::optional<Artist> author = {};
    bool canDelete = false;
    // Set when the card opens a mood or genre category page instead.
    std::optional<MoodCategoryEndpoint> moodCategoryEndpoint = {};
    // The id through which the playlist is saved to or removed from the library.
    std::optional<QString> libraryTargetId = {};

    // Whether the playlist with this id offers saving to and removing from
    // the library (the built-in lists do not).
    static bool supportsLibraryToggle(const QString &id);

    QJsonObject toJson() const;
    // Lenient in two keys: "author" may be a plain name (and an unreadable
    // author is dropped), and "canDelete" reads as false unless a boolean.
    static Playlist fromJson(const JsonValue &value, const JsonPath &at = {});

    friend bool operator==(const Playlist &, const Playlist &) = default;
};

size_t qHash(const Playlist &playlist, size_t seed = 0);

// The built-in playlist of the user's liked songs.
struct LikedMusicPlaylist
{
    // Built on every call, so its title follows the current language.
    static Playlist playlist();
};

// A loaded playlist or album page.
struct PlaylistDetail
{
    QString id;
    QString title;
    std::optional<QString> description;
    std::optional<QUrl> thumbnailURL;
    std::optional<Artist> author;
    // The count the service states for the whole playlist.
    std::optional<qint64> trackCount;
    bool canDelete = false;
    // The tracks loaded so far, in playlist order.
    QList<Song> tracks;
    // Total duration text as the service writes it.
    std::optional<QString> duration;
    std::optional<QString> libraryTargetId;

    // The page's playlist fields with its tracks; a given library target id
    // wins over the playlist's own.
    static PlaylistDetail fromPlaylist(const Playlist &playlist, QList<Song> tracks,
                                       std::optional<QString> duration = std::nullopt,
                                       std::optional<QString> libraryTargetId = std::nullopt);

    // "1 song" or "<n> songs" (grouped for the current locale), counting the
    // stated total, else the loaded tracks.
    QString trackCountDisplay() const;
};

struct PlaylistTracksResponse
{
    PlaylistDetail detail;
    // Absent when the playlist has no further page.
    std::optional<QString> continuationToken;
};

// The visibility of a playlist.
enum class PlaylistPrivacyStatus { public_, unlisted, private_ };

QString rawValue(PlaylistPrivacyStatus status);
template<>
std::optional<PlaylistPrivacyStatus> fromRawValue<PlaylistPrivacyStatus>(QStringView raw);
// public, unlisted, private.
QList<PlaylistPrivacyStatus> allPlaylistPrivacyStatuses();

// One playlist of the add-to-playlist menu.
struct AddToPlaylistOption
{
    // Identity in lists.
    QString playlistId;
    QString title = {};
    std::optional<QString> subtitle = {};
    std::optional<QUrl> thumbnailURL = {};
    // The service says the playlist already holds the song.
    bool isSelected = false;
    std::optional<PlaylistPrivacyStatus> privacyStatus = {};

    QJsonObject toJson() const;
    static AddToPlaylistOption fromJson(const JsonValue &value, const JsonPath &at = {});

    friend bool operator==(const AddToPlaylistOption &, const AddToPlaylistOption &) = default;
};

size_t qHash(const AddToPlaylistOption &option, size_t seed = 0);

struct AddToPlaylistMenu
{
    std::optional<QString> title;
    QList<AddToPlaylistOption> options;
    bool canCreatePlaylist = false;

    QJsonObject toJson() const;
    static AddToPlaylistMenu fromJson(const JsonValue &value, const JsonPath &at = {});

    friend bool operator==(const AddToPlaylistMenu &, const AddToPlaylistMenu &) = default;
};

size_t qHash(const AddToPlaylistMenu &menu, size_t seed = 0);

} // namespace tamro
