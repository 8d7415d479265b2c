/*
 * Keeps at most one tab per role in a single window and turns registrations, activations and
 * navigation notes into ordered signals. The host owns the tabs through m_tabsByRole; the view
 * map, the window's list and both active-tab pointers refer to the same objects without owning
 * them, so registering and unregistering have to update them together. Tabs read title, URL,
 * loading state and size from their view when asked. A navigation note finds its tab by view,
 * updates pendingNavigationURL and then announces which properties changed.
 */
#include "services/webkit/TamroWebExtensionHost.h"

#include "async/DiagnosticsLogger.h"
#include "platform/web/WebExtensions.h"
#include "platform/web/WebViewConfiguration.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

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

QString fallbackTitle(WebExtensionHostedWebViewRole role)
{
    return role == WebExtensionHostedWebViewRole::youtubeWatch ? QStringLiteral("YouTube Video Playback")
                                                               : QStringLiteral("YouTube Music Playback");
}

const char *roleOf(const TamroWebExtensionTab *tab)
{
    return tab ? roleName(tab->role) : "none";
}

quint64 nextWindowId()
{
    // The counter lives as long as the process, so the first host gets window id 1 and the next
    // one 2.
    static quint64 next = 0;
    return ++next;
}

} // namespace

// MARK: Tab

TamroWebExtensionTab::TamroWebExtensionTab(WebExtensionHostedWebViewRole role, QObject *webView,
                                           TamroWebExtensionWindow *window)
    : role(role)
    , webView(webView)
    , window(window)
{
}

qsizetype TamroWebExtensionTab::indexInWindow() const
{
    return window ? window->index(this).value_or(-1) : -1;
}

QString TamroWebExtensionTab::title() const
{
    // A deleted view reads as null through the QPointer, and an object without a title property
    // gives an invalid QVariant; both end in the role's fallback title.
    const QVariant title = webView ? webView->property("title") : QVariant();
    return title.isValid() && !title.isNull() ? title.toString() : fallbackTitle(role);
}

std::optional<QUrl> TamroWebExtensionTab::url() const
{
    const QUrl url = webView ? webView->property("url").toUrl() : QUrl();
    return url.isEmpty() ? std::nullopt : std::optional<QUrl>(url);
}

bool TamroWebExtensionTab::isSelected() const
{
    return window && window->activeTab() == this;
}

bool TamroWebExtensionTab::isLoadingComplete() const
{
    // A noted navigation counts as loading even before the view's own loading property turns true,
    // and a tab without a view is not complete either.
    if (pendingNavigationURL || !webView)
        return false;
    return !webView->property("loading").toBool();
}

QSizeF TamroWebExtensionTab::size() const
{
    if (const auto *item = qobject_cast<const QQuickItem *>(webView.data()))
        return item->size();
    return QSizeF(0, 0);
}

// MARK: Window

TamroWebExtensionWindow::TamroWebExtensionWindow(quint64 id)
    : m_id(id)
{
}

TamroWebExtensionWindow::WindowState TamroWebExtensionWindow::windowState() const
{
    const QWindow *window = representativeWindow();
    if (!window)
        return WindowState::normal;
    // The states are flags and several can be set at once, so the order of the tests decides: a
    // window that is both minimized and maximized reports minimized.
    const Qt::WindowStates states = window->windowStates();
    if (states & Qt::WindowFullScreen)
        return WindowState::fullscreen;
    if (states & Qt::WindowMinimized)
        return WindowState::minimized;
    if (states & Qt::WindowMaximized)
        return WindowState::maximized;
    return WindowState::normal;
}

QRect TamroWebExtensionWindow::frame() const
{
    const QWindow *window = representativeWindow();
    return window ? window->frameGeometry() : QRect();
}

QRect TamroWebExtensionWindow::screenFrame() const
{
    const QWindow *window = representativeWindow();
    if (window && window->screen())
        return window->screen()->geometry();
    // primaryScreen needs a QGuiApplication. With a plain QCoreApplication, or with none, the cast
    // gives null and the answer is a null QRect.
    const QScreen *primary = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                                 ? QGuiApplication::primaryScreen()
                                 : nullptr;
    return primary ? primary->geometry() : QRect();
}

void TamroWebExtensionWindow::focus(const std::function<void()> &completion) const
{
    // Only a window on screen is raised: activating a hidden one would show it.
    if (QWindow *window = representativeWindow(); window && window->isVisible()) {
        window->requestActivate();
        window->raise();
    }
    // Called even when nothing was raised, so a caller that waits for the completion is not left
    // hanging.
    if (completion)
        completion();
}

void TamroWebExtensionWindow::append(TamroWebExtensionTab *tab)
{
    if (m_tabs.contains(tab))
        return;
    m_tabs.append(tab);
    // The first tab becomes the window's active one right here, before the host's activate runs. A
    // windowOpened listener therefore already finds an active tab in the window, while the host's
    // own pointer is still null.
    if (!m_activeTab)
        m_activeTab = tab;
}

void TamroWebExtensionWindow::remove(TamroWebExtensionTab *tab)
{
    m_tabs.removeAll(tab);
    // No successor is picked here; the host does that in unregister, after the close notice has
    // gone out.
    if (m_activeTab == tab)
        m_activeTab = nullptr;
}

TamroWebExtensionTab *TamroWebExtensionWindow::firstTab(const TamroWebExtensionTab *excluding) const
{
    for (TamroWebExtensionTab *tab : m_tabs)
        if (tab != excluding)
            return tab;
    return nullptr;
}

std::optional<qsizetype> TamroWebExtensionWindow::index(const TamroWebExtensionTab *tab) const
{
    // The cast only satisfies the parameter type of indexOf: the tab is compared by address and
    // not changed.
    const qsizetype found = m_tabs.indexOf(const_cast<TamroWebExtensionTab *>(tab));
    return found < 0 ? std::nullopt : std::optional<qsizetype>(found);
}

QWindow *TamroWebExtensionWindow::representativeWindow() const
{
    for (const TamroWebExtensionTab *tab : m_tabs)
        if (const auto *item = qobject_cast<const QQuickItem *>(tab->webView.data()); item && item->window())
            return item->window();
    return nullptr;
}

// MARK: Host

TamroWebExtensionHost::TamroWebExtensionHost(const WebExtensionController &controller, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
    , m_window(nextWindowId())
{
}

TamroWebExtensionHost::~TamroWebExtensionHost() = default;

TamroWebExtensionTab *TamroWebExtensionHost::tab(WebExtensionHostedWebViewRole role) const
{
    const auto found = m_tabsByRole.find(role);
    return found == m_tabsByRole.end() ? nullptr : found->second.get();
}

QList<const TamroWebExtensionWindow *> TamroWebExtensionHost::openWindows() const
{
    if (!hasRegisteredTabs())
        return {};
    return {&m_window};
}

const TamroWebExtensionWindow *TamroWebExtensionHost::focusedWindow() const
{
    return hasRegisteredTabs() ? &m_window : nullptr;
}

TamroWebExtensionTab *TamroWebExtensionHost::registerWebView(QObject *webView, const WebViewConfiguration &configuration,
                                                             WebExtensionHostedWebViewRole role)
{
    if (!webView)
        return nullptr;
    // Controllers are compared by address, so the configuration must carry the very object this
    // host was built with. A null pointer is refused too.
    if (configuration.extensionController != &m_controller) {
        qCCritical(lcExtensions,
                   "Skipping WebExtension tab registration for %s: configuration uses a different controller",
                   roleName(role));
        return nullptr;
    }
    // A view is one role's tab: taken under another role, it leaves the first.
    if (TamroWebExtensionTab *other = tab(webView); other && other->role != role)
        unregister(other->role);

    // The role keeps its tab object and its place in the window when its view is replaced, so
    // pointers to the tab stay valid and no open or close notice is sent. The old view's map entry
    // is erased first, and the pending URL is dropped because it belonged to that view.
    // Registering the same view again only activates its tab.
    if (TamroWebExtensionTab *existing = tab(role)) {
        if (existing->webView.data() != webView) {
            std::erase_if(m_tabsByWebViewID, [existing](const auto &entry) { return entry.second == existing; });
            existing->webView = webView;
            existing->pendingNavigationURL.reset();
            m_tabsByWebViewID[webView] = existing;
            didChangeTabProperties(WebExtensionTabProperty::loading | WebExtensionTabProperty::size |
                                       WebExtensionTabProperty::title | WebExtensionTabProperty::url,
                                   *existing);
        }
        activate(existing);
        return existing;
    }

    auto made = std::make_unique<TamroWebExtensionTab>(role, webView, &m_window);
    TamroWebExtensionTab *registered = made.get();
    m_tabsByRole[role] = std::move(made);
    m_tabsByWebViewID[webView] = registered;
    m_window.append(registered);
    // The window notices come before the first tabOpened. The tab is already in both maps and in
    // the window by then, so a listener that looks it up finds it. The flag keeps this to one time
    // until the last tab closes.
    if (!m_didOpenWindow) {
        m_didOpenWindow = true;
        qCDebug(lcExtensions, "didOpenWindow");
        emit windowOpened();
        focusWindow(true);
    }
    qCDebug(lcExtensions, "didOpenTab %s", roleName(role));
    emit tabOpened(registered);
    activate(registered);
    qCInfo(lcExtensions, "Registered WebExtension tab for %s", roleName(role));
    return registered;
}

void TamroWebExtensionHost::activate(TamroWebExtensionTab *tab)
{
    // For the tab that is already active only the focus notice is repeated, without deselecting or
    // selecting anything.
    if (m_activeTab == tab) {
        focusWindow(true);
        return;
    }
    // Both active pointers move before any signal, so listeners read the new state. For a switch
    // from musicPlayer to youtubeWatch the order is tabDeselected for the first, tabActivated with
    // both, tabSelected for the second, then windowFocused(true).
    TamroWebExtensionTab *previous = m_activeTab;
    m_activeTab = tab;
    m_window.setActiveTab(tab);
    if (previous) {
        qCDebug(lcExtensions, "didDeselectTabs %s", roleName(previous->role));
        emit tabDeselected(previous);
    }
    qCDebug(lcExtensions, "didActivateTab %s previousActiveTab %s", roleName(tab->role), roleOf(previous));
    emit tabActivated(tab, previous);
    qCDebug(lcExtensions, "didSelectTabs %s", roleName(tab->role));
    emit tabSelected(tab);
    focusWindow(true);
}

void TamroWebExtensionHost::focusWindow(bool window)
{
    qCDebug(lcExtensions, "didFocusWindow %s", window ? "window" : "none");
    emit windowFocused(window);
}

void TamroWebExtensionHost::unregister(WebExtensionHostedWebViewRole role)
{
    const auto found = m_tabsByRole.find(role);
    if (found == m_tabsByRole.end())
        return;
    // Kept alive until its last notice has been delivered.
    const std::unique_ptr<TamroWebExtensionTab> removed = std::move(found->second);
    m_tabsByRole.erase(found);
    // The deselect notice goes out while the tab still belongs to the window. At tabClosed no
    // lookup by role or view finds it any more, yet its webView and window are still set for
    // listeners to read; they are cleared only afterwards.
    const bool wasActive = m_activeTab == removed.get();
    if (wasActive) {
        m_activeTab = nullptr;
        m_window.setActiveTab(nullptr);
        qCDebug(lcExtensions, "didDeselectTabs %s", roleName(role));
        emit tabDeselected(removed.get());
    }
    const bool windowIsClosing = m_tabsByRole.empty();
    std::erase_if(m_tabsByWebViewID, [&](const auto &entry) { return entry.second == removed.get(); });
    m_window.remove(removed.get());
    qCDebug(lcExtensions, "didCloseTab %s windowIsClosing %d", roleName(role), int(windowIsClosing));
    emit tabClosed(removed.get(), windowIsClosing);
    removed->pendingNavigationURL.reset();
    removed->webView = nullptr;
    removed->window = nullptr;
    // Closing an inactive tab leaves the active one alone. If the active tab closed, the first
    // remaining one takes over. With no tab left the window closes, and the flag is reset so that
    // a later registration opens it again.
    if (!windowIsClosing) {
        if (TamroWebExtensionTab *next = m_window.firstTab(removed.get()); wasActive && next)
            activate(next);
    } else {
        qCDebug(lcExtensions, "didCloseWindow");
        emit windowClosed();
        focusWindow(false);
        m_didOpenWindow = false;
    }
    qCInfo(lcExtensions, "Unregistered WebExtension tab for %s", roleName(role));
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
        activate(found);
}

void TamroWebExtensionHost::noteNavigationStarted(const QObject *webView, const std::optional<QUrl> &pendingURL)
{
    TamroWebExtensionTab *found = tab(webView);
    if (!found)
        return;
    // The engine's start callback knows no URL: the one the policy saw stays.
    if (pendingURL)
        found->pendingNavigationURL = pendingURL;
    // Only a target whose scheme begins with http brings the tab forward; a load of about:blank
    // leaves the active tab as it is. Since an earlier URL stays, a start note without one can
    // still activate the tab.
    if (found->pendingNavigationURL && found->pendingNavigationURL->scheme().startsWith(QLatin1String("http")))
        activate(found);
    didChangeTabProperties(WebExtensionTabProperty::loading | WebExtensionTabProperty::url, *found);
}

void TamroWebExtensionHost::noteNavigationFinished(const QObject *webView)
{
    endNavigation(webView, WebExtensionTabProperty::loading | WebExtensionTabProperty::title |
                               WebExtensionTabProperty::url);
}

void TamroWebExtensionHost::noteNavigationEnded(const QObject *webView)
{
    endNavigation(webView, WebExtensionTabProperty::loading | WebExtensionTabProperty::url);
}

void TamroWebExtensionHost::endNavigation(const QObject *webView, unsigned properties)
{
    TamroWebExtensionTab *found = tab(webView);
    if (!found)
        return;
    // Cleared before the notice, so that isLoadingComplete and pendingURL already answer for the
    // ended load when listeners run.
    found->pendingNavigationURL.reset();
    didChangeTabProperties(properties, *found);
}

void TamroWebExtensionHost::didChangeTabProperties(unsigned properties, const TamroWebExtensionTab &changed)
{
    qCDebug(lcExtensions, "didChangeTabProperties %u for %s", properties, roleName(changed.role));
    emit tabPropertiesChanged(changed.role, properties);
}

} // namespace tamro
