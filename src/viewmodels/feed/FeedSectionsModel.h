#pragma once

// The sections of a feed page, one row per shelf. Each row keeps its
// ShelfModel for as long as the section keeps its id, so appending a page
// or re-applying an equal feed touches no shelf that did not change.

#include "models/HomeSection.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tamro {

class FeedAccountPort;
class ShelfModel;

class FeedSectionsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by a feed page's view model")

public:
    enum Role { SectionIdRole = Qt::UserRole + 1, TitleRole, ChartRole, ShelfRole };

    explicit FeedSectionsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void apply(const QList<HomeSection> &sections);
    void setAccount(FeedAccountPort *account);
    void setRightToLeft(bool rightToLeft);
    // Whether chart shelves number their cards and playlist cards offer
    // their play button; both on unless a page says otherwise. Set before
    // the first apply.
    void setPresentation(bool numbersCharts, bool offersPlayActions);
    ShelfModel *shelf(int row) const { return row >= 0 && row < m_shelves.size() ? m_shelves[row] : nullptr; }

private:
    ShelfModel *makeShelf(const HomeSection &section);

    QList<HomeSection> m_sections;
    QList<ShelfModel *> m_shelves;
    QPointer<FeedAccountPort> m_account;
    bool m_rightToLeft = false;
    bool m_numbersCharts = true;
    bool m_offersPlayActions = true;
};

} // namespace tamro
