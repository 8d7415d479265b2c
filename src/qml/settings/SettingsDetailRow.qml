pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamro

// A title with a dimmed detail line under it and one trailing button.
RowLayout {
    id: root

    required property string title
    property string detail
    property bool titleBold: false
    property string buttonText
    property bool buttonVisible: true
    property bool buttonEnabled: true
    signal clicked()

    Layout.fillWidth: true
    Layout.topMargin: Theme.spacing / 2
    Layout.bottomMargin: Theme.spacing / 2

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2

        PlainLabel {
            text: root.title
            font.bold: root.titleBold
            Layout.fillWidth: true
        }
        PlainLabel {
            objectName: "detail"
            text: root.detail
            color: Theme.textSecondary
            font.pixelSize: Theme.captionSize
            Layout.fillWidth: true
        }
    }

    Button {
        objectName: "button"
        visible: root.buttonVisible
        enabled: root.buttonEnabled
        text: root.buttonText
        onClicked: root.clicked()
    }
}
