#pragma once

// A list of videos as the views show them: the source's rows, each with a
// `card` role holding what a card or row shows (a rail's cards, the list
// rows). The source's roles are named as the video's fields.

#include "VideoPresentation.h"

#include <QIdentityProxyModel>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class VideoCardListModel : public QIdentityProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel *source READ sourceModel WRITE setSource NOTIFY sourceChanged)
public:
    static constexpr int CardRole = Qt::UserRole + 1000;

    explicit VideoCardListModel(QObject *parent = nullptr);

    void setSource(QAbstractItemModel *source);
    YouTubeVideo video(int row) const;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void sourceChanged();

private:
    VideoPresentation::VideoRoles m_roles;
};

} // namespace tamro
