/*
 * Stores the entry and its playback state, and signals a change only when the new value differs,
 * after storing it.
 */
#include "platform/media/NowPlayingCenter.h"

namespace tamro {

void NowPlayingCenter::setInfo(const std::optional<NowPlayingInfo> &info)
{
    if (m_info == info)
        return;
    m_info = info;
    Q_EMIT infoChanged();
}

void NowPlayingCenter::setPlaybackState(NowPlayingPlaybackState state)
{
    if (m_playbackState == state)
        return;
    m_playbackState = state;
    Q_EMIT playbackStateChanged();
}

} // namespace tamro
