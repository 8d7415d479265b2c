#pragma once

// Shows the app's web views to the extensions as tabs of one synthetic
// window. The extensions run content scripts only (no tabs API), so the
// host's bookkeeping is all there is: which view holds which role, which tab
// is active, where a tab is loading to. Change notices are logged in the
// "Extensions" category and announced for observers.

#include "services/webkit/WebExtensionInterfaces.h"

#include <QObject>

#include <map>
#include <memory>

namespace tamro {

class WebExtensionController;

struct TamroWebExtensionWindow
{
    quint64 id = 0;
};

class TamroWebExtensionHost final : public QObject, public WebExtensionHost
{
    Q_OBJECT

public:
    explicit TamroWebExtensionHost(const WebExtensionController &controller, QObject *parent = nullptr);
    ~TamroWebExtensionHost() override;

    const WebExtensionController &controller() const { return m_controller; }
    const TamroWebExtensionWindow &window() const { return m_window; }
    TamroWebExtensionTab *activeTab() const { return m_activeTab; }
    TamroWebExtensionTab *tab(WebExtensionHostedWebViewRole role) const;

    // WebExtensionHost.
    bool hasRegisteredTabs() const override { return !m_tabsByRole.empty(); }
    quint64 windowId() const override { return m_window.id; }
    TamroWebExtensionTab *registerWebView(QObject *webView, const WebViewConfiguration &configuration,
                                          WebExtensionHostedWebViewRole role) override;
    void unregister(WebExtensionHostedWebViewRole role) override;
    void noteBecameActive(const QObject *webView) override;
    void noteNavigationStarted(const QObject *webView, const std::optional<QUrl> &pendingURL) override;
    TamroWebExtensionTab *tab(const QObject *webView) override;
    void didChangeTabProperties(unsigned properties, const TamroWebExtensionTab &tab) override;

signals:
    void tabPropertiesChanged(tamro::WebExtensionHostedWebViewRole role, unsigned properties);

private:
    const WebExtensionController &m_controller;
    TamroWebExtensionWindow m_window;
    std::map<WebExtensionHostedWebViewRole, std::unique_ptr<TamroWebExtensionTab>> m_tabsByRole;
    // By the web view's identity; a tab whose view is gone is never found.
    std::map<const QObject *, TamroWebExtensionTab *> m_tabsByWebViewID;
    TamroWebExtensionTab *m_activeTab = nullptr;
};

} // namespace tamro
