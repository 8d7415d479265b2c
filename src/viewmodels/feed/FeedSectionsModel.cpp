/*
 * Feed sections become list rows here, each paired by position with a ShelfModel that holds the
 * section's cards. apply() compares the incoming list with the shown one and chooses between a
 * full reset, updates in place and an appended tail. The account, the layout direction and the
 * presentation flags are kept here so that makeShelf() can hand them to shelves that appear later.
 * Section and shelf lists must change together, since data() reads both with the same row number.
 */
#include "FeedSectionsModel.h"

#include "ShelfModel.h"
#include "platform/localization/FollowLanguage.h"

namespace tamro {

FeedSectionsModel::FeedSectionsModel(QObject *parent)
    : QAbstractListModel(parent)
{
    followLanguageInCells(this);
}

int FeedSectionsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_sections.size());
}

QVariant FeedSectionsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_sections.size())
        return {};
    const HomeSection &section = m_sections[index.row()];
    switch (role) {
    case SectionIdRole: return section.id;
    case TitleRole: return section.title;
    case ChartRole: return section.isChart && m_numbersCharts;
    case ShelfRole: return QVariant::fromValue(static_cast<QObject *>(m_shelves[index.row()]));
    default: return {};
    }
}

QHash<int, QByteArray> FeedSectionsModel::roleNames() const
{
    return {{SectionIdRole, "sectionId"}, {TitleRole, "title"}, {ChartRole, "isChart"}, {ShelfRole, "shelf"}};
}

ShelfModel *FeedSectionsModel::makeShelf(const HomeSection &section)
{
    // Parented to this model, which therefore destroys the shelves that are still shown when it
    // goes.
    auto *shelf = new ShelfModel(this);
    shelf->setAccount(m_account);
    shelf->setOffersPlayActions(m_offersPlayActions);
    // Cards are numbered only when the section is a chart and the page also numbers charts; either
    // one being off gives a plain shelf.
    shelf->apply(section.items, section.isChart && m_numbersCharts, m_rightToLeft);
    return shelf;
}

void FeedSectionsModel::apply(const QList<HomeSection> &sections)
{
    const qsizetype kept = m_sections.size();
    // Stays true while the shown ids are a prefix of the new ones. With a, b on show, a, b, c
    // keeps both shelves and appends c, while b, a or a alone resets. An empty model has nothing
    // to compare, so its first sections arrive as inserted rows.
    bool sameIds = sections.size() >= kept;
    for (qsizetype i = 0; sameIds && i < kept; ++i)
        sameIds = sections[i].id == m_sections[i].id;
    if (!sameIds) {
        beginResetModel();
        // Taken out first, so that m_shelves is refilled from empty and its rows match m_sections
        // again.
        const QList<ShelfModel *> old = std::exchange(m_shelves, {});
        m_sections = sections;
        for (const HomeSection &section : sections)
            m_shelves.append(makeShelf(section));
        endResetModel();
        // The delegates let go of the old shelves once the reset is through.
        for (ShelfModel *shelf : old)
            shelf->deleteLater();
        return;
    }
    for (qsizetype i = 0; i < kept; ++i) {
        // An appended page leaves the shelves before it as they are: no cost
        // that grows with what is already shown.
        if (sections[i] == m_sections[i])
            continue;
        // Compared before the next line overwrites the old section. Only these two fields are
        // roles of the row; changed cards are announced by the shelf itself.
        const bool headerChanged = sections[i].title != m_sections[i].title || sections[i].isChart != m_sections[i].isChart;
        m_sections[i] = sections[i];
        m_shelves[i]->apply(sections[i].items, sections[i].isChart && m_numbersCharts, m_rightToLeft);
        if (headerChanged)
            emit dataChanged(index(int(i)), index(int(i)), {TitleRole, ChartRole});
    }
    if (sections.size() > kept) {
        // The last row is inclusive: growing from 3 sections to 5 announces rows 3 to 4.
        beginInsertRows({}, int(kept), int(sections.size() - 1));
        for (qsizetype i = kept; i < sections.size(); ++i) {
            m_sections.append(sections[i]);
            m_shelves.append(makeShelf(sections[i]));
        }
        endInsertRows();
    }
}

void FeedSectionsModel::setAccount(FeedAccountPort *account)
{
    m_account = account;
    for (ShelfModel *shelf : std::as_const(m_shelves))
        shelf->setAccount(account);
}

void FeedSectionsModel::setRightToLeft(bool rightToLeft)
{
    if (m_rightToLeft == rightToLeft)
        return;
    // Stored as well as passed on, because makeShelf() reads it for sections that arrive later.
    m_rightToLeft = rightToLeft;
    for (qsizetype i = 0; i < m_sections.size(); ++i)
        m_shelves[i]->apply(m_sections[i].items, m_sections[i].isChart && m_numbersCharts, rightToLeft);
}

void FeedSectionsModel::setPresentation(bool numbersCharts, bool offersPlayActions)
{
    m_numbersCharts = numbersCharts;
    m_offersPlayActions = offersPlayActions;
}

} // namespace tamro
