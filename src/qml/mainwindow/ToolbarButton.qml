import QtQuick
import QtQuick.Controls
import Tamro

// A flat toolbar button: a glyph or a symbol, a hover highlight and an
// optional tooltip.
// Plain items: a Controls button costs more to build than the whole bar.
Item {
    id: root

    property string glyph
    // A symbol of the icon font, drawn instead of the glyph when set.
    property string symbol
    property string toolTip
    property string accessibleName: root.toolTip
    signal clicked

    Accessible.role: Accessible.Button
    Accessible.name: root.accessibleName
    Accessible.onPressAction: root.clicked()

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
        visible: root.symbol === ""
        text: root.glyph
        color: Theme.textPrimary
        font.pixelSize: Theme.toolbarGlyphSize
    }

    SymbolIcon {
        anchors.centerIn: parent
        visible: root.symbol !== ""
        name: root.symbol
        size: Theme.toolbarSymbolSize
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
                // Below the bar: above it there is no room, and the tip,
                // pushed back into the window, would lie over the button
                // and take its clicks.
                y: root.height + 2
                visible: true
                text: root.toolTip
                delay: Theme.toolTipDelay
            }
        }
    }
}
