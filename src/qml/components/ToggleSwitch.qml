import QtQuick
import QtQuick.Controls
import Tamro

// A switch that reads as on or off on either palette. The style's own track
// is drawn from the window's colours, which left an off switch all but
// invisible on the dark palette's cards.
Switch {
    id: control

    indicator: Rectangle {
        objectName: "switchTrack"
        implicitWidth: 38
        implicitHeight: 22
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: height / 2
        color: control.checked ? Theme.accent : Theme.switchTrackOff
        border.width: control.checked ? 0 : 1
        border.color: Theme.switchTrackBorder
        opacity: control.enabled ? 1 : 0.45
        antialiasing: true

        Behavior on color { ColorAnimation { duration: Theme.overlayDuration } }

        Rectangle {
            objectName: "switchKnob"
            width: parent.height - 4
            height: width
            radius: width / 2
            y: 2
            x: control.checked ? parent.width - width - 2 : 2
            color: "#ffffff"
            antialiasing: true

            Behavior on x { NumberAnimation { duration: Theme.overlayDuration; easing.type: Easing.OutQuad } }
        }
    }
}
