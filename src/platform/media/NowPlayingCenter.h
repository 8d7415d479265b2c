#pragma once

// The desktop's one Now Playing entry of this app: what is shown and whether
// it plays. Whoever publishes writes here; the MPRIS service renders it.

#include <QObject>
#include <QString>

#include <optional>

namespace tamro {

struct NowPlayingInfo
{
    QString title;
    QString artist;
    std::optional<QString> album;
    std::optional<QString> artUrl;
    // Seconds.
    std::optional<double> duration;
    // The track's or video's id, when the entry carries one.
    std::optional<QString> videoId;
    // Marks who published the entry; none for an entry standing in for the page.
    std::optional<QString> serviceIdentifier;

    friend bool operator==(const NowPlayingInfo &, const NowPlayingInfo &) = default;
};

enum class NowPlayingPlaybackState { unknown, playing, paused, stopped };

class NowPlayingCenter : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    const std::optional<NowPlayingInfo> &info() const { return m_info; }
    void setInfo(const std::optional<NowPlayingInfo> &info);

    NowPlayingPlaybackState playbackState() const { return m_playbackState; }
    void setPlaybackState(NowPlayingPlaybackState state);

Q_SIGNALS:
    void infoChanged();
    void playbackStateChanged();

private:
    std::optional<NowPlayingInfo> m_info;
    NowPlayingPlaybackState m_playbackState = NowPlayingPlaybackState::unknown;
};

} // namespace tamro
