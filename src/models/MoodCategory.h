#pragma once

#include <QString>

#include <optional>

namespace tamro {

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

    friend bool operator==(const MoodCategory &, const MoodCategory &) = default;
};

} // namespace tamro
