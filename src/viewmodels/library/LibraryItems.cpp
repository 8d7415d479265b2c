/*
 * Maps the library's playlists, albums, uploads, artists and podcasts onto one card type and
 * serves the cards to a view. Filtering copies the chosen entries into items; the model takes such
 * a list whole and computes each cell from the item when it is read. An item pairs a kind with a
 * variant payload, and its methods switch on the kind to pick the payload type. The two must
 * therefore agree, which the static factories ensure.
 */
#include "LibraryItems.h"
#include "platform/localization/FollowLanguage.h"

#include "menus/ItemMenuBuilder.h"
#include "models/Thumbnails.h"
#include "services/library/LibraryViewModel.h"

#include <QCoreApplication>

namespace tamro {

namespace {

// No URL stays no URL, so the callers need no check of their own.
std::optional<QUrl> highQuality(const std::optional<QUrl> &url)
{
    return url ? highQualityThumbnailURL(*url) : std::nullopt;
}

} // namespace

// The prefix keeps ids of different kinds apart even when the payload ids are equal: a playlist
// and an uploads playlist with id X become "playlist-X" and "uploads-X". The switch must match the
// factories, since std::get throws when the variant holds another type.
QString LibraryItem::id() const
{
    switch (kind) {
    case Kind::playlist: return QStringLiteral("playlist-") + std::get<Playlist>(payload).id;
    case Kind::album: return QStringLiteral("album-") + std::get<Album>(payload).id;
    case Kind::uploadedSongs: return QStringLiteral("uploads-") + std::get<Playlist>(payload).id;
    case Kind::artist: return QStringLiteral("artist-") + std::get<Artist>(payload).id;
    case Kind::podcast: return QStringLiteral("podcast-") + std::get<PodcastShow>(payload).id;
    }
    return {};
}

QString LibraryItem::title() const
{
    switch (kind) {
    case Kind::playlist:
    case Kind::uploadedSongs: return std::get<Playlist>(payload).title;
    case Kind::album: return std::get<Album>(payload).title;
    case Kind::artist: return std::get<Artist>(payload).name;
    case Kind::podcast: return std::get<PodcastShow>(payload).title;
    }
    return {};
}

// The count's presence is tested, not its size, so a playlist with 0 tracks still gets a line and
// one with an unknown count gets none. An uploads card without a count falls back to a fixed word,
// as does an album with neither artists nor year. The number passed to translate() fills %n and
// selects the plural form.
std::optional<QString> LibraryItem::subtitle() const
{
    switch (kind) {
    case Kind::playlist: {
        const Playlist &playlist = std::get<Playlist>(payload);
        if (!playlist.trackCount)
            return std::nullopt;
        return QCoreApplication::translate("LibraryCard", "%n songs", "Playlist track count", int(*playlist.trackCount));
    }
    case Kind::album: {
        const QString line = LibraryCards::albumLine(std::get<Album>(payload));
        return line.isEmpty() ? QCoreApplication::translate("LibraryCard", "Album") : line;
    }
    case Kind::uploadedSongs: {
        const Playlist &playlist = std::get<Playlist>(payload);
        if (!playlist.trackCount)
            return QCoreApplication::translate("LibraryCard", "Uploads");
        return QCoreApplication::translate("LibraryCard", "%n songs", "Uploaded songs count", int(*playlist.trackCount));
    }
    case Kind::artist: return QCoreApplication::translate("LibraryCard", "Artist");
    case Kind::podcast: return std::get<PodcastShow>(payload).author;
    }
    return std::nullopt;
}

// Album lines and podcast authors carry names of any length, so those two are held to one line.
int LibraryItem::subtitleLineLimit() const
{
    return kind == Kind::album || kind == Kind::podcast ? 1 : 0;
}

std::optional<QUrl> LibraryItem::artworkURL() const
{
    switch (kind) {
    case Kind::playlist:
    case Kind::uploadedSongs: return highQuality(std::get<Playlist>(payload).thumbnailURL);
    case Kind::album: return highQuality(std::get<Album>(payload).thumbnailURL);
    case Kind::artist: return highQuality(std::get<Artist>(payload).thumbnailURL);
    // A show's artwork is passed on as it is, without the high-quality step the other kinds go
    // through.
    case Kind::podcast: return std::get<PodcastShow>(payload).thumbnailURL;
    }
    return std::nullopt;
}

// These names match the empty-state symbols in LibraryFilter's table but are written out
// separately, so a change to one has to be repeated in the other.
QString LibraryItem::placeholderSymbol() const
{
    switch (kind) {
    case Kind::playlist: return QStringLiteral("music.note.list");
    case Kind::album: return QStringLiteral("square.stack");
    case Kind::uploadedSongs: return QStringLiteral("tray.and.arrow.up.fill");
    case Kind::artist: return QStringLiteral("person.fill");
    case Kind::podcast: return QStringLiteral("mic.fill");
    }
    return {};
}

bool LibraryItem::isRound() const
{
    return kind == Kind::artist;
}

bool LibraryItem::hasMenu() const
{
    return kind != Kind::uploadedSongs;
}

// An uploads card leads to a plain Playlist value, just as a playlist card does, so the kind is
// lost after the click. An album is first turned into a playlist, because its page is opened from
// one.
NavigationDestination LibraryItem::destination() const
{
    switch (kind) {
    case Kind::playlist:
    case Kind::uploadedSongs: return std::get<Playlist>(payload);
    case Kind::album: return LibraryCards::playlist(std::get<Album>(payload));
    case Kind::artist: return std::get<Artist>(payload);
    case Kind::podcast: return std::get<PodcastShow>(payload);
    }
    return {};
}

namespace LibraryCards {

// The builder's result is returned unchanged, whereas the favorites shelf clears libraryTargetId
// on the playlist it builds the same way.
Playlist playlist(const Album &album)
{
    return ItemMenuBuilder::albumDetailPlaylist(album, std::nullopt);
}

// Collecting the parts before joining avoids a stray bullet: artists "A, B" and year "1999" give
// "A, B • 1999", and the year alone gives just "1999".
QString albumLine(const Album &album)
{
    QStringList parts;
    const QString artists = album.artistsDisplay();
    if (!artists.isEmpty())
        parts.append(artists);
    if (album.year)
        parts.append(*album.year);
    return parts.join(QStringLiteral(" \u2022 "));
}

} // namespace LibraryCards

// Under All the blocks come as uploads, playlists, albums, artists, podcasts, which is not the
// order of the chips. The items hold copies, so later changes in the library show up only after
// this is called again and the result is set on the model.
QList<LibraryItem> filteredItems(const LibraryViewModel &library, LibraryFilter::Value filter)
{
    QList<LibraryItem> items;
    const bool all = filter == LibraryFilter::All;
    // Without an uploads playlist no card is added, so the Uploads filter then gives an empty
    // list.
    if ((all || filter == LibraryFilter::Uploads) && library.uploadedSongsPlaylist())
        items.append(LibraryItem::uploadedSongs(*library.uploadedSongsPlaylist()));
    if (all || filter == LibraryFilter::Playlists) {
        for (const Playlist &playlist : library.playlists())
            items.append(LibraryItem::playlist(playlist));
    }
    if (all || filter == LibraryFilter::Albums) {
        for (const Album &album : library.albums())
            items.append(LibraryItem::album(album));
    }
    if (all || filter == LibraryFilter::Artists) {
        for (const Artist &artist : library.artists())
            items.append(LibraryItem::artist(artist));
    }
    if (all || filter == LibraryFilter::Podcasts) {
        for (const PodcastShow &show : library.podcastShows())
            items.append(LibraryItem::podcast(show));
    }
    return items;
}

void LibraryItemsModel::setItems(QList<LibraryItem> items)
{
    // The old count is read before the list is replaced, and the signal is sent after the reset
    // has ended, so handlers see the new rows. Replacing 5 items by 5 others resets the model but
    // sends no countChanged.
    const int before = count();
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
    if (count() != before)
        emit countChanged();
}

int LibraryItemsModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has no children, so a valid parent has zero rows.
    return parent.isValid() ? 0 : int(m_items.size());
}

LibraryItemsModel::LibraryItemsModel(QObject *parent)
    : QAbstractListModel(parent)
{
    // Subtitles are translated when data() runs, so cells already shown depend on being read again
    // after a language change.
    followLanguageInCells(this);
}

QVariant LibraryItemsModel::data(const QModelIndex &index, int role) const
{
    // A valid index can still be out of date after the list has shrunk, hence the check against
    // the current size.
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const LibraryItem &item = m_items[index.row()];
    switch (role) {
    case ItemIdRole: return item.id();
    case KindRole: return int(item.kind);
    case TitleRole: return item.title();
    // An absent subtitle reads as an empty string here; HasSubtitleRole is what tells the view
    // that there is none.
    case SubtitleRole: return item.subtitle().value_or(QString());
    case HasSubtitleRole: return item.subtitle().has_value();
    case SubtitleLinesRole: return item.subtitleLineLimit();
    case ArtworkUrlRole: return item.artworkURL().value_or(QUrl());
    case PlaceholderSymbolRole: return item.placeholderSymbol();
    case IsRoundRole: return item.isRound();
    case HasMenuRole: return item.hasMenu();
    default: return {};
    }
}

QHash<int, QByteArray> LibraryItemsModel::roleNames() const
{
    // QML delegates read the cells by these names, so a new role needs an entry here as well as a
    // case in data().
    return {{ItemIdRole, "itemId"},
            {KindRole, "kind"},
            {TitleRole, "title"},
            {SubtitleRole, "subtitle"},
            {HasSubtitleRole, "hasSubtitle"},
            {SubtitleLinesRole, "subtitleLines"},
            {ArtworkUrlRole, "artworkUrl"},
            {PlaceholderSymbolRole, "placeholderSymbol"},
            {IsRoundRole, "isRound"},
            {HasMenuRole, "hasMenu"}};
}

} // namespace tamro
