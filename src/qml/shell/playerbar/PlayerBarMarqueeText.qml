import QtQuick
import Tamro
import Tamro.ViewModels

// One line of text that scrolls sideways when it does not fit: a rest, a
// scroll by one text width plus a 24 pt gap at 18 pt/s, a seamless jump
// back; the edges fade meanwhile. The model runs the cycle on one clock and
// gives each frame; the view only shows it (no animation objects here).
// Text that fits, no width, no window on screen, reduce motion or a line
// asked to stand still give a still line; a still line too wide for its
// width ends in an ellipsis.
Item {
    id: root

    property string text
    property font font: Qt.font({pixelSize: 13, weight: Font.DemiBold})
    property color color: Theme.textPrimary
    property bool reduceMotion: DesktopPreferences.reduceMotion
    // A placeholder stands still: the reduce-motion form, an ellipsis past
    // the line's width.
    property bool still: false
    property bool rightToLeft: LayoutMirroring.enabled

    readonly property alias model: marquee
    readonly property bool running: marquee.running
    // The software backend draws no shader effects: the text goes unmasked.
    readonly property bool masked: GraphicsInfo.api !== GraphicsInfo.Software

    implicitHeight: 16
    // The line is cut at its sides only: the copies hang from the top and
    // their descenders reach up to 3 points below the line's bottom edge.
    readonly property real descenderRoom: 3

    Accessible.role: Accessible.StaticText
    Accessible.name: text

    PlayerBarMarqueeModel {
        id: marquee
        text: root.text
        font: root.font
        reduceMotion: root.reduceMotion || root.still
        rightToLeft: root.rightToLeft
        viewWidth: root.width
        // Shown in a window that is on screen: a bar on a page beneath
        // another, or in a window hidden, minimised or unmapped, keeps no
        // clock.
        inWindow: root.Window.window !== null && root.visible
        window: root.Window.window
    }

    // The cycle from its start again.
    function restart() {
        marquee.restart()
    }

    Item {
        id: content
        objectName: "marqueeClip"
        width: root.width
        height: root.height + root.descenderRoom
        clip: true
        Item {
            id: track
            objectName: "marqueeTrack"
            x: marquee.offset
            width: root.width
            height: content.height
            // Still, it keeps to the line's width (and the point a text may
            // overflow it by without scrolling) and shows an ellipsis past it.
            PlainLabel {
                objectName: "marqueeCopy0"
                x: marquee.scrolling ? marquee.leadingX : (root.rightToLeft ? -1 : 0)
                width: marquee.scrolling ? marquee.textWidth : root.width + 1
                horizontalAlignment: root.rightToLeft && !marquee.scrolling ? Text.AlignRight : Text.AlignLeft
                text: root.text
                font: root.font
                color: root.color
                elide: marquee.scrolling ? Text.ElideNone : Text.ElideRight
                Accessible.ignored: true
            }
            PlainLabel {
                objectName: "marqueeCopy1"
                visible: marquee.scrolling
                x: marquee.leadingX + marquee.step
                text: root.text
                font: root.font
                color: root.color
                elide: Text.ElideNone
                Accessible.ignored: true
            }
        }
    }

    ShaderEffectSource {
        id: maskSource
        sourceItem: root.masked ? content : null
        hideSource: root.masked
        live: true
        visible: false
    }

    ShaderEffect {
        id: mask
        objectName: "marqueeMask"
        width: content.width
        height: content.height
        visible: root.masked
        property variant source: maskSource
        property real leading: marquee.leadingFade
        property real trailing: marquee.trailingFade
        property real mirrored: root.rightToLeft ? 1 : 0
        fragmentShader: "qrc:/qt/qml/Tamro/shell/playerbar/shaders/marqueemask.frag.qsb"
    }
}
