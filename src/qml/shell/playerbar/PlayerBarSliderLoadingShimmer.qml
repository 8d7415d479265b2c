import QtQuick
import Tamro.ViewModels

// The light band sweeping along the progress track while media loads: it
// runs from 1.25 band widths before the start to a quarter band beyond the
// end in 1.05 s and jumps back; under reduce motion it stands in the middle.
Item {
    id: root

    property bool dark: ThemeMode.dark
    property bool reduceMotion: DesktopPreferences.reduceMotion

    readonly property real bandWidth: PlayerBarVisuals.shimmerBandWidth(width)
    readonly property real edgeOpacity: PlayerBarVisuals.shimmerEdgeOpacity(reduceMotion)
    readonly property real centreOpacity: PlayerBarVisuals.shimmerCentreOpacity(reduceMotion)
    readonly property color base: dark ? "white" : "black"
    // The band's sweep, from its start to its end.
    readonly property real from: PlayerBarVisuals.shimmerOffset(width, false, false)
    readonly property real to: PlayerBarVisuals.shimmerOffset(width, false, true)
    readonly property alias sweeping: sweep.running

    clip: true
    Accessible.ignored: true

    // Under reduce motion the holder places the band in the middle.
    Item {
        x: root.reduceMotion ? PlayerBarVisuals.shimmerOffset(root.width, true, false) : 0
        width: root.bandWidth
        height: root.height

        Rectangle {
            id: band
            objectName: "shimmerBand"
            // Moved by the shimmers' shared clock, at its pace on any scene
            // graph; a stopped sweep puts the band back at its holder.
            x: sweep.running ? root.from + (root.to - root.from) * sweep.phase : 0
            width: root.bandWidth
            height: root.height
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 0.25; color: Qt.rgba(root.base.r, root.base.g, root.base.b, root.edgeOpacity) }
                GradientStop { position: 0.5; color: Qt.rgba(root.base.r, root.base.g, root.base.b, root.centreOpacity) }
                GradientStop { position: 0.75; color: Qt.rgba(root.base.r, root.base.g, root.base.b, root.edgeOpacity) }
                GradientStop { position: 1; color: "transparent" }
            }
        }
    }

    ShimmerSweep {
        id: sweep
        duration: PlayerBarVisuals.shimmerPeriod / 1000
        running: root.visible && !root.reduceMotion && root.width > 0
    }
}
