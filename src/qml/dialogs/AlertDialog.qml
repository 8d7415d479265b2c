import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamro

// An alert, as the dialog presenter shows it: its text, a name field when
// asked for, and up to three buttons, the first (the default) at the
// trailing end. `answered` fires once, with the button's index (-1 when
// dismissed). Shown in a window of its own, it is that window's whole
// content and the window takes its size.
Dialog {
    id: root

    property string text
    property int style: 0
    property var buttonTitles: []
    property bool hasField: false
    property string placeholder
    property size fieldSize: Qt.size(280, 24)
    property bool done: false
    property bool windowed: false
    readonly property alias fieldText: field.text

    signal answered(int button, string fieldText)

    function finish(button) {
        if (root.done)
            return;
        root.done = true;
        root.answered(button, field.text);
        root.close();
    }

    objectName: "alertDialog"
    framed: !root.windowed
    anchors.centerIn: parent
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    onRejected: root.finish(-1)
    // The name is typed at once, and Return creates, without a click first.
    onOpened: {
        if (root.hasField)
            field.forceActiveFocus();
    }

    contentItem: ColumnLayout {
        spacing: 10

        PlainLabel {
            objectName: "alertText"
            Layout.maximumWidth: 360
            visible: root.text.length > 0
            text: root.text
            wrapMode: Text.Wrap
            elide: Text.ElideNone
        }
        TextField {
            id: field
            objectName: "alertField"
            visible: root.hasField
            Layout.preferredWidth: root.fieldSize.width
            Layout.preferredHeight: Math.max(root.fieldSize.height, implicitHeight)
            placeholderText: root.placeholder
            onAccepted: root.finish(0)
        }
    }
    // Alerts have at most three buttons.
    footer: DialogButtons {
        PillButton {
            objectName: "alertButton.0"
            visible: root.buttonTitles.length > 0
            text: root.buttonTitles[0] ?? ""
            prominent: true
            onClicked: root.finish(0)
        }
        PillButton {
            objectName: "alertButton.1"
            visible: root.buttonTitles.length > 1
            text: root.buttonTitles[1] ?? ""
            onClicked: root.finish(1)
        }
        PillButton {
            objectName: "alertButton.2"
            visible: root.buttonTitles.length > 2
            text: root.buttonTitles[2] ?? ""
            onClicked: root.finish(2)
        }
    }
}
