#pragma once

// What the web data store manager needs of the extensions subsystem: the
// registry of installed extensions and the host that shows the app's web
// views to extensions as tabs of one window.

#include <QList>
#include <QPair>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <optional>

namespace tamro {

struct ManagedExtensionRecord
{
    QString id;
    // Relative to the extension's folder.
    std::optional<QString> optionsPath;
    std::optional<QString> popupPath;
};

class WebExtensionRegistry
{
public:
    virtual ~WebExtensionRegistry() = default;
    // (id, folder) of the enabled extensions whose files exist, in list order.
    virtual QList<QPair<QString, QUrl>> resolvedURLs() const = 0;
    // The page paths of every record, in list order.
    virtual QList<ManagedExtensionRecord> pageRecords() const = 0;
};

struct WebViewConfiguration;

enum class WebExtensionHostedWebViewRole { musicPlayer, youtubeWatch };

// The tab properties a change notice names, as the extension controller's
// bits: loading and URL (258) when a load fails or its finish is refused,
// loading, title and URL (386) after a finish, and with the size too (450)
// when a role's tab is given another view.
namespace WebExtensionTabProperty {
enum : unsigned { loading = 1u << 1, size = 1u << 6, title = 1u << 7, url = 1u << 8 };
}

class TamroWebExtensionWindow;

// A hosted web view as the extensions see it; made only by the host. It
// holds its view by QPointer: a view gone without unregistering leaves a
// tab with no view, which answers as one.
class TamroWebExtensionTab
{
public:
    TamroWebExtensionTab(WebExtensionHostedWebViewRole role, QObject *webView, TamroWebExtensionWindow *window);

    WebExtensionHostedWebViewRole role;
    QPointer<QObject> webView;
    // The host's window while the tab is open.
    TamroWebExtensionWindow *window = nullptr;
    // Where a navigation that started and has not ended is going.
    std::optional<QUrl> pendingNavigationURL;

    // What the extension controller is told about the tab.
    TamroWebExtensionWindow *extensionWindow() const { return window; }
    // -1 when the tab has no window or is not in it.
    qsizetype indexInWindow() const;
    QObject *extensionWebView() const { return webView; }
    // The view's title, else the role's fallback title.
    QString title() const;
    std::optional<QUrl> url() const;
    std::optional<QUrl> pendingURL() const { return pendingNavigationURL; }
    bool isSelected() const;
    bool isLoadingComplete() const;
    QSizeF size() const;
};

class WebExtensionHost
{
public:
    virtual ~WebExtensionHost() = default;
    virtual bool hasRegisteredTabs() const = 0;
    // The one synthetic window.
    virtual quint64 windowId() const = 0;

    // The web view becomes the tab of `role` when its configuration uses this
    // host's extension controller; otherwise nothing (null).
    virtual TamroWebExtensionTab *registerWebView(QObject *webView, const WebViewConfiguration &configuration,
                                                  WebExtensionHostedWebViewRole role) = 0;
    virtual void unregister(WebExtensionHostedWebViewRole role) = 0;
    virtual void noteBecameActive(const QObject *webView) = 0;
    // The view's tab starts loading, toward `pendingURL` when one is known
    // (without one, a URL noted earlier for this load stays).
    virtual void noteNavigationStarted(const QObject *webView, const std::optional<QUrl> &pendingURL) = 0;
    // The view's document load finished (loading, title and URL changed).
    virtual void noteNavigationFinished(const QObject *webView) = 0;
    // A load failed, was stopped or ended without a new document.
    virtual void noteNavigationEnded(const QObject *webView) = 0;
    // The tab of a registered web view, or null.
    virtual TamroWebExtensionTab *tab(const QObject *webView) = 0;
    // Tells the extension controller that `properties` of the tab changed.
    virtual void didChangeTabProperties(unsigned properties, const TamroWebExtensionTab &tab) = 0;
};

} // namespace tamro
