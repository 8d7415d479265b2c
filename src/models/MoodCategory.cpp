#include "models/MoodCategory.h"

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
    if (id.startsWith(withParams))
        return Id{category, id.mid(withParams.size())};
    return Id{id, std::nullopt};
}

} // namespace tamro
