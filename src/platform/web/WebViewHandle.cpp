/*
 * Builds a WebEngineView from inline QML, configures it between beginCreate and completeCreate,
 * then drives it through properties, invoked methods and string-based connections. Engine signals
 * enter through the private slots, which consult a policy or pass the news on as the handle's own
 * signals. A script result takes a longer way: evaluateJavaScript gives the view a JavaScript
 * callback that delivers JSON text to a PendingRun, and the coroutine waits for that object's done
 * signal. m_runs lists the runs still waiting, so a dead renderer, a destroyed view or the
 * handle's destructor can end them without a value.
 */
#include "platform/web/WebViewHandle.h"

#include "async/DiagnosticsLogger.h"
#include "async/SignalAwait.h"

#include <QJSEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlWebChannel>
#include <QQuickItem>
#include <QQuickWebEngineProfile>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNavigationRequest>
#include <QWebEngineScript>

namespace tamro {

namespace {

QWebEngineScript engineScript(const WebViewScript &script)
{
    QWebEngineScript result;
    result.setName(script.name);
    result.setSourceCode(script.source);
    result.setWorldId(script.worldId);
    result.setRunsOnSubFrames(script.runsOnSubFrames);
    switch (script.injectionPoint) {
    case WebViewScript::InjectionPoint::documentCreation:
        result.setInjectionPoint(QWebEngineScript::DocumentCreation);
        break;
    case WebViewScript::InjectionPoint::documentReady:
        result.setInjectionPoint(QWebEngineScript::DocumentReady);
        break;
    case WebViewScript::InjectionPoint::deferred:
        result.setInjectionPoint(QWebEngineScript::Deferred);
        break;
    }
    return result;
}

} // namespace

// Receives one script result from the view's callback; finishes once.
class WebViewHandle::PendingRun : public QObject
{
    Q_OBJECT

public:
    // Called from the JavaScript callback by name, hence invokable. Null means no value, while a
    // script returning an empty string arrives as two quote characters and still counts as one.
    Q_INVOKABLE void deliver(const QVariant &json)
    {
        finish(json.isNull() ? std::nullopt : std::optional<QString>(json.toString()));
    }
    // The result, the time-out and finishPendingRuns compete to call this; the first wins and
    // later calls change nothing.
    void finish(std::optional<QString> value)
    {
        if (finished)
            return;
        // Both fields are set before done is emitted, because whoever the signal wakes reads them.
        finished = true;
        result = std::move(value);
        emit done();
    }

    bool finished = false;
    std::optional<QString> result;

signals:
    void done();
};

WebViewHandle::WebViewHandle(QQmlEngine &engine, const WebViewConfiguration &configuration, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
{
    QQmlComponent component(&engine);
    component.setData("import QtWebEngine\nWebEngineView {}\n", QUrl());
    // beginCreate holds back the component's completion, so the profile, settings, channel and
    // scripts below are in place before completeCreate.
    QObject *object = component.beginCreate(engine.rootContext());
    auto *view = qobject_cast<QQuickItem *>(object);
    // On failure m_view stays null, which is what the other methods test before they touch the
    // view.
    if (!view) {
        qCCritical(lcWebKit, "A web view could not be made: %s", qPrintable(component.errorString()));
        delete object;
        return;
    }
    // Keeps the QML garbage collector from deleting the view; its lifetime follows the handle.
    QQmlEngine::setObjectOwnership(view, QQmlEngine::CppOwnership);
    view->setParent(this);
    m_view = view;

    if (configuration.profile)
        view->setProperty("profile", QVariant::fromValue(configuration.profile));
    if (auto *settings = view->property("settings").value<QObject *>()) {
        for (auto it = configuration.settings.cbegin(); it != configuration.settings.cend(); ++it)
            settings->setProperty(it.key().toLatin1().constData(), it.value());
    }
    auto *channel = new QQmlWebChannel(this);
    for (auto it = configuration.channelObjects.cbegin(); it != configuration.channelObjects.cend(); ++it)
        channel->registerObject(it.key(), it.value());
    // The world is set before the channel, so the channel is never attached while another world is
    // in force.
    view->setProperty("webChannelWorld", QVariant::fromValue(uint(WebViewScript::kChannelWorld)));
    view->setProperty("webChannel", QVariant::fromValue(channel));
    replaceScripts(configuration.scripts);
    component.completeCreate();

    // The view is known here only as a QQuickItem, so its own signals must be connected by
    // signature text, and a mismatch shows only at run time.
    connect(view, SIGNAL(navigationRequested(QWebEngineNavigationRequest *)), this,
            SLOT(onNavigationRequested(QWebEngineNavigationRequest *)));
    connect(view, SIGNAL(loadingChanged(QWebEngineLoadingInfo)), this, SLOT(onLoadingChanged(QWebEngineLoadingInfo)));
    connect(view, SIGNAL(renderProcessTerminated(RenderProcessTerminationStatus, int)), this,
            SLOT(onRenderProcessTerminated()));
    // The view can be destroyed before the handle; runs waiting on its callback would otherwise
    // last until their time-out.
    connect(view, &QObject::destroyed, this, [this] { finishPendingRuns(); });
}

// Deleting the view here, not leaving it to QObject's child cleanup, means the destroyed handler
// runs while m_runs still exists.
WebViewHandle::~WebViewHandle()
{
    finishPendingRuns();
    if (m_view) {
        QMetaObject::invokeMethod(m_view, "stop");
        delete m_view.data();
    }
}

QQuickItem *WebViewHandle::item() const
{
    return m_view.data();
}

void WebViewHandle::replaceScripts(const QList<WebViewScript> &scripts)
{
    if (!m_view)
        return;
    auto *collection = m_view->property("userScripts").value<QObject *>();
    if (!collection) {
        qCWarning(lcWebKit, "A web view has no script collection");
        return;
    }
    // Clearing first makes the list the complete new set: an empty list leaves the view without
    // scripts of its own.
    QMetaObject::invokeMethod(collection, "clear");
    for (const WebViewScript &script : scripts)
        QMetaObject::invokeMethod(collection, "insert", Q_ARG(QWebEngineScript, engineScript(script)));
}

void WebViewHandle::runJavaScript(const QString &script, quint32 worldId)
{
    // invokeMethod matches the method by name and argument types, so an empty QJSValue has to fill
    // the callback's place.
    if (m_view)
        QMetaObject::invokeMethod(m_view, "runJavaScript", Q_ARG(QString, script), Q_ARG(quint32, worldId),
                                  Q_ARG(QJSValue, QJSValue()));
}

void WebViewHandle::load(const QUrl &url)
{
    if (m_view)
        m_view->setProperty("url", url);
}

void WebViewHandle::stop()
{
    if (m_view)
        QMetaObject::invokeMethod(m_view, "stop");
}

QUrl WebViewHandle::url() const
{
    return m_view ? m_view->property("url").toUrl() : QUrl();
}

qint64 WebViewHandle::renderProcessPid() const
{
    return m_view ? m_view->property("renderProcessPid").toLongLong() : 0;
}

void WebViewHandle::moveTo(QQuickItem *host)
{
    if (!m_view)
        return;
    // The parent item decides where the view is drawn, the QObject parent who deletes it; only the
    // first follows the host.
    m_view->setParentItem(host);
    m_view->setParent(this);
}

void WebViewHandle::onNavigationRequested(QWebEngineNavigationRequest *request)
{
    // With an action policy set the plain policy is not asked at all, even if it would reject.
    // With neither set, the navigation is accepted.
    if (m_actionPolicy) {
        const WebViewNavigationAction action{
            request->url(), request->isMainFrame(),
            request->navigationType() == QWebEngineNavigationRequest::RedirectNavigation,
            request->navigationType() == QWebEngineNavigationRequest::FormSubmittedNavigation};
        if (m_actionPolicy(action) == NavigationDecision::accept)
            request->accept();
        else
            request->reject();
        return;
    }
    if (!m_policy || m_policy(request->url(), request->isMainFrame()) == NavigationDecision::accept)
        request->accept();
    else
        request->reject();
}

void WebViewHandle::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    WebViewLoadEvent event;
    event.url = info.url();
    event.errorCode = info.errorCode();
    event.isErrorPage = info.isErrorPage();
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        event.status = WebViewLoadStatus::started;
        break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        event.status = WebViewLoadStatus::stopped;
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        event.status = WebViewLoadStatus::succeeded;
        break;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        event.status = WebViewLoadStatus::failed;
        // The engine fills errorString on success too; it counts only here.
        event.errorString = info.errorString();
        break;
    }
    emit loadingChanged(event);
}

void WebViewHandle::onRenderProcessTerminated()
{
    // Old runs end before the signal goes out, so a run that a listener starts in reply is not
    // ended with them.
    finishPendingRuns();
    emit renderProcessTerminated();
}

void WebViewHandle::finishPendingRuns()
{
    // The list is emptied before any run finishes, since finishing may resume a coroutine that
    // edits m_runs. The guarded pointers skip runs deleted meanwhile.
    const auto runs = std::exchange(m_runs, {});
    for (const QPointer<PendingRun> &run : runs)
        if (run)
            run->finish(std::nullopt);
}

Task<std::optional<QString>> WebViewHandle::evaluateJavaScript(QString script, quint32 worldId, Duration timeout,
                                                               ClockRef clock)
{
    if (!m_view)
        co_return std::nullopt;
    // The coroutine frame owns the run; the list and the timer hold only guarded pointers to it.
    auto run = std::make_unique<PendingRun>();
    QPointer<PendingRun> guard(run.get());
    // Without this the JavaScript engine could delete an object that the unique_ptr also deletes.
    QQmlEngine::setObjectOwnership(run.get(), QQmlEngine::CppOwnership);
    // The outer function binds the receiver into the callback. An object with a equal to 1 arrives
    // as {"a":1}; when stringify throws, as on a cyclic value, or yields undefined, null is
    // delivered.
    static const QString factorySource = QStringLiteral(
        "(function (receiver) { return function (result) { var text; "
        "try { text = JSON.stringify(result); } catch (e) {} "
        "receiver.deliver(text === undefined ? null : text); }; })");
    QJSValue factory = m_engine.evaluate(factorySource);
    QJSValue callback = factory.call({m_engine.newQObject(run.get())});
    m_runs.append(guard);
    QMetaObject::invokeMethod(m_view, "runJavaScript", Q_ARG(QString, script), Q_ARG(quint32, worldId),
                              Q_ARG(QJSValue, callback));

    // The caller's clock may go with its caller before the timer's first turn.
    TaskHandle<void> timer = spawn([guard, timeout, clock]() -> Task<void> {
        co_await clock->sleep(timeout);
        if (guard)
            guard->finish(std::nullopt);
    });
    // The handle may be deleted during the wait, so m_runs is touched afterwards only if this
    // pointer still holds.
    QPointer<WebViewHandle> self(this);
    // If the run has already finished, done has been emitted and waiting for it now would never
    // end.
    if (!run->finished)
        co_await awaitSignal(run.get(), &PendingRun::done);
    timer.cancel();
    if (self)
        m_runs.removeAll(guard);
    co_return run->result;
}

} // namespace tamro

#include "WebViewHandle.moc"
