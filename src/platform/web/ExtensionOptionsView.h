#pragma once

// One page of a loaded extension (its options page, else its popup page) in
// a web view of its own: the page's console output and uncaught errors go to
// the "Extensions" log, as do its navigations. It shows nothing of its own.
// The page is fixed for the item's life; an update (a new page assigned, the
// window activated again) brings the view back to the page once it has left
// it and stopped loading.

#include "async/Clock.h"
#include "async/Task.h"
#include "platform/web/PlayerPageAdapter.h"
#include "platform/web/WebViewConfiguration.h"

#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QQmlEngine;

namespace tamro {

class WebViewHandle;
struct WebViewLoadEvent;

// What the view shows: the extension's id, the page and the configuration
// its views are made with; `openUrl` opens a web link a person clicks in the
// page in the desktop browser (`QDesktopServices` unless given).
class ExtensionOptionsPage : public QObject
{
    Q_OBJECT

public:
    using OpenUrl = std::function<bool(const QUrl &)>;

    ExtensionOptionsPage(QString id, QUrl url, WebViewConfiguration configuration, Clock &clock,
                         QObject *parent = nullptr, OpenUrl openUrl = {});

    const QString &id() const { return m_id; }
    const QUrl &url() const { return m_url; }
    const WebViewConfiguration &configuration() const { return m_configuration; }
    Clock &clock() const { return m_clock; }
    const OpenUrl &openUrl() const { return m_openUrl; }

private:
    QString m_id;
    QUrl m_url;
    WebViewConfiguration m_configuration;
    Clock &m_clock;
    OpenUrl m_openUrl;
};

// The page's navigations and console messages, as log lines. The main frame
// stays on the extension's own origin: a person's click on a web link opens
// it in the desktop browser instead (one click, one page), and every other
// way off the origin, a script's above all, is refused.
class ExtensionOptionsCoordinator final : public PlayerPageDelegate
{
public:
    static constexpr const char *kHandlerName = "optionsDebug";
    // Refusals logged one by one; a page that keeps trying gets one more
    // line and then none.
    static constexpr int kLoggedRefusals = 5;

    void setPage(const QUrl &page, ExtensionOptionsPage::OpenUrl openUrl);

    bool allowsNavigation(const QUrl &url, bool isMainFrame, const std::optional<QUrl> &mainDocumentUrl,
                          bool isFormSubmission) override;
    void didStartNavigation(const PlayerNavigationRef &navigation) override;
    void didRedirectNavigation(const PlayerNavigationRef &) override {}
    void didCommitNavigation(const PlayerNavigationRef &navigation, const QUrl &url) override;
    void didFinishNavigation(const PlayerNavigationRef &navigation) override;
    void didFailNavigation(const PlayerNavigationRef &navigation, const PlayerNavigationFailure &failure) override;
    void didReceiveMessage(const QString &handler, const QByteArray &json, bool isMainFrame,
                           const QUrl &pageUrl) override;
    void contentProcessDidTerminate() override {}
    void didClickLink(const QUrl &url) override;

private:
    bool isOwnOrigin(const QUrl &url) const;
    void noteRefusal(const QUrl &url);

    QUrl m_page;
    ExtensionOptionsPage::OpenUrl m_openUrl;
    int m_refusals = 0;
};

class ExtensionOptionsWebView : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(tamro::ExtensionOptionsPage *page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(QQuickItem *webView READ webView NOTIFY webViewChanged)

public:
    static constexpr Duration kLoadTimeout = std::chrono::seconds(60);
    static constexpr Duration kReloadDelay = std::chrono::milliseconds(100);

    explicit ExtensionOptionsWebView(QQuickItem *parent = nullptr);
    ~ExtensionOptionsWebView() override;

    ExtensionOptionsPage *page() const { return m_page; }
    // The first page stays; a later one is ignored.
    void setPage(ExtensionOptionsPage *page);
    QQuickItem *webView() const;
    WebViewHandle *view() const { return m_view.get(); }

    // Makes the view in `engine` and loads the page; once. A QML item does
    // this itself when complete.
    void makeView(QQmlEngine &engine);
    // The view's inputs changed: back to the page, after a short wait, when
    // the view shows another one and is not loading.
    Q_INVOKABLE void update();
    // Whether the page's web inspector may attach (debug builds only).
    static bool isInspectable();

    // Runs first in every document of the view's main frame.
    static QString consoleScript();

signals:
    void pageChanged();
    void webViewChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void load();
    void onLoadingChanged(const WebViewLoadEvent &event);
    static Task<void> reloadLater(QPointer<ExtensionOptionsWebView> self, ClockRef clock);
    static Task<void> enforceTimeout(QPointer<ExtensionOptionsWebView> self, ClockRef clock, quint64 load);

    QPointer<ExtensionOptionsPage> m_page;
    ExtensionOptionsCoordinator m_coordinator;
    std::unique_ptr<PlayerPageAdapter> m_adapter;
    std::unique_ptr<WebViewHandle> m_view;
    bool m_loading = false;
    quint64 m_load = 0;
    TaskHandle<void> m_reload;
    TaskHandle<void> m_timeout;
};

} // namespace tamro
