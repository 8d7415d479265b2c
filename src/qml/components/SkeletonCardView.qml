pragma ComponentBehavior: Bound
import QtQuick
import Tamro
import Tamro.ViewModels

// The placeholder of one card: artwork and two lines of text.
Column {
    id: root

    property real cardWidth: 160
    property real cardHeight: 160

    spacing: 8

    SkeletonView {
        width: root.cardWidth
        height: root.cardHeight
        cornerRadius: 8
    }
    SkeletonView {
        width: 0.8 * root.cardWidth
        height: 14
        cornerRadius: 4
    }
    SkeletonView {
        width: 0.5 * root.cardWidth
        height: 12
        cornerRadius: 4
    }
}
