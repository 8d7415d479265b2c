#include "platform/dialogs/QuickDialogPresenter.h"

#include "async/DiagnosticsLogger.h"
#include "async/SignalAwait.h"

#include <QGuiApplication>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace tamro {

namespace {

// The dialog; `answered` fires once, with the button index (-1 dismissed).
const char kDialogSource[] = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

Dialog {
    id: dialog
    objectName: "alertDialog"
    property string text
    property int style: 0
    property var buttonTitles: []
    property bool hasField: false
    property string placeholder
    property size fieldSize: Qt.size(280, 24)
    property bool done: false
    readonly property alias fieldText: field.text
    signal answered(int button, string fieldText)

    function finish(button) {
        if (dialog.done)
            return;
        dialog.done = true;
        dialog.answered(button, field.text);
        dialog.close();
    }

    // In a window of its own the dialog is the window's whole content: no
    // frame of its own, and the window takes its size.
    property bool windowed: false

    anchors.centerIn: parent
    padding: 20
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    onRejected: dialog.finish(-1)
    // The name is typed at once, and Return creates, without a click first.
    onOpened: {
        if (dialog.hasField)
            field.forceActiveFocus();
    }

    background: Rectangle {
        color: dialog.palette.window
        radius: dialog.windowed ? 0 : 14
        border.width: dialog.windowed ? 0 : 1
        border.color: dialog.palette.mid
    }

    contentItem: ColumnLayout {
        spacing: 10
        Label {
            objectName: "alertText"
            Layout.maximumWidth: 360
            visible: dialog.text.length > 0
            text: dialog.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
        TextField {
            id: field
            objectName: "alertField"
            visible: dialog.hasField
            Layout.preferredWidth: dialog.fieldSize.width
            Layout.preferredHeight: Math.max(dialog.fieldSize.height, implicitHeight)
            placeholderText: dialog.placeholder
            onAccepted: dialog.finish(0)
        }
    }
    // The default (first) button at the trailing end.
    footer: Item {
        implicitWidth: buttons.implicitWidth + 24
        implicitHeight: buttons.implicitHeight + 20
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            layoutDirection: Qt.RightToLeft
            spacing: 8
            // Alerts have at most three buttons.
            Button {
                objectName: "alertButton.0"
                visible: dialog.buttonTitles.length > 0
                text: dialog.buttonTitles[0] ?? ""
                highlighted: true
                onClicked: dialog.finish(0)
            }
            Button {
                objectName: "alertButton.1"
                visible: dialog.buttonTitles.length > 1
                text: dialog.buttonTitles[1] ?? ""
                onClicked: dialog.finish(1)
            }
            Button {
                objectName: "alertButton.2"
                visible: dialog.buttonTitles.length > 2
                text: dialog.buttonTitles[2] ?? ""
                onClicked: dialog.finish(2)
            }
        }
    }
}
)";

// Fixed at the dialog's size: no maximise, nothing to resize.
const char kWindowSource[] = R"(
import QtQuick
Window {
    objectName: "alertWindow"
    property var alert: null
    modality: Qt.ApplicationModal
    flags: Qt.Dialog | Qt.CustomizeWindowHint | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    // The bounds follow the dialog itself, not the window's size: a shown
    // window's size arrives later from the platform, and bounds bound to it
    // could be left at an earlier size.
    readonly property int fittedWidth: alert ? Math.ceil(alert.implicitWidth) : 1
    readonly property int fittedHeight: alert ? Math.ceil(alert.implicitHeight) : 1
    width: fittedWidth
    height: fittedHeight
    minimumWidth: fittedWidth
    maximumWidth: fittedWidth
    minimumHeight: fittedHeight
    maximumHeight: fittedHeight
}
)";

// The app's look lives on its windows (colour, palette, font): the window an
// alert attaches to, else the main window, shown or not.
QQuickWindow *lookSource(QQuickWindow *host)
{
    if (host)
        return host;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->objectName() == QLatin1String("main"))
            return qobject_cast<QQuickWindow *>(window);
    }
    return nullptr;
}

// Copies every colour role of one window's palette onto another's.
void copyPalette(QQuickWindow *from, QQuickWindow *to)
{
    auto *source = from->property("palette").value<QObject *>();
    auto *target = to->property("palette").value<QObject *>();
    if (!source || !target)
        return;
    const QMetaObject *meta = source->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty role = meta->property(i);
        if (role.metaType() == QMetaType::fromType<QColor>() && role.isWritable())
            target->setProperty(role.name(), role.read(source));
    }
}

} // namespace

QuickDialogPresenter::QuickDialogPresenter(QObject *parent)
    : QObject(parent)
{
}

QuickDialogPresenter::~QuickDialogPresenter() = default;

QQmlEngine &QuickDialogPresenter::engine()
{
    if (!m_engine)
        m_engine = std::make_unique<QQmlEngine>();
    return *m_engine;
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
    QPointer<QQuickWindow> host = hostWindow();
    QPointer<QQuickWindow> ownWindow;
    QQuickWindow *look = lookSource(host);
    if (!host || alert.applicationModal) {
        QQmlComponent windowComponent(&engine());
        windowComponent.setData(kWindowSource, QUrl(QStringLiteral("qrc:/tamro/AlertWindow.qml")));
        ownWindow = qobject_cast<QQuickWindow *>(windowComponent.create());
        if (!ownWindow) {
            qCWarning(lcUI) << "Alert window could not be made:" << windowComponent.errorString();
            co_return AlertAnswer{};
        }
        // The title shows once, on the window.
        ownWindow->setTitle(alert.title);
        if (look) {
            ownWindow->setColor(look->color());
            copyPalette(look, ownWindow);
        }
        if (host)
            ownWindow->setTransientParent(host);
    }
    QQuickWindow *frame = ownWindow ? ownWindow.data() : host.data();

    QQmlComponent component(&engine());
    component.setData(kDialogSource, QUrl(QStringLiteral("qrc:/tamro/AlertDialog.qml")));
    QObject *dialog = component.beginCreate(engine().rootContext());
    if (!dialog) {
        qCWarning(lcUI) << "Alert could not be made:" << component.errorString();
        delete ownWindow.data();
        co_return AlertAnswer{};
    }
    dialog->setParent(frame->contentItem());
    dialog->setProperty("parent", QVariant::fromValue<QObject *>(frame->contentItem()));
    dialog->setProperty("windowed", bool(ownWindow));
    if (const QVariant font = look ? look->property("font") : QVariant(); font.isValid())
        dialog->setProperty("font", font);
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
    if (ownWindow) {
        ownWindow->setProperty("alert", QVariant::fromValue<QObject *>(dialog));
        if (host)
            ownWindow->setPosition(host->geometry().center() - QPoint(ownWindow->width() / 2, ownWindow->height() / 2));
        ownWindow->show();
    }
    m_current = dialog;
    QPointer<QObject> dialogGuard = dialog;
    QMetaObject::invokeMethod(dialog, "open");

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
