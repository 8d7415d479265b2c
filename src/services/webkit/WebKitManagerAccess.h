#pragma once

// The web data store manager as the video playback service and its watch
// web view reach it. Holds the manager weakly: once it is gone the view
// gets no extensions and no store of its own.

#include "services/videoplayer/YouTubeWatchPlaybackControlling.h"

#include <QPointer>

namespace tamro {

class WebKitManager;

class WebKitManagerAccess final : public WebKitManaging
{
public:
    explicit WebKitManagerAccess(WebKitManager *manager);

    QObject *dataStore() const override;
    const WebExtensionController *webExtensionController() const override;
    void attachToExtensions(WebViewConfiguration &configuration) const override;
    WebExtensionHost *webExtensionHost() override;

private:
    QPointer<WebKitManager> m_manager;
};

} // namespace tamro
