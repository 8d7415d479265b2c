#pragma once

// The cards of one feed shelf. The (id, width) keys, the chart flag and the
// layout direction decide between a reset (the views rebuild their cells)
// and a dataChanged of the rows whose content changed.

#include "models/HomeSection.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tamro {

class FeedAccountPort;

class ShelfModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by a feed page's view model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool isChart READ isChart NOTIFY rebuilt)
    Q_PROPERTY(int rebuildCount READ rebuildCount NOTIFY rebuilt)

public:
    enum Role {
        ItemIdRole = Qt::UserRole + 1,
        KindRole,
        TitleRole,
        SubtitleRole,
        AccessibleLabelRole,
        RankRole,
        ExplicitRole,
        CellWidthRole,
        VideoSongRole,
        CandidatesRole,
        GradientFromRole,
        GradientToRole,
        SymbolRole,
        PlayActionRole,
        LikedRole,
        LikeAllowedRole,
    };
    Q_ENUM(Role)

    explicit ShelfModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_items.size()); }
    bool isChart() const { return m_isChart; }
    const QList<HomeSectionItem> &items() const { return m_items; }
    // How many times the rows were rebuilt; tests and the bench read it.
    int rebuildCount() const { return m_rebuilds; }
    quint64 observationGeneration() const { return m_generation; }

    void apply(const QList<HomeSectionItem> &items, bool isChart, bool rightToLeft = false);
    // Off: no card shows a play button.
    void setOffersPlayActions(bool on) { m_offersPlayActions = on; }
    // Likes and their permission come from here; null allows nothing.
    void setAccount(FeedAccountPort *account);
    // The like status of these videos changed: their rows update in a posted
    // call, dropped when the shelf's songs changed meanwhile.
    void likesChanged(const QStringList &videoIds);

signals:
    void countChanged();
    void rebuilt();

private:
    bool allowsLikes() const;
    void refreshLikes(const QStringList &videoIds, quint64 generation);
    void permissionChanged();

    QList<HomeSectionItem> m_items;
    QList<QPair<QString, double>> m_keys;
    bool m_isChart = false;
    bool m_offersPlayActions = true;
    bool m_rightToLeft = false;
    int m_rebuilds = 0;
    quint64 m_generation = 0;
    QStringList m_songKeys;
    QPointer<FeedAccountPort> m_account;
    bool m_allowsLikes = false;
};

} // namespace tamro
