#pragma once

// The small closed sets the video mode offers: ratings, explore destinations,
// search filters and the player's quality labels. Display names are
// translated at each call, so a language switch shows at the next lookup.

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace tamro {

enum class YouTubeRating { like, dislike, none };

class YouTubeDestination
{
public:
    enum Case { gaming, news, sports, live, fashion, learning };

    constexpr YouTubeDestination(Case value) noexcept : m_case(value) {}

    // Exact, case-sensitive match of a raw value.
    static std::optional<YouTubeDestination> fromRawValue(QStringView raw);
    static const QList<YouTubeDestination> &allCases();

    constexpr Case value() const noexcept { return m_case; }
    QString rawValue() const;
    QString id() const { return rawValue(); }
    // "FE" + raw value + "_destination".
    QString browseId() const;
    QString displayName() const;

    friend constexpr bool operator==(YouTubeDestination, YouTubeDestination) = default;

private:
    Case m_case = gaming;
};

class YouTubeSearchFilter
{
public:
    enum Case { all, videos, channels, playlists };

    constexpr YouTubeSearchFilter(Case value) noexcept : m_case(value) {}

    static std::optional<YouTubeSearchFilter> fromRawValue(QStringView raw);
    static const QList<YouTubeSearchFilter> &allCases();

    constexpr Case value() const noexcept { return m_case; }
    QString rawValue() const;
    QString id() const { return rawValue(); }
    QString displayName() const;
    // The search request's "params"; nothing for `all`, whose request
    // carries no "params" key.
    std::optional<QString> searchParams() const;

    friend constexpr bool operator==(YouTubeSearchFilter, YouTubeSearchFilter) = default;

private:
    Case m_case = all;
};

size_t qHash(YouTubeDestination destination, size_t seed = 0) noexcept;
size_t qHash(YouTubeSearchFilter filter, size_t seed = 0) noexcept;

// Labels of the web player's quality levels.
struct YouTubeQuality
{
    YouTubeQuality() = delete;

    // Exact, case-sensitive lookup; an unknown level comes back unchanged.
    static QString displayName(const QString &level);
};

} // namespace tamro
