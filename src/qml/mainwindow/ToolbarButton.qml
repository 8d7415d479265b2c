import QtQuick
import QtQuick.Controls
import Tamro

// A flat toolbar button: a glyph, a hover highlight and an optional tooltip.
// Plain items: a Controls button costs more to build than the whole bar.
Item {
    id: root

    property string glyph
    property string toolTip
    signal clicked

    implicitWidth: Theme.toolbarHeight
    implicitHeight: Theme.toolbarHeight

    Rectangle {
        anchors.fill: parent
        anchors.margins: Theme.spacing / 2
        radius: Theme.radius
        color: Theme.surfaceRaised
        visible: mouse.containsMouse
    }

    Text {
        anchors.centerIn: parent
        text: root.glyph
        color: Theme.textPrimary
        font.pixelSize: Theme.toolbarGlyphSize
    }

    MouseArea {
        id: mouse

        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.clicked()
    }

    // Made on hover only: the shared tooltip costs more than the button.
    Loader {
        active: root.toolTip !== "" && mouse.containsMouse

        sourceComponent: Item {
            ToolTip {
                visible: true
                text: root.toolTip
                delay: Theme.toolTipDelay
            }
        }
    }
}
