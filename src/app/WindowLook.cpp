#include "app/WindowLook.h"

#include "async/DiagnosticsLogger.h"
#include "platform/windows/EventReceivers.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

namespace tamro {

WindowLook::WindowLook(QQmlEngine &engine, QObject *parent)
    : QObject(parent)
{
    QQmlComponent reader(&engine);
    // No address: a component with one is compiled into the QML disk cache
    // under the cache folder, a file the start would then open each time.
    reader.setData("import QtQml\nimport Tamro\nQtObject { readonly property QtObject theme: Theme }", QUrl());
    // The singleton stays with the engine; the reader goes at once.
    const std::unique_ptr<QObject> read(reader.create());
    m_theme = read ? read->property("theme").value<QObject *>() : nullptr;
    if (!m_theme) {
        qCWarning(lcUI) << "The theme could not be read:" << reader.errorString();
        return;
    }
    connect(m_theme, SIGNAL(darkChanged()), this, SLOT(dressAll()));
    QCoreApplication::instance()->installEventFilter(this);
    dressAll();
}

WindowLook::~WindowLook() = default;

void WindowLook::applyTo(QObject *palette) const
{
    if (m_theme && palette)
        QMetaObject::invokeMethod(m_theme, "applyPalette", Q_ARG(QVariant, QVariant::fromValue(palette)));
}

void WindowLook::dress(QQuickWindow &window)
{
    applyTo(window.property("palette").value<QObject *>());
    // Qt 6.4 hands a window's palette to a popup and its controls only as
    // they are made (a popup declared in the window is made before it is
    // shown), and a popup's own palette does not reach its controls either.
    // So each popup, and the items it holds, take it again as it opens in the
    // window's overlay (made in the content item at the first opening); the
    // controls deeper in follow those items.
    QQuickItem *content = window.contentItem();
    if (!content)
        return;
    connect(content, &QQuickItem::childrenChanged, this, &WindowLook::watchOverlay, Qt::UniqueConnection);
    watchOverlayOf(content);
}

void WindowLook::dressAll()
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (auto *quick = qobject_cast<QQuickWindow *>(window))
            dress(*quick);
    }
}

void WindowLook::watchOverlay()
{
    watchOverlayOf(qobject_cast<QQuickItem *>(sender()));
}

void WindowLook::watchOverlayOf(QQuickItem *content)
{
    if (!content)
        return;
    for (QQuickItem *child : content->childItems()) {
        if (!child->inherits("QQuickOverlay"))
            continue;
        connect(child, &QQuickItem::childrenChanged, this, &WindowLook::dressPopups, Qt::UniqueConnection);
        dressPopupsOf(child);
    }
}

void WindowLook::dressPopups()
{
    dressPopupsOf(qobject_cast<QQuickItem *>(sender()));
}

void WindowLook::dressPopupsOf(QQuickItem *overlay) const
{
    if (!overlay)
        return;
    // Beside the open popups' items the overlay holds their dimmers.
    for (QQuickItem *popup : overlay->childItems()) {
        if (!popup->inherits("QQuickPopupItem"))
            continue;
        applyTo(popup->property("palette").value<QObject *>());
        for (QQuickItem *part : popup->childItems())
            applyTo(part->property("palette").value<QObject *>());
    }
}

bool WindowLook::eventFilter(QObject *receiver, QEvent *event)
{
    // Before its first frame; the receiver is told by its address alone.
    if (event->type() == QEvent::Show) {
        QWindow *window = knownWindow(receiver);
        if (auto *quick = window && !window->parent() ? qobject_cast<QQuickWindow *>(window) : nullptr)
            dress(*quick);
    }
    return QObject::eventFilter(receiver, event);
}

} // namespace tamro
