#include "platform/web/ExtensionOptionsView.h"

#include "async/DiagnosticsLogger.h"
#include "async/Error.h"
#include "platform/web/WebViewHandle.h"

#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlEngine>

namespace tamro {

ExtensionOptionsPage::ExtensionOptionsPage(QString id, QUrl url, WebViewConfiguration configuration, Clock &clock,
                                           QObject *parent, OpenUrl openUrl)
    : QObject(parent)
    , m_id(std::move(id))
    , m_url(std::move(url))
    , m_configuration(std::move(configuration))
    , m_clock(clock)
    , m_openUrl(openUrl ? std::move(openUrl) : [](const QUrl &link) { return QDesktopServices::openUrl(link); })
{
}

void ExtensionOptionsCoordinator::setPage(const QUrl &page, ExtensionOptionsPage::OpenUrl openUrl)
{
    m_page = page;
    m_openUrl = std::move(openUrl);
}

bool ExtensionOptionsCoordinator::isOwnOrigin(const QUrl &url) const
{
    return url.scheme() == m_page.scheme() && url.host() == m_page.host() && url.port() == m_page.port();
}

bool ExtensionOptionsCoordinator::allowsNavigation(const QUrl &url, bool isMainFrame, const std::optional<QUrl> &,
                                                   bool)
{
    // The page's own frames are its business; the sheet itself never leaves
    // the extension (it runs on the app's profile with our shim attached).
    // The engine calls a script's location change a link's navigation too,
    // so nothing here tells a click from a script: a click on a web link
    // never gets here (the channel's world hands it over as a click).
    if (!isMainFrame || isOwnOrigin(url))
        return true;
    noteRefusal(url);
    return false;
}

void ExtensionOptionsCoordinator::noteRefusal(const QUrl &url)
{
    ++m_refusals;
    if (m_refusals <= kLoggedRefusals)
        qCInfo(lcExtensions, "Options page: refused a navigation to %s", qUtf8Printable(logSafeUrl(url)));
    else if (m_refusals == kLoggedRefusals + 1)
        qCInfo(lcExtensions, "Options page: refusing further navigations without logging them");
}

void ExtensionOptionsCoordinator::didClickLink(const QUrl &url)
{
    const QString scheme = url.scheme();
    if (!url.isValid() || isOwnOrigin(url) || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return;
    qCInfo(lcExtensions, "Options page: opening %s in the browser", qUtf8Printable(logSafeUrl(url)));
    if (m_openUrl)
        m_openUrl(url);
}

void ExtensionOptionsCoordinator::didStartNavigation(const PlayerNavigationRef &)
{
    qCInfo(lcExtensions, "Options page: Provisional navigation started.");
}

void ExtensionOptionsCoordinator::didCommitNavigation(const PlayerNavigationRef &, const QUrl &)
{
    qCInfo(lcExtensions, "Options page: Navigation committed.");
}

void ExtensionOptionsCoordinator::didFinishNavigation(const PlayerNavigationRef &)
{
    qCInfo(lcExtensions, "Options page loaded successfully.");
}

void ExtensionOptionsCoordinator::didFailNavigation(const PlayerNavigationRef &navigation,
                                                    const PlayerNavigationFailure &failure)
{
    // The engine commits its own error page for a navigation that never
    // reached its document: that is a failure before the commit.
    if (navigation && navigation->committed && !failure.isErrorPage)
        qCCritical(lcExtensions, "Options page load failed (Code %ld): %s", long(failure.code),
                   qUtf8Printable(failure.description));
    else
        qCCritical(lcExtensions, "Options page navigation failed (Code %ld): %s", long(failure.code),
                   qUtf8Printable(failure.description));
}

void ExtensionOptionsCoordinator::didReceiveMessage(const QString &handler, const QByteArray &json, bool isMainFrame,
                                                    const QUrl &)
{
    // Only the main frame of a document our scripts went into posts here.
    if (handler != QLatin1String(kHandlerName) || !isMainFrame)
        return;
    // The body arrives as JSON text; a string is logged as its text.
    const QJsonValue body = QJsonDocument::fromJson("[" + json + "]").array().at(0);
    const QString text = body.isString() ? body.toString() : QString::fromUtf8(json);
    // The page's own words: at debug, and one line however they read.
    qCDebug(lcExtensions, "Options Console: %s", qUtf8Printable(logSafeText(text)));
}

ExtensionOptionsWebView::ExtensionOptionsWebView(QQuickItem *parent)
    : QQuickItem(parent)
{
}

ExtensionOptionsWebView::~ExtensionOptionsWebView()
{
    // A pending reload finds no page.
    m_page = nullptr;
    m_reload.cancel();
    m_timeout.cancel();
    // The adapter answers the view's last signals; the view goes first.
    m_view.reset();
}

void ExtensionOptionsWebView::setPage(ExtensionOptionsPage *page)
{
    if (m_page || !page)
        return;
    m_page = page;
    emit pageChanged();
    if (isComponentComplete()) {
        if (QQmlEngine *engine = qmlEngine(this))
            makeView(*engine);
    }
}

QQuickItem *ExtensionOptionsWebView::webView() const
{
    return m_view ? m_view->item() : nullptr;
}

bool ExtensionOptionsWebView::isInspectable()
{
#ifdef QT_DEBUG
    return true;
#else
    return false;
#endif
}

QString ExtensionOptionsWebView::consoleScript()
{
    return QStringLiteral(R"JS((function () {
'use strict';
var handlers = window.webkit && window.webkit.messageHandlers;
var handler = handlers && handlers.optionsDebug;
function post(text) { try { handler.postMessage(text); } catch (e) {} }
function textOf(value) { try { return String(value); } catch (e) { return Object.prototype.toString.call(value); } }
[['log', 'LOG: '], ['error', 'ERROR: '], ['warn', 'WARN: ']].forEach(function (entry) {
  var original = console[entry[0]];
  console[entry[0]] = function () {
    post(entry[1] + Array.prototype.map.call(arguments, textOf).join(' '));
    return original.apply(console, arguments);
  };
});
window.onerror = function (message, source, line, column, error) {
  var text = (error instanceof Error) ? error.message : message;
  post('UNCAUGHT ERROR: ' + textOf(text) + ' at ' + source + ':' + line + ':' + column);
  return false;
};
})();
)JS");
}

void ExtensionOptionsWebView::componentComplete()
{
    QQuickItem::componentComplete();
    if (QQmlEngine *engine = qmlEngine(this))
        makeView(*engine);
}

void ExtensionOptionsWebView::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (QQuickItem *item = webView())
        item->setSize(newGeometry.size());
}

void ExtensionOptionsWebView::makeView(QQmlEngine &engine)
{
    if (m_view || !m_page)
        return;
    // Never on the engine's default profile.
    if (!m_page->configuration().profile) {
        qCWarning(lcExtensions, "An extension page has no profile to show it with");
        return;
    }
    // A configuration of the view's own: its scripts and channel are added
    // to no other view.
    m_coordinator.setPage(m_page->url(), m_page->openUrl());
    m_adapter = std::make_unique<PlayerPageAdapter>(QStringList{QLatin1String(ExtensionOptionsCoordinator::kHandlerName)},
                                                    m_coordinator);
    m_adapter->setReportsLinkClicks(true);
    WebViewConfiguration configuration = m_page->configuration();
    configuration.channelObjects.insert(m_adapter->channelObjects());
    auto view = std::make_unique<WebViewHandle>(engine, configuration);
    if (!view->isValid())
        return;
    m_view = std::move(view);
    m_adapter->attach(*m_view);
    WebViewScript console;
    console.name = QStringLiteral("tamro-options-console");
    console.source = consoleScript();
    console.injectionPoint = WebViewScript::InjectionPoint::documentCreation;
    console.worldId = WebViewScript::kMainWorld;
    console.runsOnSubFrames = false;
    m_adapter->installScripts(m_page->configuration().scripts + QList<WebViewScript>{console});
    connect(m_view.get(), &WebViewHandle::loadingChanged, this, &ExtensionOptionsWebView::onLoadingChanged);
    m_view->moveTo(this);
    m_view->item()->setSize(size());
    emit webViewChanged();
    load();
}

void ExtensionOptionsWebView::load()
{
    if (!m_view || !m_page)
        return;
    m_loading = true;
    ++m_load;
    m_adapter->load(m_page->url());
    m_timeout.cancel();
    m_timeout = spawn(enforceTimeout(QPointer<ExtensionOptionsWebView>(this), &m_page->clock(), m_load));
}

void ExtensionOptionsWebView::update()
{
    if (!m_view || !m_page)
        return;
    if (m_view->url() == m_page->url())
        return;
    if (m_loading)
        return;
    // One reload at a time.
    if (m_reload.isValid() && !m_reload.isFinished())
        return;
    m_reload = spawn(reloadLater(QPointer<ExtensionOptionsWebView>(this), &m_page->clock()));
}

Task<void> ExtensionOptionsWebView::reloadLater(QPointer<ExtensionOptionsWebView> self, ClockRef clock)
{
    try {
        co_await clock->sleep(kReloadDelay);
    } catch (const CancellationError &) {
        // The reload still happens while the view lives.
    }
    if (!self || !self->m_page)
        co_return;
    qCInfo(lcExtensions, "ExtensionOptionsView loading URL: %s", qUtf8Printable(logSafeUrl(self->m_page->url())));
    self->load();
}

Task<void> ExtensionOptionsWebView::enforceTimeout(QPointer<ExtensionOptionsWebView> self, ClockRef clock,
                                                   quint64 load)
{
    try {
        co_await clock->sleep(kLoadTimeout);
    } catch (const CancellationError &) {
        co_return;
    }
    if (self && self->m_view && self->m_load == load && self->m_loading)
        self->m_view->stop();
}

void ExtensionOptionsWebView::onLoadingChanged(const WebViewLoadEvent &event)
{
    m_loading = event.status == WebViewLoadStatus::started;
}

} // namespace tamro
