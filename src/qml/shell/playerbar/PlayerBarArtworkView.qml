import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Tamro
import Tamro.ViewModels

// The current artwork in a rounded square with its glow behind, an overlay
// that signals it can be opened, and a spinner while loading. The caller
// wraps it in a button and decides what a click does.
Item {
    id: root

    property real cornerRadius: 6
    property var glowSources: []
    property var glowIdentity: null
    property size glowTargetSize: Qt.size(0, 0)
    property bool showsHoverOverlay: true
    property bool isLoading: false
    property bool dark: ThemeMode.dark
    default property alias content: contentSlot.data

    readonly property bool hovering: hover.hovered
    readonly property bool showsActiveOverlay: showsHoverOverlay && (hovering || isLoading)
    readonly property alias glow: glow
    // The software scene graph draws no shader effects: no rounded mask and
    // no blur there, the content shows square.
    readonly property bool drawsEffects: GraphicsInfo.api !== GraphicsInfo.Software

    implicitWidth: 48
    implicitHeight: 48

    HoverHandler { id: hover }

    PlayerBarArtworkGlow {
        id: glow
        anchors.fill: parent
        sources: root.glowSources
        identity: root.glowIdentity
        targetSize: root.glowTargetSize
        cornerRadius: root.cornerRadius
        dark: root.dark
    }

    Item {
        id: inner
        anchors.fill: parent
        layer.enabled: root.drawsEffects
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: inner.width
                height: inner.height
                radius: root.cornerRadius
            }
        }

        Item {
            id: contentSlot
            anchors.fill: parent
            visible: !blur.visible
        }
        FastBlur {
            id: blur
            anchors.fill: parent
            source: contentSlot
            radius: root.showsActiveOverlay ? 6 : 0
            visible: root.drawsEffects && radius > 0
            Behavior on radius { NumberAnimation { duration: 160; easing.type: Easing.InOutQuad } }
        }
        Rectangle {
            objectName: "artworkOverlay"
            anchors.fill: parent
            radius: root.cornerRadius
            color: root.dark ? Qt.rgba(1, 1, 1, 0.14) : Qt.rgba(1, 1, 1, 0.42)
            opacity: root.showsActiveOverlay ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: 160; easing.type: Easing.InOutQuad } }

            BusyIndicator {
                anchors.centerIn: parent
                width: 20
                height: 20
                palette.dark: Theme.textPrimary
                scale: 0.55
                visible: root.isLoading
                running: visible
            }
            SymbolIcon {
                objectName: "artworkSymbol"
                anchors.centerIn: parent
                visible: !root.isLoading
                name: "music.note.list"
                size: Math.min(root.width, root.height) >= 32 ? 14 : 13
                font.weight: Font.DemiBold
            }
        }
    }
}
