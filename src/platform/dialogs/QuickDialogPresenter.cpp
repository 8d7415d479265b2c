#include "platform/dialogs/QuickDialogPresenter.h"

#include "async/DiagnosticsLogger.h"
#include "async/SignalAwait.h"
#include "platform/windows/WindowPlacement.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace tamro {

namespace {

// Every item of the dialog laid out now rather than at the next frame,
// innermost first: its layouts and rows take their sizes as they lay out,
// and the dialog's size is made of theirs.
void layOut(QQuickItem *item)
{
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        layOut(child);
    item->ensurePolished();
}

} // namespace

QuickDialogPresenter::QuickDialogPresenter(QObject *parent)
    : QObject(parent)
{
}

QuickDialogPresenter::~QuickDialogPresenter() = default;

void QuickDialogPresenter::attach(Views views)
{
    m_engine = views.engine;
    m_dialogSource = views.dialog;
    m_windowSource = views.window;
}

QQuickWindow *QuickDialogPresenter::hostWindow()
{
    if (auto *focus = qobject_cast<QQuickWindow *>(QGuiApplication::focusWindow()); focus && focus->isVisible())
        return focus;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->objectName() == QLatin1String("main") && window->isVisible())
            return qobject_cast<QQuickWindow *>(window);
    }
    return nullptr;
}

Task<AlertAnswer> QuickDialogPresenter::present(Alert alert)
{
    if (!m_engine) {
        qCWarning(lcUI) << "Alert shown before there are views:" << alert.title;
        co_return AlertAnswer{};
    }
    QPointer<QQuickWindow> host = hostWindow();
    QPointer<QQuickWindow> ownWindow;
    if (!host || alert.applicationModal) {
        QQmlComponent windowComponent(m_engine, m_windowSource);
        ownWindow = qobject_cast<QQuickWindow *>(windowComponent.create());
        if (!ownWindow) {
            qCWarning(lcUI) << "Alert window could not be made:" << windowComponent.errorString();
            co_return AlertAnswer{};
        }
        // The title shows once, on the window.
        ownWindow->setTitle(alert.title);
        if (host)
            ownWindow->setTransientParent(host);
    }
    QQuickWindow *frame = ownWindow ? ownWindow.data() : host.data();

    QQmlComponent component(m_engine, m_dialogSource);
    QObject *dialog = component.beginCreate(m_engine->rootContext());
    if (!dialog) {
        qCWarning(lcUI) << "Alert could not be made:" << component.errorString();
        delete ownWindow.data();
        co_return AlertAnswer{};
    }
    dialog->setParent(frame->contentItem());
    dialog->setProperty("parent", QVariant::fromValue<QObject *>(frame->contentItem()));
    dialog->setProperty("windowed", bool(ownWindow));
    component.completeCreate();
    // Set once complete: the declared defaults are applied on completion.
    if (!ownWindow)
        dialog->setProperty("title", alert.title);
    dialog->setProperty("text", alert.text);
    dialog->setProperty("style", int(alert.style));
    dialog->setProperty("buttonTitles", QVariant::fromValue(alert.buttons));
    dialog->setProperty("hasField", alert.fieldPlaceholder.has_value());
    dialog->setProperty("placeholder", alert.fieldPlaceholder.value_or(QString()));
    dialog->setProperty("fieldSize", alert.fieldSize);
    m_current = dialog;
    QPointer<QObject> dialogGuard = dialog;
    if (ownWindow)
        ownWindow->setProperty("alert", QVariant::fromValue<QObject *>(dialog));
    QMetaObject::invokeMethod(dialog, "open");
    if (ownWindow) {
        // Laid out before the window maps: it takes the dialog's size now
        // (not a first guess of a few points) and stands centred on its host
        // from its first frame, as it does after any later change of size.
        for (const char *part : {"header", "contentItem", "footer"}) {
            if (auto *item = dialog->property(part).value<QQuickItem *>())
                layOut(item);
        }
        if (host)
            desktop::keepCentredOn(ownWindow, host);
        ownWindow->show();
    }

    // The relay outlives a dialog torn down with its window: that counts
    // as dismissed.
    // Owned here: the presenter may go while an alert is open.
    auto relay = std::make_unique<AlertRelay>();
    QPointer<QuickDialogPresenter> self = this;
    AlertRelay *receiver = relay.get();
    QObject::connect(dialog, SIGNAL(answered(int,QString)), receiver, SLOT(take(int,QString)));
    QObject::connect(dialog, &QObject::destroyed, receiver, [receiver] { receiver->take(-1, QString()); });
    if (ownWindow)
        QObject::connect(ownWindow.data(), &QWindow::visibleChanged, receiver, [receiver](bool visible) {
            if (!visible)
                receiver->take(-1, QString());
        });
    if (!receiver->isDone())
        co_await awaitSignal(receiver, &AlertRelay::done);
    AlertAnswer answer = receiver->answer();
    if (self && dialogGuard == self->m_current)
        self->m_current = nullptr;
    if (dialogGuard)
        dialogGuard->deleteLater();
    if (ownWindow) {
        // Hidden now: until it is deleted it must not count as a host.
        ownWindow->hide();
        ownWindow->deleteLater();
    }
    co_return answer;
}

} // namespace tamro
