/*
 * Passes a source model through and answers one extra role with a card map, built on request from
 * the row's fields with role ids looked up when the source is set.
 */
#include "VideoCardListModel.h"
#include "platform/localization/FollowLanguage.h"

namespace tamro {

VideoCardListModel::VideoCardListModel(QObject *parent)
    : QIdentityProxyModel(parent)
{
    followLanguageInCells(this);
}

void VideoCardListModel::setSource(QAbstractItemModel *source)
{
    if (sourceModel() == source)
        return;
    // Before the reset: the views read the cards during it.
    m_roles = source ? VideoPresentation::VideoRoles::of(*source) : VideoPresentation::VideoRoles{};
    setSourceModel(source);
    emit sourceChanged();
}

YouTubeVideo VideoCardListModel::video(int row) const
{
    // Past either end, or with no source, the caller gets a default video instead of a read at a
    // bad index.
    if (!sourceModel() || row < 0 || row >= sourceModel()->rowCount())
        return {};
    return m_roles.read(*sourceModel(), row);
}

QVariant VideoCardListModel::data(const QModelIndex &index, int role) const
{
    if (role == CardRole) {
        if (!index.isValid() || !sourceModel())
            return {};
        // The proxy keeps the source's row numbers, so no mapping is needed.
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
