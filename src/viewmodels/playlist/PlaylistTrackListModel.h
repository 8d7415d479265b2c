#pragma once

// The rows of a playlist page, kept in step with its view model by the
// view model's announcements: appended pages insert rows, one live insert
// or removal moves one row, a replacement that keeps every entry in place
// changes only the fields that differ, anything else resets.

#include "models/Song.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tamro {

class PlaylistDetailViewModel;

class PlaylistTrackListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the playlist page")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        NumberRole,
        SubtitleRole,
        // [{name, isLink}], in order; empty without links.
        ArtistLinksRole,
        HasLinksRole,
        DurationRole,
        ThumbnailRole,
        IsPlayableRole,
        IsExplicitRole,
        IsCurrentRole,
        AccessibleNameRole,
        VideoIdRole,
        // The fallback page's: the song's own artists, and "m:ss" or
        // nothing without a duration.
        PlainArtistsRole,
        ShortDurationRole,
    };

    explicit PlaylistTrackListModel(PlaylistDetailViewModel *source, QObject *parent = nullptr);

    int count() const { return int(m_rows.size()); }
    const QList<Song> &rows() const { return m_rows; }
    // The row playing now, by video id (a song listed twice: both rows).
    void setCurrentVideoId(std::optional<QString> videoId);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    const QList<Song> &sourceTracks() const;
    void takeSourceRows();
    void reset();
    void replace();
    void append(qsizetype first, qsizetype count);
    void insert(qsizetype first, qsizetype count);
    void remove(qsizetype first, qsizetype count);
    void markCurrent(const std::optional<QString> &videoId);
    void renumberFrom(qsizetype first);

    QPointer<PlaylistDetailViewModel> m_source;
    QList<Song> m_rows;
    std::optional<QString> m_currentVideoId;
};

} // namespace tamro
