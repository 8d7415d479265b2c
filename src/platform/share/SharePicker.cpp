/*
 * Shows a small QML menu of things to do with a link and runs the entry the user picks. An
 * application-wide event filter keeps the last mouse press, which gives the menu its place where
 * the pointer cannot be asked for. Showing finds the anchor, builds the service list, makes the
 * menu inside the anchored window and ties it to a relay that maps the chosen index back to a
 * service.
 */
#include "platform/share/SharePicker.h"

#include "platform/windows/EventReceivers.h"

#include "async/DiagnosticsLogger.h"
#include "platform/share/Clipboard.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrlQuery>

namespace tamro {

namespace {

SharePicker *g_shared = nullptr;

// The Instantiator inserts each item at its model index, so the index sent by `chosen` is the
// position in `titles`, and with it the position in the service list.
const char kMenuSource[] = R"(
import QtQuick
import QtQuick.Controls

Menu {
    id: menu
    objectName: "sharePicker"
    property var titles: []
    signal chosen(int index)
    Instantiator {
        model: menu.titles
        delegate: MenuItem {
            required property int index
            required property string modelData
            objectName: "sharePicker." + modelData
            text: modelData
            onTriggered: menu.chosen(index)
        }
        onObjectAdded: (index, object) => menu.insertItem(index, object)
        onObjectRemoved: (index, object) => menu.removeItem(object)
    }
}
)";

// Wayland does not tell clients where the pointer is on the screen. The prefix test covers
// "wayland-egl" as well as "wayland".
bool hasGlobalPointer()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

SharePicker::SharePicker(QObject *parent)
    : QObject(parent)
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

// The menu belongs to a window's content item, not to the picker, so it is deleted by hand here,
// while the engine it was made with still exists. The QPointer is null if the menu is already
// gone.
SharePicker::~SharePicker()
{
    if (g_shared == this)
        g_shared = nullptr;
    delete m_menu.data();
}

SharePicker *SharePicker::shared()
{
    return g_shared;
}

void SharePicker::setShared(SharePicker *picker)
{
    g_shared = picker;
}

QString SharePicker::copyLinkTitle()
{
    return QCoreApplication::translate("SharePicker", "Copy Link");
}

QList<ShareService> SharePicker::proposedServices(const QUrl &url)
{
    QList<ShareService> services;
    // The lambdas hold their own copy of the link, because they run after show() has returned.
    services.append({QCoreApplication::translate("SharePicker", "Open in Browser"), QStringLiteral("safari"), [url] {
                         if (!QDesktopServices::openUrl(url))
                             qCWarning(lcUI, "No handler opened the shared link");
                     }});
    services.append({QCoreApplication::translate("SharePicker", "Send by Email"), QStringLiteral("envelope"), [url] {
                         QUrl mail(QStringLiteral("mailto:"));
                         QUrlQuery query;
                         // The link is encoded before it goes into the query: a bare "&" in it
                         // would end the body and start another mail field.
                         query.addQueryItem(QStringLiteral("body"),
                                            QString::fromLatin1(QUrl::toPercentEncoding(url.toString())));
                         mail.setQuery(query);
                         if (!QDesktopServices::openUrl(mail))
                             qCWarning(lcUI, "No mail handler took the shared link");
                     }});
    return services;
}

QList<ShareService> SharePicker::withCopyLink(QList<ShareService> proposed, const std::optional<QUrl> &url,
                                              const QString &copyTitle)
{
    if (!url)
        return proposed;
    for (const ShareService &service : proposed) {
        // Both titles are case-folded first, so an offered "copy link" counts as "Copy Link" and
        // no second entry is added.
        if (QString::localeAwareCompare(service.title.toCaseFolded(), copyTitle.toCaseFolded()) == 0)
            return proposed;
    }
    const QUrl link = *url;
    proposed.prepend({copyTitle, QStringLiteral("link"), [link] { Clipboard::copyLink(link); }});
    return proposed;
}

bool SharePicker::eventFilter(QObject *watched, QEvent *event)
{
    // Every receiver passes here, the web engine's render items too: only
    // the window's own delivery is read, found by address.
    if (event->type() == QEvent::MouseButtonPress) {
        if (QWindow *window = knownWindow(watched)) {
            m_lastPressWindow = window;
            m_lastPressPosition = static_cast<QMouseEvent *>(event)->position().toPoint();
        }
    }
    // False lets each event go on to its receiver; the filter only watches.
    return false;
}

std::optional<SharePicker::Anchor> SharePicker::anchor() const
{
    if (!hasGlobalPointer()) {
        if (m_lastPressWindow && m_lastPressWindow->isVisible())
            return Anchor{m_lastPressWindow, m_lastPressPosition};
        return std::nullopt;
    }
    const QPoint global = QCursor::pos();
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible() && window->frameGeometry().contains(global))
            return Anchor{window, window->mapFromGlobal(global)};
    }
    // The pointer is over none of the visible windows here, so the mapped position can lie outside
    // the focus window.
    if (QWindow *focus = QGuiApplication::focusWindow())
        return Anchor{focus, focus->mapFromGlobal(global)};
    return std::nullopt;
}

QQmlEngine &SharePicker::engine()
{
    if (!m_engine)
        m_engine = std::make_unique<QQmlEngine>();
    return *m_engine;
}

void SharePicker::show(const QUrl &url)
{
    const std::optional<Anchor> at = anchor();
    // Only a QQuickWindow has the content item the menu needs; another kind of window shows
    // nothing.
    auto *window = at ? qobject_cast<QQuickWindow *>(at->window.data()) : nullptr;
    if (!window)
        return;
    const QList<ShareService> services = withCopyLink(proposedServices(url), url, copyLinkTitle());
    QStringList titles;
    for (const ShareService &service : services)
        titles.append(service.title);

    // At most one menu exists at a time, so one still open from an earlier call goes first.
    delete m_menu.data();
    QQmlComponent component(&engine());
    component.setData(kMenuSource, QUrl(QStringLiteral("qrc:/tamro/SharePicker.qml")));
    QObject *menu = component.beginCreate(engine().rootContext());
    if (!menu) {
        qCWarning(lcUI) << "Share picker could not be made:" << component.errorString();
        return;
    }
    // Two parents are set before completion: the QObject parent owns the menu, the "parent"
    // property places it in the window's scene.
    menu->setParent(window->contentItem());
    menu->setProperty("parent", QVariant::fromValue<QObject *>(window->contentItem()));
    component.completeCreate();
    // The entries go in once the menu is complete: items inserted while it
    // is being made do not show.
    menu->setProperty("titles", titles);
    m_menu = menu;
    // Deletion waits for the event loop, so a choice signalled in the same turn as the closing
    // still reaches the relay. The QPointer then clears itself.
    connect(menu, SIGNAL(closed()), menu, SLOT(deleteLater()));
    // As a child of the menu, the relay and its services go when the menu does.
    auto *relay = new ShareChoiceRelay(services, menu);
    QObject::connect(menu, SIGNAL(chosen(int)), relay, SLOT(choose(int)));
    menu->setProperty("x", at->position.x());
    menu->setProperty("y", at->position.y());
    QMetaObject::invokeMethod(menu, "open");
}

} // namespace tamro
