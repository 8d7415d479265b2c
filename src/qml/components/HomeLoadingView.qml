pragma ComponentBehavior: Bound
import QtQuick
import Tamro
import QtQuick.Controls

// The home and explore feeds' fixed skeleton: four shelves fading in one
// after another.
ListView {
    id: root

    topMargin: 20
    bottomMargin: 20
    leftMargin: 24
    rightMargin: 24
    spacing: 32
    clip: true
    model: 4
    ScrollBar.vertical: ScrollBar {}
    delegate: SkeletonSectionView {
        id: shelf
        required property int index
        width: ListView.view.width - 48
        cardCount: 5
        FadeInModifier {
            target: shelf
            duration: 0.3
            delay: 0.1 * shelf.index
        }
    }
}
