#include "VideoCardListModel.h"

namespace tamro {

VideoCardListModel::VideoCardListModel(QObject *parent)
    : QIdentityProxyModel(parent)
{
    connect(this, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        m_roles = sourceModel() ? VideoPresentation::VideoRoles::of(*sourceModel()) : VideoPresentation::VideoRoles{};
    });
}

void VideoCardListModel::setSource(QAbstractItemModel *source)
{
    if (sourceModel() == source)
        return;
    m_roles = source ? VideoPresentation::VideoRoles::of(*source) : VideoPresentation::VideoRoles{};
    setSourceModel(source);
    emit sourceChanged();
}

YouTubeVideo VideoCardListModel::video(int row) const
{
    if (!sourceModel() || row < 0 || row >= sourceModel()->rowCount())
        return {};
    return m_roles.read(*sourceModel(), row);
}

QVariant VideoCardListModel::data(const QModelIndex &index, int role) const
{
    if (role == CardRole) {
        if (!index.isValid() || !sourceModel())
            return {};
        return VideoPresentation::videoCard(m_roles.read(*sourceModel(), index.row()));
    }
    return QIdentityProxyModel::data(index, role);
}

QHash<int, QByteArray> VideoCardListModel::roleNames() const
{
    QHash<int, QByteArray> names = QIdentityProxyModel::roleNames();
    names.insert(CardRole, "card");
    return names;
}

} // namespace tamro
