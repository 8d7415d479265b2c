#pragma once

// The Podcasts page's shelves, one row per section, each with the model of
// its cards. A list that only grew at its end inserts the new shelves in one
// step; an equal one touches nothing.

#include "models/Podcast.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace tamro {

// The cards of one shelf: shows and episodes, with what each card shows.
class PodcastCardsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Podcasts view model")
    Q_PROPERTY(int count READ rowCount CONSTANT)

public:
    enum Role {
        ItemIdRole = Qt::UserRole + 1,
        IsShowRole,
        TitleRole,
        SubtitleRole,
        ThumbnailRole,
        DurationBadgeRole,
        ProgressRole,
        IsPlayedRole,
        CardWidthRole,
    };

    PodcastCardsModel(QList<PodcastSectionItem> items, QObject *parent);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Show title, "•" and published date, each when present.
    static QString episodeDetail(const PodcastEpisode &episode);

private:
    QList<PodcastSectionItem> m_items;
};

class PodcastShelvesModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Podcasts view model")

public:
    enum Role { SectionIdRole = Qt::UserRole + 1, TitleRole, CardsRole };

    explicit PodcastShelvesModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // `sections` extends the shown list, or replaces it.
    void apply(const QList<PodcastSection> &sections, bool extends);

private:
    QList<PodcastSection> m_sections;
    QList<PodcastCardsModel *> m_cards;
};

} // namespace tamro
