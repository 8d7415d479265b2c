#pragma once

// Every web view is made and driven through this handle: a QML WebEngineView
// made from a one-line component in the application's QML engine, set up
// (profile, settings, its own web channel, its scripts) before its first
// load, and reached through the meta-object. This is the only code that
// names the view's members as strings.

#include "async/Clock.h"
#include "platform/web/WebViewConfiguration.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>

class QQmlEngine;
class QQuickItem;
class QWebEngineLoadingInfo;
class QWebEngineNavigationRequest;

namespace tamro {

enum class WebViewLoadStatus { started, stopped, succeeded, failed };

struct WebViewLoadEvent
{
    WebViewLoadStatus status = WebViewLoadStatus::started;
    QUrl url;
    // On success the HTTP status; on failure the engine's error code.
    int errorCode = 0;
    // Only for a failed load.
    QString errorString;
    // The engine shows its own error page (for a failure, or an HTTP error
    // status without a body).
    bool isErrorPage = false;
};

// A navigation the view is about to start, before the policy answers.
struct WebViewNavigationAction
{
    QUrl url;
    bool isMainFrame = false;
    // The server redirected the navigation under way.
    bool isRedirect = false;
    // A form's submission: the engine names no method, and only a submitted
    // form can carry a body.
    bool isFormSubmission = false;
};

class WebViewHandle : public QObject
{
    Q_OBJECT

public:
    enum class NavigationDecision { accept, reject };
    // Answered synchronously, before the navigation goes on.
    using NavigationPolicy = std::function<NavigationDecision(const QUrl &url, bool isMainFrame)>;

    // The view is owned by the handle; without a host it has no parent item.
    WebViewHandle(QQmlEngine &engine, const WebViewConfiguration &configuration, QObject *parent = nullptr);
    ~WebViewHandle() override;

    // Null when the view could not be made, or is gone.
    QQuickItem *item() const;
    bool isValid() const { return item() != nullptr; }

    void setNavigationPolicy(NavigationPolicy policy) { m_policy = std::move(policy); }
    // Takes precedence over the plain policy.
    using ActionPolicy = std::function<NavigationDecision(const WebViewNavigationAction &action)>;
    void setActionPolicy(ActionPolicy policy) { m_actionPolicy = std::move(policy); }
    // Replaces the view's own scripts; they take effect from the next document on.
    void replaceScripts(const QList<WebViewScript> &scripts);
    // Runs `script` without waiting for (or reading) its result.
    void runJavaScript(const QString &script, quint32 worldId = WebViewScript::kMainWorld);
    void load(const QUrl &url);
    void stop();
    QUrl url() const;
    qint64 renderProcessPid() const;

    // Shows the view inside `host` without reloading it. The handle stays its
    // owner: closing the host's window does not delete the page.
    void moveTo(QQuickItem *host);

    // The script's value as JSON text; none for undefined or null (the engine
    // hands both over as nothing), a thrown error, a
    // value JSON cannot express, a renderer or view that went away, or when
    // `timeout` passed. The run's time-out outlives the caller: it holds the
    // clock as a ClockRef and ends without it when the clock is gone.
    Task<std::optional<QString>> evaluateJavaScript(QString script, quint32 worldId, Duration timeout,
                                                    ClockRef clock);

signals:
    void loadingChanged(const tamro::WebViewLoadEvent &event);
    void renderProcessTerminated();

private slots:
    void onNavigationRequested(QWebEngineNavigationRequest *request);
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void onRenderProcessTerminated();

private:
    class PendingRun;

    void finishPendingRuns();

    QQmlEngine &m_engine;
    QPointer<QQuickItem> m_view;
    NavigationPolicy m_policy;
    ActionPolicy m_actionPolicy;
    QList<QPointer<PendingRun>> m_runs;
};

} // namespace tamro
