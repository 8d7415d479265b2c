#pragma once

// Value types shared by the video playback service, its watch web view and
// the video surfaces.

#include <QObject>
#include <QtGlobal>

#include <compare>
#include <tuple>

namespace tamro {

// One playback of one media source in one document of the watch page.
struct YouTubePlaybackOccurrence
{
    quint64 documentGeneration = 0;
    // Never 0 in an occurrence read from a page report.
    quint64 mediaGeneration = 0;

    friend bool operator==(const YouTubePlaybackOccurrence &, const YouTubePlaybackOccurrence &) = default;
    // By document, then by media generation.
    friend std::strong_ordering operator<=>(const YouTubePlaybackOccurrence &a, const YouTubePlaybackOccurrence &b)
    {
        return std::tie(a.documentGeneration, a.mediaGeneration) <=> std::tie(b.documentGeneration, b.mediaGeneration);
    }
};

size_t qHash(const YouTubePlaybackOccurrence &occurrence, size_t seed = 0) noexcept;

class YouTubePlaybackTypes
{
    Q_GADGET

public:
    // Where the video is shown.
    enum class SurfaceLocation { none, inline_, floating };
    Q_ENUM(SurfaceLocation)

    // The floating video window's full-screen phase.
    enum class YouTubeVideoWindowFullscreenPhase { windowed, entering, fullscreen, exiting };
    Q_ENUM(YouTubeVideoWindowFullscreenPhase)
};

using YouTubeVideoWindowFullscreenPhase = YouTubePlaybackTypes::YouTubeVideoWindowFullscreenPhase;

} // namespace tamro
