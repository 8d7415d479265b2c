#pragma once

// What the Library page's grid shows: one item per card (a playlist, an
// album, the uploads playlist, an artist or a podcast show), how each kind
// is drawn and where a click on it goes, and the list model the grid reads.

#include "LibraryFilter.h"

#include "models/Album.h"
#include "models/Artist.h"
#include "models/NavigationDestination.h"
#include "models/Playlist.h"
#include "models/Podcast.h"

#include <QAbstractListModel>
#include <QUrl>

#include <optional>
#include <variant>

namespace tamro {

class LibraryViewModel;

struct LibraryItem
{
    enum class Kind { playlist, album, uploadedSongs, artist, podcast };

    Kind kind = Kind::playlist;
    std::variant<Playlist, Album, Artist, PodcastShow> payload;

    static LibraryItem playlist(const Playlist &playlist) { return {Kind::playlist, playlist}; }
    static LibraryItem album(const Album &album) { return {Kind::album, album}; }
    static LibraryItem uploadedSongs(const Playlist &playlist) { return {Kind::uploadedSongs, playlist}; }
    static LibraryItem artist(const Artist &artist) { return {Kind::artist, artist}; }
    static LibraryItem podcast(const PodcastShow &show) { return {Kind::podcast, show}; }

    // "playlist-", "album-", "uploads-", "artist-", "podcast-" + the payload's id.
    QString id() const;
    QString title() const;
    // None when the kind shows no subtitle.
    std::optional<QString> subtitle() const;
    // Lines the subtitle may take; 0 for no limit.
    int subtitleLineLimit() const;
    std::optional<QUrl> artworkURL() const;
    QString placeholderSymbol() const;
    bool isRound() const;
    // The uploads card has no menu.
    bool hasMenu() const;
    // The value a click pushes.
    NavigationDestination destination() const;
};

namespace LibraryCards {
// The playlist value an album card pushes.
Playlist playlist(const Album &album);
// Artists, then the year, joined by " • "; empty when neither.
QString albumLine(const Album &album);
}

// The items of a filter, in the view model's order; uploads first in "All".
QList<LibraryItem> filteredItems(const LibraryViewModel &library, LibraryFilter::Value filter);

class LibraryItemsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Library page's view model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        ItemIdRole = Qt::UserRole + 1,
        KindRole,
        TitleRole,
        SubtitleRole,
        HasSubtitleRole,
        SubtitleLinesRole,
        ArtworkUrlRole,
        PlaceholderSymbolRole,
        IsRoundRole,
        HasMenuRole,
    };

    explicit LibraryItemsModel(QObject *parent = nullptr);

    int count() const { return int(m_items.size()); }
    const QList<LibraryItem> &items() const { return m_items; }
    // One reset per call.
    void setItems(QList<LibraryItem> items);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<LibraryItem> m_items;
};

} // namespace tamro
