/*
 * Two nested list models: each row of the outer one is a shelf, and its cards role hands out an
 * inner model with that shelf's items. The outer model keeps m_sections and m_cards in step, so
 * one index names the same shelf in both. apply() is where they change, either growing at the end
 * or being rebuilt as a whole, with a new card model for each shelf it adds.
 */
#include "PodcastShelvesModel.h"
#include "platform/localization/FollowLanguage.h"

#include <QCoreApplication>

namespace tamro {

PodcastCardsModel::PodcastCardsModel(QList<PodcastSectionItem> items, QObject *parent)
    : QAbstractListModel(parent)
    , m_items(std::move(items))
{
    // The separator in episodeDetail() is translated at each read and not stored, so reading the
    // cells again is enough to get it in another language.
    followLanguageInCells(this);
}

int PodcastCardsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QString PodcastCardsModel::episodeDetail(const PodcastEpisode &episode)
{
    QStringList parts;
    if (episode.showTitle)
        parts.append(*episode.showTitle);
    // The separator is a part of its own, and the join puts spaces around it. It goes in only
    // between two texts: a show title and a date give "Title • Date", a date alone gives just
    // "Date".
    if (episode.showTitle && episode.publishedDate)
        parts.append(QCoreApplication::translate("PodcastsPage", "•"));
    if (episode.publishedDate)
        parts.append(*episode.publishedDate);
    return parts.join(QLatin1Char(' '));
}

QVariant PodcastCardsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const PodcastSectionItem &item = m_items[index.row()];
    // An item is a show or an episode, and a null show means that episode is set. Title, subtitle
    // and thumbnail rely on this when they read the episode.
    const PodcastShow *show = item.asShow();
    const PodcastEpisode *episode = item.asEpisode();
    switch (role) {
    case ItemIdRole: return item.id();
    case IsShowRole: return show != nullptr;
    case TitleRole: return show ? show->title : episode->title;
    case SubtitleRole: return show ? show->author.value_or(QString()) : episodeDetail(*episode);
    case ThumbnailRole: {
        const std::optional<QUrl> &url = show ? show->thumbnailURL : episode->thumbnailURL;
        return url ? url->toString() : QString();
    }
    // For a show, the roles that belong to episodes give neutral values: an empty badge, no
    // progress and not played.
    case DurationBadgeRole: return episode ? episode->formattedDuration().value_or(QString()) : QString();
    case ProgressRole: return episode ? episode->playbackProgress : 0.0;
    case IsPlayedRole: return episode && episode->isPlayed;
    case CardWidthRole: return show ? 160 : 200;
    default: return {};
    }
}

QHash<int, QByteArray> PodcastCardsModel::roleNames() const
{
    return {{ItemIdRole, "itemId"},          {IsShowRole, "isShow"},     {TitleRole, "title"},
            {SubtitleRole, "subtitle"},      {ThumbnailRole, "thumbnailUrl"}, {DurationBadgeRole, "durationBadge"},
            {ProgressRole, "progress"},      {IsPlayedRole, "isPlayed"}, {CardWidthRole, "cardWidth"}};
}

PodcastShelvesModel::PodcastShelvesModel(QObject *parent)
    : QAbstractListModel(parent)
{
    followLanguageInCells(this);
}

int PodcastShelvesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_sections.size());
}

QVariant PodcastShelvesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_sections.size())
        return {};
    const PodcastSection &section = m_sections[index.row()];
    switch (role) {
    case SectionIdRole: return section.id;
    case TitleRole: return section.title;
    // Passed as a plain QObject pointer, which QML can use as an object. The index fits because
    // both lists have the same length and order.
    case CardsRole: return QVariant::fromValue(static_cast<QObject *>(m_cards[index.row()]));
    default: return {};
    }
}

QHash<int, QByteArray> PodcastShelvesModel::roleNames() const
{
    return {{SectionIdRole, "sectionId"}, {TitleRole, "title"}, {CardsRole, "cards"}};
}

void PodcastShelvesModel::apply(const QList<PodcastSection> &sections, bool extends)
{
    // Only the tail is read here, so a caller that passes extends vouches that the held shelves
    // still open the list unchanged. With 3 shelves held and 5 given, rows 3 and 4 are inserted
    // and the first three keep their card models. A list that is not longer takes the full reset,
    // even with extends.
    if (extends && sections.size() > m_sections.size()) {
        const int first = int(m_sections.size());
        beginInsertRows({}, first, int(sections.size() - 1));
        for (qsizetype i = first; i < sections.size(); ++i) {
            // Both lists grow together, before endInsertRows() lets views read the new rows.
            m_sections.append(sections[i]);
            m_cards.append(new PodcastCardsModel(sections[i].items, this));
        }
        endInsertRows();
        return;
    }
    beginResetModel();
    // Set aside and not deleted yet, since delegates may still point at these models during the
    // reset. As children of this model they would otherwise stay until it is destroyed, adding up
    // with each reset.
    const QList<PodcastCardsModel *> old = std::exchange(m_cards, {});
    m_sections = sections;
    for (const PodcastSection &section : sections)
        m_cards.append(new PodcastCardsModel(section.items, this));
    endResetModel();
    // The delegates let go of the old cards once the reset is through.
    for (PodcastCardsModel *cards : old)
        cards->deleteLater();
}

} // namespace tamro
