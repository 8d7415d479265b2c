#pragma once

#include "models/ModelJson.h"

#include <QList>
#include <QString>

#include <optional>

namespace tamro {

// The ten sections of the music mode: the sidebar rows, the section
// selection and the key of the re-selection counters.
enum class NavigationItem {
    home,
    explore,
    search,
    charts,
    moodsAndGenres,
    newReleases,
    podcasts,
    likedMusic,
    library,
    history,
};

// The English title ("Moods & Genres"): the stable identity, never translated.
QString rawValue(NavigationItem item);
// Exact, case-sensitive match of a whole raw value.
template<>
std::optional<NavigationItem> fromRawValue<NavigationItem>(QStringView raw);
// In sidebar order.
QList<NavigationItem> allNavigationItems();
// The title in the in-app language.
QString displayName(NavigationItem item);
// The name of the row's icon.
QString iconName(NavigationItem item);

inline size_t qHash(NavigationItem item, size_t seed = 0) noexcept
{
    return ::qHash(int(item), seed);
}

} // namespace tamro
