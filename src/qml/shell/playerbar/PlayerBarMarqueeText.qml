import QtQuick
import Tamro
import Tamro.ViewModels

// One line of text that scrolls sideways when it does not fit: a rest, a
// scroll by one text width plus a 24 pt gap at 18 pt/s, a seamless jump
// back; the edges fade meanwhile. The whole cycle is animators and pauses,
// so it runs on the render thread. Text that fits, no width, no window or
// reduce motion give a still line, cut without an ellipsis.
Item {
    id: root

    property string text
    property font font: Qt.font({pixelSize: 13, weight: Font.DemiBold})
    property color color: Theme.textPrimary
    property bool reduceMotion: DesktopPreferences.reduceMotion
    property bool rightToLeft: LayoutMirroring.enabled

    readonly property alias model: marquee
    readonly property bool running: cycle.running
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
        reduceMotion: root.reduceMotion
        rightToLeft: root.rightToLeft
        viewWidth: root.width
        inWindow: root.Window.window !== null
        onCycleChanged: root.restart()
    }

    function restart() {
        cycle.stop()
        track.x = 0
        mask.leading = 0
        mask.trailing = 0
        if (marquee.animating)
            cycle.start()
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
            width: root.width
            height: content.height
            PlainLabel {
                objectName: "marqueeCopy0"
                x: marquee.leadingX
                text: root.text
                font: root.font
                color: root.color
                elide: Text.ElideNone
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
        property real leading: 0
        property real trailing: 0
        property real mirrored: root.rightToLeft ? 1 : 0
        fragmentShader: "qrc:/qt/qml/Tamro/shell/playerbar/shaders/marqueemask.frag.qsb"
    }

    SequentialAnimation {
        id: cycle
        PauseAnimation { duration: 200 }
        ParallelAnimation {
            loops: Animation.Infinite
            SequentialAnimation {
                PauseAnimation { duration: 1200 }
                XAnimator { target: track; from: 0; to: marquee.travel; duration: marquee.scrollMs }
                XAnimator { target: track; from: marquee.travel; to: 0; duration: 0 }
                PauseAnimation { duration: 200 }
            }
            SequentialAnimation {
                PauseAnimation { duration: 1200 }
                UniformAnimator { target: mask; uniform: "leading"; from: 0; to: 1; duration: 180; easing.type: Easing.InOutQuad }
                PauseAnimation { duration: marquee.leadingHoldMs }
                UniformAnimator { target: mask; uniform: "leading"; from: 1; to: 0; duration: 180; easing.type: Easing.InOutQuad }
                PauseAnimation { duration: marquee.leadingTailMs }
            }
            SequentialAnimation {
                PauseAnimation { duration: 1200 }
                UniformAnimator { target: mask; uniform: "trailing"; from: 0; to: 1; duration: 180; easing.type: Easing.InOutQuad }
                PauseAnimation { duration: marquee.trailingHoldMs }
                UniformAnimator { target: mask; uniform: "trailing"; from: 1; to: 0; duration: 200; easing.type: Easing.InOutQuad }
            }
        }
    }
}
