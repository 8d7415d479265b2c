#pragma once

// The player page's web view as a navigation delegate sees it. The engine
// hands out no navigation objects, no commit and no response callback; this
// adapter makes navigation handles of its own from the policy questions and
// the loading events, derives the commit from the new document's first
// message (or the load's end), and carries the page's script messages over
// the view's web channel. Each install of page scripts gets a fresh token,
// baked into the message shim's closure. A known token proves only that the
// message came from the main frame of a document our scripts were installed
// in: the shim runs in the page's own world, so the page's scripts can learn
// the token (through the page's own JSON.stringify, for one) and post with
// it. Nothing a message says is taken as where the document is.

#include "platform/web/WebViewConfiguration.h"
#include "platform/web/WebViewHandle.h"

#include <QByteArray>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <memory>
#include <optional>

namespace tamro {

// One main-frame navigation. Callers hold it weakly; the adapter keeps it
// while the engine can still report on it.
class PlayerNavigation
{
public:
    explicit PlayerNavigation(QUrl url, quint64 serial)
        : url(std::move(url))
        , serial(serial)
    {
    }
    QUrl url;
    const quint64 serial;
    bool committed = false;
};
using PlayerNavigationRef = std::shared_ptr<PlayerNavigation>;
using PlayerNavigationWeakRef = std::weak_ptr<PlayerNavigation>;

struct PlayerNavigationFailure
{
    // Stopped: a stop, an abort, a superseding load or a refusal.
    bool isCancellation = false;
    // The load ended with an HTTP status outside 200–299 or an error page.
    std::optional<int> httpStatus;
    int code = 0;
    QString description;
    // The engine shows its own error page instead of the document.
    bool isErrorPage = false;
};

// The navigation delegate's side.
class PlayerPageDelegate
{
public:
    virtual ~PlayerPageDelegate() = default;
    // Main-frame actions and redirects; `mainDocumentUrl` is the tracked
    // navigation's URL for a redirect. Answered synchronously.
    virtual bool allowsNavigation(const QUrl &url, bool isMainFrame, const std::optional<QUrl> &mainDocumentUrl,
                                  bool isFormSubmission) = 0;
    // A refused navigation still starts: its start comes with no handle.
    virtual void didStartNavigation(const PlayerNavigationRef &navigation) = 0;
    virtual void didRedirectNavigation(const PlayerNavigationRef &navigation) = 0;
    // The new document exists at `url`; once per handle, before its end.
    virtual void didCommitNavigation(const PlayerNavigationRef &navigation, const QUrl &url) = 0;
    virtual void didFinishNavigation(const PlayerNavigationRef &navigation) = 0;
    virtual void didFailNavigation(const PlayerNavigationRef &navigation, const PlayerNavigationFailure &failure) = 0;
    // One message of the handler `handler`, as the page's JSON text.
    virtual void didReceiveMessage(const QString &handler, const QByteArray &json, bool isMainFrame,
                                   const QUrl &pageUrl) = 0;
    virtual void contentProcessDidTerminate() = 0;
    // A person clicked a link to another site in the main frame (adapters
    // that report link clicks only); the page did not follow it.
    virtual void didClickLink(const QUrl &) {}
};

// The one object on a player view's web channel.
class PlayerPageChannel : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    static QString objectName() { return QStringLiteral("tamroPage"); }

    Q_INVOKABLE void post(const QString &token, const QString &kind, const QString &text);

signals:
    void received(const QString &token, const QString &kind, const QString &text);
};

class PlayerPageAdapter : public QObject
{
    Q_OBJECT

public:
    // How many installs' tokens stay valid.
    static constexpr int kRecentInstalls = 8;
    // Characters of one message's JSON text, well above the largest real
    // message (a few kilobytes); longer ones are dropped in the page and,
    // should one get past, here before any copy.
    static constexpr qsizetype kMaxMessageLength = 256 * 1024;
    static constexpr qsizetype kMaxKindLength = 64;
    // Messages the page's side holds while the channel's side is not
    // listening (after a document.open()), and how long it tries.
    static constexpr int kMaxPendingMessages = 64;
    static constexpr int kDeliveryRetries = 250;
    static constexpr int kDeliveryRetryMs = 20;
    // The channel world's own report of a trusted click on a link.
    static constexpr const char *kLinkClickKind = "link-click";

    PlayerPageAdapter(QStringList handlerNames, PlayerPageDelegate &delegate, QObject *parent = nullptr);
    ~PlayerPageAdapter() override;

    // The channel objects a view's configuration must carry.
    QHash<QString, QObject *> channelObjects() const;
    void attach(WebViewHandle &view);
    WebViewHandle *view() const { return m_view.data(); }
    // From the next install on: a trusted click on a link to another site
    // is kept from the page and handed to the delegate.
    void setReportsLinkClicks(bool reports) { m_reportsLinkClicks = reports; }

    // Replaces the view's scripts with the message shim followed by
    // `scripts`, under a new token. The token names `boundTo` when given,
    // else the next navigation that starts.
    void installScripts(const QList<WebViewScript> &scripts, const PlayerNavigationRef &boundTo = {});
    // Loads `url`; the handle of the navigation, null without a view.
    PlayerNavigationRef load(const QUrl &url);
    // False from a renderer's death until the next load: no page script runs.
    bool hasLiveRenderer() const { return !m_rendererTerminated; }
    // The page is about to be sent to `url` by a script of ours.
    void expectNavigation(const QUrl &url);
    void stop();
    // The engine's URL: a requested load's target before the load has even
    // begun, so it does not say which document the view shows.
    QUrl url() const;
    // Where the view's current document committed; empty before the first
    // commit and after the renderer's death.
    QUrl committedUrl() const { return m_committedUrl; }
    // The navigation between its start and its end.
    PlayerNavigationRef activeNavigation() const { return m_active; }
    // Forgets every token (teardown).
    void forgetInstalls();

    // The shim's two texts (tests read them): the channel's side, in the
    // channel's world, with the token; and the page's side, in the page's
    // world, which hands messages over by the DOM event `eventName`.
    static QString shimScript(const QString &token, const QStringList &handlerNames, const QString &eventName,
                              bool reportsLinkClicks = false);
    static QString pageShimScript(const QString &eventName, const QStringList &handlerNames);
    // `body` (a function body) wrapped so that its answer comes back as
    // {ok: true, value} or, for a thrown error, {ok: false, error}: the
    // engine reports no exception of its own.
    static QString awaitedScript(const QString &body);
    // The value of such an answer; none for a failure, a missing answer or
    // one that does not parse.
    static std::optional<QJsonValue> awaitedValue(const std::optional<QString> &raw);

private:
    struct Install
    {
        QString token;
        PlayerNavigationWeakRef navigation;
        bool awaitsNavigation = false;
    };

    WebViewHandle::NavigationDecision decide(const WebViewNavigationAction &action);
    void onLoadingChanged(const WebViewLoadEvent &event);
    void onMessage(const QString &token, const QString &kind, const QString &text);
    void commit(const PlayerNavigationRef &navigation, const QUrl &url);
    void bindAwaitingInstall(const PlayerNavigationRef &navigation);
    Install *installFor(const QString &token);
    void noteOversizedMessage(qint64 length);

    QStringList m_handlerNames;
    PlayerPageDelegate &m_delegate;
    PlayerPageChannel *m_channel;
    QPointer<WebViewHandle> m_view;
    quint64 m_nextSerial = 0;
    // Our own load, until its policy question names it.
    PlayerNavigationRef m_requested;
    // Accepted by the policy, not yet started (null: refused).
    std::optional<PlayerNavigationRef> m_awaitingStart;
    // Started and not ended; the start of a refused navigation has none.
    PlayerNavigationRef m_active;
    bool m_rendererTerminated = false;
    // Between the engine's start and end of loading.
    bool m_loading = false;
    // A refused load of our own: its stop is its failure.
    PlayerNavigationRef m_refused;
    QUrl m_committedUrl;
    quint64 m_oversizedMessages = 0;
    bool m_reportsLinkClicks = false;
    std::deque<Install> m_installs;
};

} // namespace tamro
