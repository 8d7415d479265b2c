#pragma once

// The History page's rows: each section's title, then a row for each of its
// songs (other kinds are not listed). An equal list touches nothing; a list
// that only grew at its end inserts the new rows in one step.

#include "models/HomeSection.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class HistoryRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the History view model")

public:
    enum Role {
        IsHeaderRole = Qt::UserRole + 1,
        RowIdRole,
        TitleRole,
        ArtistsRole,
        DurationRole,
        ExplicitRole,
        VideoIdRole,
        ThumbnailRole,
        SectionRole,
        SongIndexRole,
        DividerRole,
    };

    explicit HistoryRowsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void apply(const QList<HomeSection> &sections);
    // The songs a section lists, in order.
    static QList<Song> songsOf(const HomeSection &section);

private:
    struct Row
    {
        int section = 0;
        // -1 for the section's title.
        int song = -1;
        bool isLast = false;
        QString sectionId;
        QString title;
        std::optional<Song> value;
    };
    static QList<Row> rowsOf(const QList<HomeSection> &sections, int firstSection);

    QList<HomeSection> m_sections;
    QList<Row> m_rows;
};

} // namespace tamro
