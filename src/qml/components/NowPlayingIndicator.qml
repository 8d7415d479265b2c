pragma ComponentBehavior: Bound
import QtQuick
import Tamro

// Marks the current track: three red bars while playing, a speaker
// otherwise, in a `size` square.
Item {
    id: root

    property bool isPlaying: false
    property real size: 16

    implicitWidth: size
    implicitHeight: size

    EqualizerView {
        anchors.centerIn: parent
        width: implicitWidth
        height: root.size
        visible: root.isPlaying
        isAnimating: root.isPlaying
        barCount: 3
        barWidth: 3
        spacing: 2
        cornerRadius: 1.5
        color: Theme.nowPlayingRed
    }
    SymbolIcon {
        anchors.centerIn: parent
        visible: !root.isPlaying
        name: "speaker.fill"
        size: 0.7 * root.size
        color: Theme.secondaryFill
    }
}
