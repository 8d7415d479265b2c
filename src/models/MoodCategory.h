#pragma once

#include <QString>

#include <cstddef>

#include <optional>

namespace tamro {

struct Playlist;

// One mood or genre category page.
struct MoodCategory
{
    QString browseId;
    std::optional<QString> params;
    QString title;
    // The card's colour as the service gives it ("#rrggbb"), when known.
    std::optional<QString> color;

    struct Id
    {
        QString browseId;
        std::optional<QString> params;

        friend bool operator==(const Id &, const Id &) = default;
    };

    // The browse id and params hidden in a mood-and-genre playlist id, or
    // nothing for any other id.
    static std::optional<Id> parseId(const QString &id);

    // The category a playlist reference names: its endpoint when it has
    // one, else its id when parseId splits it; titled with the playlist's.
    static std::optional<MoodCategory> namedBy(const Playlist &playlist);

    // The browse id, then "_" and the params when there are any: for the
    // category browse id the form parseId splits again.
    QString id() const;

    friend bool operator==(const MoodCategory &, const MoodCategory &) = default;
};

size_t qHash(const MoodCategory &category, size_t seed = 0);

} // namespace tamro
