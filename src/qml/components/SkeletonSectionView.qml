pragma ComponentBehavior: Bound
import QtQuick
import Tamro

// The placeholder of one shelf: a title bar over a row of cards.
Column {
    id: root

    property int cardCount: 5
    property real cardWidth: 160
    property real cardHeight: 160

    spacing: 12

    SkeletonView {
        width: 150
        height: 20
        cornerRadius: 4
    }
    Flickable {
        width: root.width
        height: row.height
        contentWidth: row.width
        flickableDirection: Flickable.HorizontalFlick
        clip: true
        interactive: contentWidth > width

        Row {
            id: row
            spacing: 16
            Repeater {
                model: Math.max(0, root.cardCount)
                SkeletonCardView {
                    cardWidth: root.cardWidth
                    cardHeight: root.cardHeight
                }
            }
        }
    }
}
