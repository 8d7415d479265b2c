#include "platform/dialogs/QuickDialogPresenter.h"

#include "async/DiagnosticsLogger.h"
#include "async/SignalAwait.h"

#include <QGuiApplication>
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

    anchors.centerIn: parent
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    onRejected: dialog.finish(-1)
    // The name is typed at once, and Return creates, without a click first.
    onOpened: {
        if (dialog.hasField)
            field.forceActiveFocus();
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

const char kWindowSource[] = R"(
import QtQuick
Window {
    objectName: "alertWindow"
    modality: Qt.ApplicationModal
    flags: Qt.Dialog
    width: 420
    height: 200
}
)";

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
    if (!host || alert.applicationModal) {
        QQmlComponent windowComponent(&engine());
        windowComponent.setData(kWindowSource, QUrl(QStringLiteral("qrc:/tamro/AlertWindow.qml")));
        ownWindow = qobject_cast<QQuickWindow *>(windowComponent.create());
        if (!ownWindow) {
            qCWarning(lcUI) << "Alert window could not be made:" << windowComponent.errorString();
            co_return AlertAnswer{};
        }
        ownWindow->setTitle(alert.title);
        if (host) {
            ownWindow->setTransientParent(host);
            ownWindow->setPosition(host->geometry().center() - QPoint(ownWindow->width() / 2, ownWindow->height() / 2));
        }
        ownWindow->show();
        host = ownWindow;
    }

    QQmlComponent component(&engine());
    component.setData(kDialogSource, QUrl(QStringLiteral("qrc:/tamro/AlertDialog.qml")));
    QObject *dialog = component.beginCreate(engine().rootContext());
    if (!dialog) {
        qCWarning(lcUI) << "Alert could not be made:" << component.errorString();
        delete ownWindow.data();
        co_return AlertAnswer{};
    }
    dialog->setParent(host->contentItem());
    dialog->setProperty("parent", QVariant::fromValue<QObject *>(host->contentItem()));
    component.completeCreate();
    // Set once complete: the declared defaults are applied on completion.
    dialog->setProperty("title", alert.title);
    dialog->setProperty("text", alert.text);
    dialog->setProperty("style", int(alert.style));
    dialog->setProperty("buttonTitles", QVariant::fromValue(alert.buttons));
    dialog->setProperty("hasField", alert.fieldPlaceholder.has_value());
    dialog->setProperty("placeholder", alert.fieldPlaceholder.value_or(QString()));
    dialog->setProperty("fieldSize", alert.fieldSize);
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
