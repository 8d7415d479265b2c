/*
 * Translates between playlist references and mood category pages. A playlist's own endpoint wins;
 * without one, its id is split by parseId, and an id outside the mood-and-genre family names no
 * category. id() joins the parts again, so an id that went through the split comes back unchanged.
 */
#include "models/MoodCategory.h"

#include "models/ModelHash.h"
#include "models/Playlist.h"

namespace tamro {

std::optional<MoodCategory::Id> MoodCategory::parseId(const QString &id)
{
    static const QString family = QStringLiteral("FEmusic_moods_and_genres");
    static const QString category = QStringLiteral("FEmusic_moods_and_genres_category");
    if (!id.startsWith(family))
        return std::nullopt;
    if (id == category)
        return Id{category, std::nullopt};
    const QString withParams = category + QLatin1Char('_');
    // The underscore belongs to the prefix, so "FEmusic_moods_and_genres_category_abc" gives the
    // params "abc". Other ids of the family fall through and stay whole, without params.
    if (id.startsWith(withParams))
        return Id{category, id.mid(withParams.size())};
    return Id{id, std::nullopt};
}

std::optional<MoodCategory> MoodCategory::namedBy(const Playlist &playlist)
{
    if (playlist.moodCategoryEndpoint)
        return MoodCategory{playlist.moodCategoryEndpoint->browseId, playlist.moodCategoryEndpoint->params,
                            playlist.title, std::nullopt};
    if (const std::optional<Id> parsed = parseId(playlist.id))
        return MoodCategory{parsed->browseId, parsed->params, playlist.title, std::nullopt};
    return std::nullopt;
}

QString MoodCategory::id() const
{
    return params ? browseId + QLatin1Char('_') + *params : browseId;
}

size_t qHash(const MoodCategory &category, size_t seed)
{
    return HashFeeder(seed).add(category.browseId).add(category.params).add(category.title).add(category.color).result();
}

} // namespace tamro
