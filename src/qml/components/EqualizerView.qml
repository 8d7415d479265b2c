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
    readonly property alias state_: bars

    implicitWidth: bars.idealWidth
    implicitHeight: 10

    EqualizerBarsState {
        id: bars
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
        model: Math.max(0, bars.barCount)

        Item {
            id: slot
            required property int index
            objectName: "bar" + index
            // The reads make the binding follow the layout's inputs.
            x: {
                bars.viewWidth;
                bars.spacing;
                return bars.barCenterX(slot.index) - bars.barWidth / 2;
            }
            width: bars.barWidth
            height: root.height
            clip: true

            // The bar's visible height is root.height - bar.y.
            readonly property real visibleHeight: root.height - bar.y

            Rectangle {
                id: bar
                width: slot.width
                height: root.height + bars.cornerRadius
                radius: bars.cornerRadius
                color: bars.color
                y: root.height - bars.standingHeight(slot.index)
            }

            function rebuild(): void {
                motion.stop();
                bar.y = root.height - bars.standingHeight(slot.index);
                if (bars.animationsRunning)
                    motion.start();
            }
            Connections {
                target: bars
                function onRebuilt() { slot.rebuild(); }
            }
            Component.onCompleted: slot.rebuild()

            SequentialAnimation {
                id: motion
                PauseAnimation { duration: bars.startDelay(slot.index) * 1000 }
                SequentialAnimation {
                    loops: Animation.Infinite
                    YAnimator {
                        target: bar
                        from: root.height - bars.baseHeight()
                        to: root.height - bars.peakHeight(slot.index)
                        duration: bars.riseTime(slot.index) * 1000
                        easing.type: Easing.InOutQuad
                    }
                    YAnimator {
                        target: bar
                        from: root.height - bars.peakHeight(slot.index)
                        to: root.height - bars.baseHeight()
                        duration: bars.riseTime(slot.index) * 1000
                        easing.type: Easing.InOutQuad
                    }
                }
            }
        }
    }
}
