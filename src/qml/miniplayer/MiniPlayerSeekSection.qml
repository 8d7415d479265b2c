import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The seek slider and its time row; a release seeks.
Column {
    id: root

    required property MiniPlayerModel model

    spacing: 8

    Slider {
        id: slider
        objectName: AccessibilityID.miniPlayerSeekSlider
        width: parent.width
        height: 14
        from: 0
        to: 1
        value: root.model.seekValue
        enabled: root.model.canSeek
        palette.dark: Theme.accent
        palette.highlight: Theme.accent
        Accessible.name: qsTr("Seek")
        onMoved: root.model.setSeekValue(slider.value)
        onPressedChanged: root.model.seekEditingChanged(slider.pressed)
        background: Rectangle {
            x: slider.leftPadding
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            width: slider.availableWidth
            height: 4
            radius: 2
            color: Qt.rgba(1, 1, 1, 0.22)
            Rectangle {
                width: slider.visualPosition * parent.width
                height: parent.height
                radius: 2
                color: Theme.accent
            }
        }
        handle: Rectangle {
            x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            width: 10
            height: 10
            radius: 5
            color: "white"
            visible: slider.enabled
        }
    }
    Item {
        width: parent.width
        height: elapsed.implicitHeight
        Text {
            id: elapsed
            objectName: "miniPlayer.elapsed"
            text: root.model.elapsedText
            textFormat: Text.PlainText
            font.pixelSize: 9
            font.weight: Font.DemiBold
            color: Qt.rgba(1, 1, 1, 0.76)
            style: Text.Raised
            styleColor: Qt.rgba(0, 0, 0, 0.56)
        }
        Text {
            objectName: "miniPlayer.remaining"
            anchors.right: parent.right
            text: root.model.remainingText
            textFormat: Text.PlainText
            font.pixelSize: 9
            font.weight: Font.DemiBold
            color: Qt.rgba(1, 1, 1, 0.76)
            style: Text.Raised
            styleColor: Qt.rgba(0, 0, 0, 0.56)
        }
    }
}
