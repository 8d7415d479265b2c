/*
 * Forwards requests for the web store and extensions to the WebKit manager. The guarded pointer is
 * tested on each call, so a destroyed manager gives null or leaves the configuration untouched.
 */
#include "services/webkit/WebKitManagerAccess.h"

#include "platform/web/WebProfile.h"
#include "services/webkit/WebKitManager.h"


namespace tamro {

WebKitManagerAccess::WebKitManagerAccess(WebKitManager *manager)
    : m_manager(manager)
{
}

QObject *WebKitManagerAccess::dataStore() const
{
    // Reads the profile from the manager's options each time; nothing is cached here.
    return m_manager ? profileObject(m_manager->options().profile) : nullptr;
}

const WebExtensionController *WebKitManagerAccess::webExtensionController() const
{
    return m_manager ? &m_manager->webExtensionController() : nullptr;
}

void WebKitManagerAccess::attachToExtensions(WebViewConfiguration &configuration) const
{
    if (m_manager)
        m_manager->attachToExtensions(configuration);
}

WebExtensionHost *WebKitManagerAccess::webExtensionHost()
{
    return m_manager ? m_manager->webExtensionHost() : nullptr;
}

} // namespace tamro
