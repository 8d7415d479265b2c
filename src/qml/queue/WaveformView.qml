pragma ComponentBehavior: Bound
import QtQuick
import Tamro
import Tamro.ViewModels

// The current row's three bars: still and equal (8 high) at rest; moving at
// 30 frames a second only while the row plays and is on screen. The start
// time is monotonic and kept while the animation runs.
Item {
    id: root

    required property QueueListController controller
    property bool animating: false
    property color tint: Theme.nowPlayingRed
    property real startTime: 0
    property var heights: [8, 8, 8]

    implicitWidth: 24
    implicitHeight: 16

    function restart(): void {
        if (frameTimer.running)
            return;
        root.startTime = root.controller.monotonicSeconds();
    }

    onAnimatingChanged: {
        if (root.animating)
            root.restart();
        else
            root.heights = [8, 8, 8];
    }
    Component.onCompleted: if (root.animating) root.restart()

    Timer {
        id: frameTimer
        objectName: "waveformTimer"
        interval: 33
        repeat: true
        running: root.animating && root.visible && root.Window.window !== null && root.Window.window.visible
        onTriggered: root.heights = root.controller.waveformHeights(root.controller.monotonicSeconds() - root.startTime, root.height)
    }

    Repeater {
        model: 3
        Rectangle {
            required property int index
            objectName: "waveformBar" + index
            x: (root.width - 13) / 2 + 5 * index
            width: 3
            height: Math.min(root.heights[index], root.height)
            y: (root.height - height) / 2
            radius: 1
            color: root.tint
        }
    }
}
