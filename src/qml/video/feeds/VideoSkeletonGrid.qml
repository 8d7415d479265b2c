pragma ComponentBehavior: Bound
import QtQuick
import Tamro

// Twelve placeholder cards in the grid's columns while a feed loads; they
// take no clicks and do not scroll.
Item {
    id: root

    readonly property real gridWidth: Math.max(0, root.width - 48)
    readonly property int columns: VideoGrid.columnCount(root.gridWidth)
    readonly property real cardWidth: VideoGrid.cardWidth(root.gridWidth)

    enabled: false
    clip: true
    Accessible.ignored: true

    Grid {
        objectName: "skeletonGrid"
        x: 24 + Math.max(0, (root.gridWidth - (root.columns * root.cardWidth + (root.columns - 1) * VideoGrid.spacing)) / 2)
        y: 20
        columns: root.columns
        columnSpacing: VideoGrid.spacing
        rowSpacing: 20

        Repeater {
            model: 12

            Column {
                required property int index
                objectName: "skeletonCard"
                width: root.cardWidth
                spacing: 8

                SkeletonView {
                    width: parent.width
                    height: parent.width * 9 / 16
                    cornerRadius: 8
                }
                SkeletonView {
                    width: Math.min(220, parent.width)
                    height: 12
                    cornerRadius: 4
                }
                SkeletonView {
                    width: Math.min(140, parent.width)
                    height: 10
                    cornerRadius: 4
                }
            }
        }
    }
}
