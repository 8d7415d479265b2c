#pragma once

// A video grid as the rows of one list view: the leading rows (Home's rails,
// one per row of `leading`), the topic footer, a heading, the videos of
// `source` n to a row, and the paging row. A page appended to the videos
// inserts rows (and refreshes a partly filled last row); only a reset of
// the videos, a new column count or a new source resets the rows, so
// delegates and the scroll position survive paging.

#include "VideoPresentation.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class VideoGridRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    // The videos: any list model whose roles are named as the video's fields.
    Q_PROPERTY(QAbstractItemModel *source READ source WRITE setSource NOTIFY sourceChanged)
    // Rows shown before everything else, one per row of this model; a row's
    // `leading` role holds its roles by name.
    Q_PROPERTY(QAbstractItemModel *leading READ leading WRITE setLeading NOTIFY leadingChanged)
    Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY columnsChanged)
    Q_PROPERTY(bool showsFooter READ showsFooter WRITE setShowsFooter NOTIFY showsFooterChanged)
    Q_PROPERTY(bool showsHeading READ showsHeading WRITE setShowsHeading NOTIFY showsHeadingChanged)
    Q_PROPERTY(bool showsPaging READ showsPaging WRITE setShowsPaging NOTIFY showsPagingChanged)
    Q_PROPERTY(int videoCount READ videoCount NOTIFY videoCountChanged)

public:
    enum RowKind { Leading, Footer, Heading, Cards, Paging };
    Q_ENUM(RowKind)
    enum Role { KindRole = Qt::UserRole + 1, LeadingIndexRole, LeadingRole, CardsRole, FirstIndexRole };

    explicit VideoGridRowsModel(QObject *parent = nullptr);

    QAbstractItemModel *source() const { return m_source; }
    void setSource(QAbstractItemModel *source);
    QAbstractItemModel *leading() const { return m_leading; }
    void setLeading(QAbstractItemModel *leading);
    int columns() const { return m_columns; }
    void setColumns(int columns);
    bool showsFooter() const { return m_showsFooter; }
    void setShowsFooter(bool on);
    bool showsHeading() const { return m_showsHeading; }
    void setShowsHeading(bool on);
    bool showsPaging() const { return m_showsPaging; }
    void setShowsPaging(bool on);
    int videoCount() const { return m_videoCount; }
    // The video behind a card, for the page's route.
    YouTubeVideo video(int index) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void sourceChanged();
    void leadingChanged();
    void columnsChanged();
    void showsFooterChanged();
    void showsHeadingChanged();
    void showsPagingChanged();
    void videoCountChanged();

private:
    int leadingCount() const { return m_leadingCount; }
    int cardRowsFor(int videos) const { return (videos + m_columns - 1) / m_columns; }
    int footerRow() const { return m_leadingCount; }
    int headingRow() const { return m_leadingCount + (m_showsFooter ? 1 : 0); }
    int firstCardRow() const { return headingRow() + (m_showsHeading ? 1 : 0); }
    int pagingRow() const { return firstCardRow() + cardRowsFor(m_videoCount); }
    void toggleRow(bool &flag, bool on, int row);

    void resetAll();
    void videosInserted(int first, int last);
    void videosChanged(int first, int last);
    void leadingInserted(int first, int last);
    void leadingRemoved(int first, int last);
    void leadingDataChanged(int first, int last);
    void setVideoCount(int count);

    QPointer<QAbstractItemModel> m_source;
    QPointer<QAbstractItemModel> m_leading;
    QList<QMetaObject::Connection> m_sourceConnections;
    QList<QMetaObject::Connection> m_leadingConnections;
    VideoPresentation::VideoRoles m_roles;
    int m_columns = 1;
    int m_videoCount = 0;
    int m_leadingCount = 0;
    bool m_showsFooter = false;
    bool m_showsHeading = false;
    bool m_showsPaging = false;
};

} // namespace tamro
