#include "services/webkit/TamroWebExtensionHost.h"

#include "async/DiagnosticsLogger.h"
#include "platform/web/WebExtensions.h"
#include "platform/web/WebViewConfiguration.h"

namespace tamro {

namespace {

const char *roleName(WebExtensionHostedWebViewRole role)
{
    switch (role) {
    case WebExtensionHostedWebViewRole::musicPlayer:
        return "musicPlayer";
    case WebExtensionHostedWebViewRole::youtubeWatch:
        return "youtubeWatch";
    }
    return "unknown";
}

quint64 nextWindowId()
{
    static quint64 next = 0;
    return ++next;
}

} // namespace

TamroWebExtensionHost::TamroWebExtensionHost(const WebExtensionController &controller, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
    , m_window{nextWindowId()}
{
}

TamroWebExtensionHost::~TamroWebExtensionHost() = default;

TamroWebExtensionTab *TamroWebExtensionHost::tab(WebExtensionHostedWebViewRole role) const
{
    const auto found = m_tabsByRole.find(role);
    return found == m_tabsByRole.end() ? nullptr : found->second.get();
}

TamroWebExtensionTab *TamroWebExtensionHost::registerWebView(QObject *webView, const WebViewConfiguration &configuration,
                                                             WebExtensionHostedWebViewRole role)
{
    if (!webView || configuration.extensionController != &m_controller)
        return nullptr;
    // One tab per role and per view: a newer registration replaces both.
    unregister(role);
    if (TamroWebExtensionTab *previous = tab(webView))
        unregister(previous->role);
    auto made = std::make_unique<TamroWebExtensionTab>();
    made->role = role;
    made->webView = webView;
    TamroWebExtensionTab *registered = made.get();
    m_tabsByWebViewID[webView] = registered;
    m_tabsByRole[role] = std::move(made);
    qCDebug(lcExtensions, "Registered the %s web view as an extension tab", roleName(role));
    return registered;
}

void TamroWebExtensionHost::unregister(WebExtensionHostedWebViewRole role)
{
    const auto found = m_tabsByRole.find(role);
    if (found == m_tabsByRole.end())
        return;
    TamroWebExtensionTab *removed = found->second.get();
    for (auto it = m_tabsByWebViewID.begin(); it != m_tabsByWebViewID.end();) {
        if (it->second == removed)
            it = m_tabsByWebViewID.erase(it);
        else
            ++it;
    }
    if (m_activeTab == removed)
        m_activeTab = nullptr;
    m_tabsByRole.erase(found);
    qCDebug(lcExtensions, "Unregistered the %s extension tab", roleName(role));
}

TamroWebExtensionTab *TamroWebExtensionHost::tab(const QObject *webView)
{
    const auto found = m_tabsByWebViewID.find(webView);
    if (found == m_tabsByWebViewID.end())
        return nullptr;
    // A view deleted without unregistering: its address may be reused.
    if (found->second->webView.data() != webView)
        return nullptr;
    return found->second;
}

void TamroWebExtensionHost::noteBecameActive(const QObject *webView)
{
    if (TamroWebExtensionTab *found = tab(webView))
        m_activeTab = found;
}

void TamroWebExtensionHost::noteNavigationStarted(const QObject *webView, const std::optional<QUrl> &pendingURL)
{
    TamroWebExtensionTab *found = tab(webView);
    if (!found)
        return;
    // The engine's start callback knows no URL: the one the policy saw stays.
    if (pendingURL)
        found->pendingNavigationURL = pendingURL;
    didChangeTabProperties(pendingURL ? WebExtensionTabProperty::loading | WebExtensionTabProperty::url
                                      : unsigned(WebExtensionTabProperty::loading),
                           *found);
}

void TamroWebExtensionHost::didChangeTabProperties(unsigned properties, const TamroWebExtensionTab &changed)
{
    qCDebug(lcExtensions, "Extension tab %s changed properties %u", roleName(changed.role), properties);
    emit tabPropertiesChanged(changed.role, properties);
}

} // namespace tamro
