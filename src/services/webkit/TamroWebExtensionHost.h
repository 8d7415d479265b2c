#pragma once

// Shows the app's web views to the extensions as tabs of one synthetic
// window. The extensions run content scripts only (no tabs API), so the
// host's bookkeeping is all there is: which view holds which role, which tab
// is active, where a tab is loading to, and the answers a tabs API would be
// given. Every notice the controller would get is a debug line in the
// "Extensions" category and a signal.

#include "services/webkit/WebExtensionInterfaces.h"

#include <QList>
#include <QObject>
#include <QRect>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QWindow;

namespace tamro {

class WebExtensionController;

class TamroWebExtensionWindow
{
public:
    enum class WindowType { normal };
    enum class WindowState { normal, minimized, maximized, fullscreen };

    explicit TamroWebExtensionWindow(quint64 id);

    quint64 id() const { return m_id; }

    // What the extension controller is told about the window.
    const QList<TamroWebExtensionTab *> &tabs() const { return m_tabs; }
    TamroWebExtensionTab *activeTab() const { return m_activeTab; }
    WindowType windowType() const { return WindowType::normal; }
    WindowState windowState() const;
    bool isPrivate() const { return false; }
    // A null QRect when there is nothing to measure.
    QRect frame() const;
    QRect screenFrame() const;
    // Raises the window of the first tab shown on screen, if any.
    void focus(const std::function<void()> &completion = {}) const;

    // The host's bookkeeping.
    void append(TamroWebExtensionTab *tab);
    void remove(TamroWebExtensionTab *tab);
    void setActiveTab(TamroWebExtensionTab *tab) { m_activeTab = tab; }
    TamroWebExtensionTab *firstTab(const TamroWebExtensionTab *excluding) const;
    std::optional<qsizetype> index(const TamroWebExtensionTab *tab) const;
    // The window of the first tab whose view still exists and is shown in one.
    QWindow *representativeWindow() const;

private:
    quint64 m_id;
    QList<TamroWebExtensionTab *> m_tabs;
    TamroWebExtensionTab *m_activeTab = nullptr;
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
    bool didOpenWindow() const { return m_didOpenWindow; }
    // The window while a role is registered.
    QList<const TamroWebExtensionWindow *> openWindows() const;
    const TamroWebExtensionWindow *focusedWindow() const;

    // WebExtensionHost.
    bool hasRegisteredTabs() const override { return !m_tabsByRole.empty(); }
    quint64 windowId() const override { return m_window.id(); }
    TamroWebExtensionTab *registerWebView(QObject *webView, const WebViewConfiguration &configuration,
                                          WebExtensionHostedWebViewRole role) override;
    void unregister(WebExtensionHostedWebViewRole role) override;
    void noteBecameActive(const QObject *webView) override;
    void noteNavigationStarted(const QObject *webView, const std::optional<QUrl> &pendingURL) override;
    void noteNavigationFinished(const QObject *webView) override;
    void noteNavigationEnded(const QObject *webView) override;
    TamroWebExtensionTab *tab(const QObject *webView) override;
    void didChangeTabProperties(unsigned properties, const TamroWebExtensionTab &tab) override;

signals:
    // The controller's notices. A closed tab is destroyed once its notice
    // has been delivered.
    void windowOpened();
    void windowClosed();
    // With the window, or with none (false).
    void windowFocused(bool window);
    void tabOpened(const tamro::TamroWebExtensionTab *tab);
    void tabClosed(const tamro::TamroWebExtensionTab *tab, bool windowIsClosing);
    void tabActivated(const tamro::TamroWebExtensionTab *tab, const tamro::TamroWebExtensionTab *previous);
    void tabSelected(const tamro::TamroWebExtensionTab *tab);
    void tabDeselected(const tamro::TamroWebExtensionTab *tab);
    void tabPropertiesChanged(tamro::WebExtensionHostedWebViewRole role, unsigned properties);

private:
    void activate(TamroWebExtensionTab *tab);
    void focusWindow(bool window);
    void endNavigation(const QObject *webView, unsigned properties);

    const WebExtensionController &m_controller;
    TamroWebExtensionWindow m_window;
    std::map<WebExtensionHostedWebViewRole, std::unique_ptr<TamroWebExtensionTab>> m_tabsByRole;
    // By the web view's identity; a tab whose view is gone is never found.
    std::map<const QObject *, TamroWebExtensionTab *> m_tabsByWebViewID;
    TamroWebExtensionTab *m_activeTab = nullptr;
    bool m_didOpenWindow = false;
};

} // namespace tamro
