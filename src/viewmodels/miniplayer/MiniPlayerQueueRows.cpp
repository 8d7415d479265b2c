/*
 * Adds one computed role to the player's queue model and passes other roles through unchanged. The
 * owning entry's id is cached in m_owner, and data() compares the asked row with the one
 * ownerRow() finds for that id. Three player signals lead to one slot, which refreshes the cached
 * id before it announces changed rows.
 */
#include "MiniPlayerQueueRows.h"

#include "services/player/PlayerQueueModel.h"
#include "services/player/PlayerService.h"

namespace tamro {

MiniPlayerQueueRows::MiniPlayerQueueRows(PlayerService &player, QObject *parent)
    : QIdentityProxyModel(parent)
    , m_player(player)
{
    setSourceModel(player.queueModel());
    // Both cached values are filled before the signals are connected, so the first signal is
    // compared with the real starting state.
    m_owner = player.queueEntryIDOwningCurrentPlayback();
    m_wasEmpty = isEmpty();
    for (auto signal : {&PlayerService::queueChanged, &PlayerService::activePlaybackQueueEntryIDChanged,
                        &PlayerService::currentTrackChanged})
        connect(&player, signal, this, &MiniPlayerQueueRows::ownerMayHaveChanged);
}

bool MiniPlayerQueueRows::isEmpty() const
{
    return m_player.queueEntries().isEmpty();
}

std::optional<int> MiniPlayerQueueRows::ownerRow() const
{
    if (!m_owner)
        return std::nullopt;
    // Ids are compared as text, so this must have the same brace-free form as the role's value.
    const QString id = m_owner->toString(QUuid::WithoutBraces);
    for (int row = 0; row < rowCount(); ++row) {
        if (index(row, 0).data(PlayerQueueModel::EntryIdRole).toString() == id)
            return row;
    }
    return std::nullopt;
}

QVariant MiniPlayerQueueRows::data(const QModelIndex &index, int role) const
{
    if (role != IsOwnerRole)
        return QIdentityProxyModel::data(index, role);
    if (!index.isValid())
        return {};
    const std::optional<int> owner = ownerRow();
    return owner && *owner == index.row();
}

QHash<int, QByteArray> MiniPlayerQueueRows::roleNames() const
{
    QHash<int, QByteArray> names = QIdentityProxyModel::roleNames();
    names.insert(IsOwnerRole, "isOwner");
    return names;
}

void MiniPlayerQueueRows::ownerMayHaveChanged()
{
    // The queue model has already moved its rows; every row may change its
    // highlight after a move, so all are told.
    m_owner = m_player.queueEntryIDOwningCurrentPlayback();
    // With no rows, rowCount() - 1 would be -1 and give an invalid index.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {IsOwnerRole});
    const bool empty = isEmpty();
    if (empty != m_wasEmpty) {
        m_wasEmpty = empty;
        emit isEmptyChanged();
    }
}

} // namespace tamro
