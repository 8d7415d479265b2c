pragma ComponentBehavior: Bound
import QtQuick
import Tamro
import Tamro.ViewModels

// The now-playing bars: `barCount` bars growing from the bottom edge, each
// rising and falling on its own rhythm while animating (in a window, without
// reduce motion). The motion runs in render-thread animators; the state
// decides when they are rebuilt, so layout and colour changes leave them be.
Item {
    id: root

    property bool isAnimating: false
    property int barCount: 3
    property real spacing: 2
    property real barWidth: 3
    property real cornerRadius: 1.5
    property color color: Theme.nowPlayingRed
    readonly property alias state_: state

    implicitWidth: state.idealWidth
    implicitHeight: 10

    EqualizerBarsState {
        id: state
        isAnimating: root.isAnimating
        reduceMotion: DesktopPreferences.reduceMotion
        barCount: root.barCount
        spacing: root.spacing
        barWidth: root.barWidth
        cornerRadius: root.cornerRadius
        color: root.color
        inWindow: root.Window.window !== null
        height: root.height
        viewWidth: root.width
    }

    Repeater {
        model: Math.max(0, state.barCount)

        Item {
            id: slot
            required property int index
            objectName: "bar" + index
            x: state.barCenterX(index) - state.barWidth / 2
            width: state.barWidth
            height: root.height
            clip: true

            // The bar's visible height is root.height - bar.y.
            readonly property real visibleHeight: root.height - bar.y

            Rectangle {
                id: bar
                width: slot.width
                height: root.height + state.cornerRadius
                radius: state.cornerRadius
                color: state.color
                y: root.height - state.standingHeight(slot.index)
            }

            function rebuild(): void {
                motion.stop();
                bar.y = root.height - state.standingHeight(slot.index);
                if (state.animationsRunning)
                    motion.start();
            }
            Connections {
                target: state
                function onRebuilt() { slot.rebuild(); }
            }
            Component.onCompleted: slot.rebuild()

            SequentialAnimation {
                id: motion
                PauseAnimation { duration: state.startDelay(slot.index) * 1000 }
                SequentialAnimation {
                    loops: Animation.Infinite
                    YAnimator {
                        target: bar
                        from: root.height - state.baseHeight()
                        to: root.height - state.peakHeight(slot.index)
                        duration: state.riseTime(slot.index) * 1000
                        easing.type: Easing.InOutQuad
                    }
                    YAnimator {
                        target: bar
                        from: root.height - state.peakHeight(slot.index)
                        to: root.height - state.baseHeight()
                        duration: state.riseTime(slot.index) * 1000
                        easing.type: Easing.InOutQuad
                    }
                }
            }
        }
    }
}
