#include "platform/web/PlayerPageAdapter.h"

#include "async/DiagnosticsLogger.h"

#include "platform/web/ScriptTemplate.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

namespace tamro {

namespace {

QString channelLibrarySource()
{
    static const QString source = [] {
        QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        if (!file.open(QIODevice::ReadOnly)) {
            qCCritical(lcWebKit, "The web channel's page library is missing");
            return QString();
        }
        return QString::fromUtf8(file.readAll());
    }();
    return source;
}

QString newToken()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
}

} // namespace

void PlayerPageChannel::post(const QString &token, const QString &kind, const QString &text)
{
    emit received(token, kind, text);
}

PlayerPageAdapter::PlayerPageAdapter(QStringList handlerNames, PlayerPageDelegate &delegate, QObject *parent)
    : QObject(parent)
    , m_handlerNames(std::move(handlerNames))
    , m_delegate(delegate)
    , m_channel(new PlayerPageChannel(this))
{
    connect(m_channel, &PlayerPageChannel::received, this, &PlayerPageAdapter::onMessage);
}

PlayerPageAdapter::~PlayerPageAdapter() = default;

QHash<QString, QObject *> PlayerPageAdapter::channelObjects() const
{
    return {{PlayerPageChannel::objectName(), m_channel}};
}

void PlayerPageAdapter::attach(WebViewHandle &view)
{
    m_view = &view;
    view.setActionPolicy([this](const WebViewNavigationAction &action) { return decide(action); });
    connect(&view, &WebViewHandle::loadingChanged, this, &PlayerPageAdapter::onLoadingChanged);
    connect(&view, &WebViewHandle::renderProcessTerminated, this, [this] {
        m_active.reset();
        m_awaitingStart.reset();
        m_loading = false;
        m_rendererTerminated = true;
        m_committedUrl.clear();
        m_delegate.contentProcessDidTerminate();
    });
}

QString PlayerPageAdapter::shimScript(const QString &token, const QStringList &handlerNames, const QString &eventName,
                                      bool reportsLinkClicks)
{
    // Runs in the channel's own world: the page's scripts reach neither the
    // transport, nor the token, nor this world's JSON. The page's world
    // hands messages over as "kind\ntext" in a DOM event named `eventName`;
    // only a length is read before one is dropped or passed on, so a huge
    // one never reaches the channel, which parses on the main thread.
    static const QString script = QStringLiteral(R"JS((function () {
'use strict';
if (window.top !== window) { return; }
var token = %TOKEN%;
var limit = %LIMIT%;
var kindLimit = %KIND_LIMIT%;
var QWebChannel = (function () { var module = undefined, exports = undefined;
%LIBRARY%
return QWebChannel; })();
var target = null, queue = [];
function send(kind, text) {
  if (target) { target.post(token, kind, text); } else { queue.push([kind, text]); }
}
function connect(attempt) {
  var transport = window.qt && window.qt.webChannelTransport;
  if (!transport) { if (attempt < 500) { setTimeout(function () { connect(attempt + 1); }, 10); } return; }
  new QWebChannel(transport, function (channel) {
    target = channel.objects[%OBJECT%];
    var pending = queue; queue = [];
    for (var i = 0; i < pending.length; i++) { target.post(token, pending[i][0], pending[i][1]); }
  });
}
var handlers = Object.create(null);
%HANDLERS%.forEach(function (name) { handlers[name] = true; });
var reportsLinks = %LINKS%;
function onMessage(event) {
  event.preventDefault();
  var detail = event.detail;
  if (typeof detail !== 'string') { return; }
  if (detail.length > limit + kindLimit + 1) { send('oversized', String(detail.length)); return; }
  var cut = detail.indexOf('\n');
  if (cut < 0 || cut > kindLimit) { return; }
  var kind = detail.slice(0, cut), text = detail.slice(cut + 1);
  if (kind === 'oversized') { send(kind, String(parseInt(text, 10) || 0)); return; }
  if (handlers[kind] !== true) { return; }
  if (text.length > limit) { send('oversized', String(text.length)); return; }
  send(kind, text);
}
// A person's click on a link to another site: the app opens it, the page
// stays. Only the engine makes trusted events, and this world's URL and
// location are its own. Taken on the window's capture, before any listener
// of the page: a page that stops the click cannot keep it from the app.
function onClick(event) {
  if (!event.isTrusted || event.defaultPrevented || event.button !== 0) { return; }
  var path = event.composedPath(), link = null;
  for (var i = 0; i < path.length && !link; i++) {
    var node = path[i];
    if ((node instanceof HTMLAnchorElement || node instanceof HTMLAreaElement) && node.hasAttribute('href')) { link = node; }
  }
  if (!link) { return; }
  var url;
  try { url = new URL(link.href); } catch (e) { return; }
  if ((url.protocol !== 'http:' && url.protocol !== 'https:') || url.origin === location.origin) { return; }
  event.preventDefault();
  send('link-click', url.href);
}
function listen() {
  document.addEventListener(%EVENT%, onMessage);
  if (reportsLinks) { window.addEventListener('click', onClick, true); }
}
listen();
// document.open() erases the listeners of the document and its window but
// keeps the document and its observers: it empties the document, and the
// bridge listens again (adding a listener twice adds it once).
try { new MutationObserver(listen).observe(document, { childList: true }); } catch (e) {}
send('hello', '');
connect(0);
})();
)JS");
    return fillScript(script, {{u"TOKEN", ScriptValue::string(token)},
                               {u"LIMIT", ScriptValue::integer(qint64(kMaxMessageLength))},
                               {u"KIND_LIMIT", ScriptValue::integer(qint64(kMaxKindLength))},
                               {u"LIBRARY", ScriptValue::code(channelLibrarySource())},
                               {u"OBJECT", ScriptValue::string(PlayerPageChannel::objectName())},
                               {u"EVENT", ScriptValue::string(eventName)},
                               {u"HANDLERS", ScriptValue::json(QJsonArray::fromStringList(handlerNames))},
                               {u"LINKS", ScriptValue::boolean(reportsLinkClicks)}});
}

QString PlayerPageAdapter::pageShimScript(const QString &eventName, const QStringList &handlerNames)
{
    // The page's side: `window.webkit.messageHandlers.<name>.postMessage`,
    // whose JSON text goes to the channel's world as a DOM event. The page
    // can read this world; it holds no token and no transport. What it
    // uses is taken before any page script runs.
    static const QString script = QStringLiteral(R"JS((function () {
'use strict';
if (window.top !== window) { return; }
var limit = %LIMIT%;
var name = %EVENT%;
var doc = document, dispatch = EventTarget.prototype.dispatchEvent, Custom = window.CustomEvent;
var stringify = JSON.stringify, freeze = Object.freeze, define = Object.defineProperty, later = window.setTimeout;
// The channel's side cancels each event it takes. Between a document.open()
// (which erases its listener) and its listening again, messages wait here,
// in order, a bounded number for a bounded time.
var pending = [], retries = 0, waiting = false;
function flush() {
  waiting = false;
  while (pending.length > 0) {
    var taken = false;
    try { taken = !dispatch.call(doc, new Custom(name, { detail: pending[0], cancelable: true })); } catch (e) {}
    if (!taken) {
      if (++retries > %RETRIES%) { pending = []; retries = 0; return; }
      waiting = true;
      try { later(flush, %RETRY_MS%); } catch (e) { waiting = false; }
      return;
    }
    retries = 0;
    pending.shift();
  }
}
function deliver(kind, text) {
  if (pending.length >= %PENDING%) { pending.shift(); }
  pending.push(kind + '\n' + text);
  if (!waiting) { flush(); }
}
var handlers = {};
%HANDLERS%.forEach(function (handler) {
  handlers[handler] = freeze({ postMessage: function (body) {
    var text; try { text = stringify(body); } catch (e) { return; }
    if (typeof text !== 'string') { return; }
    if (text.length > limit) { deliver('oversized', String(text.length)); return; }
    deliver(handler, text);
  } });
});
try {
  define(window, 'webkit', { value: freeze({ messageHandlers: freeze(handlers) }),
    configurable: false, enumerable: false, writable: false });
} catch (e) {}
})();
)JS");
    return fillScript(script, {{u"LIMIT", ScriptValue::integer(qint64(kMaxMessageLength))},
                               {u"EVENT", ScriptValue::string(eventName)},
                               {u"HANDLERS", ScriptValue::json(QJsonArray::fromStringList(handlerNames))},
                               {u"PENDING", ScriptValue::integer(qint64(kMaxPendingMessages))},
                               {u"RETRIES", ScriptValue::integer(qint64(kDeliveryRetries))},
                               {u"RETRY_MS", ScriptValue::integer(qint64(kDeliveryRetryMs))}});
}

QString PlayerPageAdapter::awaitedScript(const QString &body)
{
    return fillScript(u"(function(){ try { var value = (function(){ %BODY% })(); "
                      u"return { ok: true, value: value === undefined ? null : value }; } "
                      u"catch (e) { return { ok: false, error: String(e && e.message || e) }; } })()",
                      {{u"BODY", ScriptValue::code(body)}});
}

std::optional<QJsonValue> PlayerPageAdapter::awaitedValue(const std::optional<QString> &raw)
{
    if (!raw)
        return std::nullopt;
    const QJsonObject answer = QJsonDocument::fromJson(raw->toUtf8()).object();
    if (!answer.value(QStringLiteral("ok")).toBool())
        return std::nullopt;
    return answer.value(QStringLiteral("value"));
}

void PlayerPageAdapter::installScripts(const QList<WebViewScript> &scripts, const PlayerNavigationRef &boundTo)
{
    Install install;
    install.token = newToken();
    install.navigation = boundTo;
    install.awaitsNavigation = !boundTo;
    // Only the newest install waits for the next navigation.
    for (Install &older : m_installs)
        older.awaitsNavigation = false;
    m_installs.push_back(install);
    while (m_installs.size() > size_t(kRecentInstalls))
        m_installs.pop_front();

    // The channel's side first, so it listens before the page's side speaks.
    const QString eventName = QStringLiteral("tamro-message-") + newToken();
    QList<WebViewScript> all;
    WebViewScript channel;
    channel.name = QStringLiteral("tamro-message-channel");
    channel.source = shimScript(install.token, m_handlerNames, eventName, m_reportsLinkClicks);
    channel.injectionPoint = WebViewScript::InjectionPoint::documentCreation;
    channel.worldId = WebViewScript::kChannelWorld;
    channel.runsOnSubFrames = false;
    all.append(channel);
    WebViewScript shim;
    shim.name = QStringLiteral("tamro-message-shim");
    shim.source = pageShimScript(eventName, m_handlerNames);
    shim.injectionPoint = WebViewScript::InjectionPoint::documentCreation;
    shim.worldId = WebViewScript::kMainWorld;
    shim.runsOnSubFrames = false;
    all.append(shim);
    all.append(scripts);
    if (m_view)
        m_view->replaceScripts(all);
}

void PlayerPageAdapter::forgetInstalls()
{
    m_installs.clear();
}

void PlayerPageAdapter::expectNavigation(const QUrl &url)
{
    m_requested = std::make_shared<PlayerNavigation>(url, ++m_nextSerial);
}

PlayerNavigationRef PlayerPageAdapter::load(const QUrl &url)
{
    if (!m_view || !m_view->isValid())
        return {};
    auto navigation = std::make_shared<PlayerNavigation>(url, ++m_nextSerial);
    m_requested = navigation;
    m_rendererTerminated = false;
    m_view->load(url);
    return navigation;
}

void PlayerPageAdapter::stop()
{
    if (m_view)
        m_view->stop();
}

QUrl PlayerPageAdapter::url() const
{
    return m_view ? m_view->url() : QUrl();
}

WebViewHandle::NavigationDecision PlayerPageAdapter::decide(const WebViewNavigationAction &action)
{
    using Decision = WebViewHandle::NavigationDecision;
    qCDebug(lcWebKit, "player page action %s main %d redirect %d", qPrintable(action.url.toString()),
            int(action.isMainFrame), int(action.isRedirect));
    if (!action.isMainFrame)
        return m_delegate.allowsNavigation(action.url, false, std::nullopt, action.isFormSubmission) ? Decision::accept
                                                                                                    : Decision::reject;

    const bool requested = m_requested && m_requested->url == action.url;
    // The engine calls a page's location change during a load a redirect
    // too; only an unrequested one while a load runs is the server's.
    if (action.isRedirect && m_active && !requested) {
        const std::optional<QUrl> mainDocument = m_active->url;
        if (!m_delegate.allowsNavigation(action.url, true, mainDocument, action.isFormSubmission))
            return Decision::reject;
        m_active->url = action.url;
        const PlayerNavigationRef navigation = m_active;
        m_delegate.didRedirectNavigation(navigation);
        return Decision::accept;
    }

    PlayerNavigationRef navigation;
    if (requested)
        navigation = std::exchange(m_requested, {});
    else
        navigation = std::make_shared<PlayerNavigation>(action.url, ++m_nextSerial);
    if (!m_delegate.allowsNavigation(action.url, true, std::nullopt, action.isFormSubmission)) {
        if (!m_loading)
            m_awaitingStart = PlayerNavigationRef();
        // A load we asked for learns of its refusal when it stops.
        if (requested)
            m_refused = navigation;
        return Decision::reject;
    }
    if (m_loading) {
        // A load under way (even a refused one's) is replaced without a start
        // of its own: the engine reports one load from the first start to the
        // last end.
        PlayerNavigationRef superseded = std::exchange(m_active, navigation);
        m_awaitingStart.reset();
        if (superseded) {
            PlayerNavigationFailure failure;
            failure.isCancellation = true;
            failure.code = -3;
            failure.description = QStringLiteral("The navigation was superseded");
            m_delegate.didFailNavigation(superseded, failure);
        }
        bindAwaitingInstall(navigation);
        m_delegate.didStartNavigation(navigation);
        return Decision::accept;
    }
    m_awaitingStart = navigation;
    return Decision::accept;
}

void PlayerPageAdapter::bindAwaitingInstall(const PlayerNavigationRef &navigation)
{
    for (Install &install : m_installs) {
        if (install.awaitsNavigation) {
            install.navigation = navigation;
            install.awaitsNavigation = false;
        }
    }
}

PlayerPageAdapter::Install *PlayerPageAdapter::installFor(const QString &token)
{
    for (Install &install : m_installs)
        if (install.token == token)
            return &install;
    return nullptr;
}

void PlayerPageAdapter::commit(const PlayerNavigationRef &navigation, const QUrl &url)
{
    if (!navigation || navigation->committed)
        return;
    navigation->committed = true;
    m_committedUrl = url;
    m_delegate.didCommitNavigation(navigation, url);
}

void PlayerPageAdapter::onLoadingChanged(const WebViewLoadEvent &event)
{
    qCDebug(lcWebKit, "player page load %d %s code %d error page %d active %lld", int(event.status),
            qPrintable(event.url.toString()), event.errorCode, int(event.isErrorPage),
            m_active ? qlonglong(m_active->serial) : -1LL);
    switch (event.status) {
    case WebViewLoadStatus::started: {
        PlayerNavigationRef navigation;
        const bool wasLoading = std::exchange(m_loading, true);
        if (m_awaitingStart)
            navigation = *std::exchange(m_awaitingStart, std::nullopt);
        else if (wasLoading)
            return;
        m_active = navigation;
        if (navigation)
            bindAwaitingInstall(navigation);
        m_delegate.didStartNavigation(navigation);
        return;
    }
    case WebViewLoadStatus::stopped: {
        m_loading = false;
        PlayerNavigationRef navigation = std::exchange(m_active, {});
        if (!navigation)
            navigation = std::exchange(m_refused, {});
        if (!navigation)
            return;
        PlayerNavigationFailure failure;
        failure.isCancellation = true;
        failure.code = event.errorCode;
        failure.description = QStringLiteral("The navigation was cancelled");
        m_delegate.didFailNavigation(navigation, failure);
        return;
    }
    case WebViewLoadStatus::succeeded: {
        m_loading = false;
        PlayerNavigationRef navigation = std::exchange(m_active, {});
        if (!navigation)
            return;
        commit(navigation, event.url);
        const bool statusOk = event.errorCode == 0 || (event.errorCode >= 200 && event.errorCode <= 299);
        if (!statusOk || event.isErrorPage) {
            PlayerNavigationFailure failure;
            if (event.errorCode != 0)
                failure.httpStatus = event.errorCode;
            failure.code = event.errorCode;
            failure.description = QStringLiteral("The page answered with status %1").arg(event.errorCode);
            m_delegate.didFailNavigation(navigation, failure);
            return;
        }
        m_delegate.didFinishNavigation(navigation);
        return;
    }
    case WebViewLoadStatus::failed: {
        m_loading = false;
        PlayerNavigationRef navigation = std::exchange(m_active, {});
        if (!navigation)
            return;
        PlayerNavigationFailure failure;
        failure.code = event.errorCode;
        failure.description = event.errorString;
        failure.isErrorPage = event.isErrorPage;
        if (event.isErrorPage && event.errorCode >= 400 && event.errorCode <= 599)
            failure.httpStatus = event.errorCode;
        m_delegate.didFailNavigation(navigation, failure);
        return;
    }
    }
}

void PlayerPageAdapter::onMessage(const QString &token, const QString &kind, const QString &text)
{
    // Checked before anything copies or reads the text.
    if (text.size() > kMaxMessageLength || kind.size() > kMaxKindLength) {
        noteOversizedMessage(text.size());
        return;
    }
    if (kind == u"oversized") {
        noteOversizedMessage(text.toLongLong());
        return;
    }
    Install *install = installFor(token);
    qCDebug(lcWebKit, "player page message %s known %d %s", qPrintable(kind), int(install != nullptr), qPrintable(text.left(80)));
    if (kind == u"hello") {
        if (!install)
            return;
        // Where the document is comes from the engine's record of the
        // navigation (its request, then its redirects), never from the page.
        const PlayerNavigationRef navigation = install->navigation.lock();
        if (navigation && navigation == m_active)
            commit(navigation, navigation->url);
        return;
    }
    if (kind == QLatin1String(kLinkClickKind)) {
        // Only the channel's world sends this kind, and only when asked to.
        if (install && m_reportsLinkClicks)
            m_delegate.didClickLink(QUrl(text, QUrl::StrictMode));
        return;
    }
    if (!m_handlerNames.contains(kind))
        return;
    m_delegate.didReceiveMessage(kind, text.toUtf8(), install != nullptr, url());
}

void PlayerPageAdapter::noteOversizedMessage(qint64 length)
{
    ++m_oversizedMessages;
    qCDebug(lcWebKit, "player page message of %lld characters dropped (%llu dropped so far)", qlonglong(length),
            qulonglong(m_oversizedMessages));
}

} // namespace tamro
