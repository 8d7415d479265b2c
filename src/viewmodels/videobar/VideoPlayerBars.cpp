/*
 * Keeps the one shared set of bar services and builds bar models from it. make() gives null until
 * setServices() has supplied a player, and again after clear(). Each model takes its own copy of
 * the services, so replacing or clearing them here doesn't change models already made.
 */
#include "VideoPlayerBars.h"

#include "services/settings/SettingsManager.h"

namespace tamro {

VideoPlayerBars::VideoPlayerBars(QObject *parent) : QObject(parent) {}

VideoPlayerBars &VideoPlayerBars::shared()
{
    static VideoPlayerBars *bars = new VideoPlayerBars(nullptr);
    return *bars;
}

void VideoPlayerBars::setServices(VideoPlayerBarServices services, QObject *audioOutputs)
{
    // Drops the link to the previous settings object, which would otherwise keep signalling after
    // being replaced.
    disconnect(m_settingConnection);
    m_services = std::move(services);
    m_audioOutputs = audioOutputs;
    if (m_services->settings)
        m_settingConnection = connect(m_services->settings, &SettingsManager::showYouTubeControlsOnVideoChanged, this,
                                      &VideoPlayerBars::showsControlsOnVideoChanged);
    emit servicesChanged();
    emit showsControlsOnVideoChanged();
}

void VideoPlayerBars::clear()
{
    disconnect(m_settingConnection);
    m_services.reset();
    m_audioOutputs = nullptr;
    emit servicesChanged();
    emit showsControlsOnVideoChanged();
}

bool VideoPlayerBars::showsControlsOnVideo() const
{
    return m_services && m_services->settings && m_services->settings->showYouTubeControlsOnVideo();
}

VideoPlayerBarModel *VideoPlayerBars::make(QObject *owner, bool isDetachedWindow)
{
    if (!isReady())
        return nullptr;
    auto *model = new VideoPlayerBarModel(*m_services, isDetachedWindow, owner ? owner : this);
    // Leaves deletion to the parent, so the QML garbage collector doesn't take the model.
    QJSEngine::setObjectOwnership(model, QJSEngine::CppOwnership);
    return model;
}

} // namespace tamro
