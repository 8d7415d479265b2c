#pragma once

// The mini player's read-only queue rows: the player's queue model with one
// more role, "isOwner", true on the row whose entry owns what is playing.
// It follows the entry's id, not its position, so a moved entry keeps its
// highlight; without an owning entry no row has it.

#include <QIdentityProxyModel>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tamro {

class PlayerService;

class MiniPlayerQueueRows : public QIdentityProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the mini player's model makes it")
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY isEmptyChanged)

public:
    static constexpr int IsOwnerRole = Qt::UserRole + 100;

    explicit MiniPlayerQueueRows(PlayerService &player, QObject *parent = nullptr);

    bool isEmpty() const;
    // The row of the first entry with the owning id, if any.
    std::optional<int> ownerRow() const;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void isEmptyChanged();

private:
    void ownerMayHaveChanged();

    PlayerService &m_player;
    std::optional<QUuid> m_owner;
    bool m_wasEmpty = true;
};

} // namespace tamro
