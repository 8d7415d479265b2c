import QtQuick
import Tamro

// A titled shelf: the header over a lazy row of cards (built as they scroll
// into view).
Column {
    id: root

    property string title
    property string accessibilityLabel: title
    property alias model: shelf.model
    property alias delegate: shelf.delegate
    property real sectionSpacing: Theme.shelfSectionSpacing
    property alias itemSpacing: shelf.spacing
    property alias pageFraction: shelf.pageFraction
    property alias showsControls: shelf.showsControls
    property alias controlVerticalAlignment: shelf.controlVerticalAlignment
    property alias contentInset: shelf.contentInset
    property real rowHeight: 220
    // Replaces the plain title when set.
    property Component header: null
    readonly property alias shelf: shelf

    spacing: sectionSpacing

    Loader {
        x: shelf.contentInset
        width: root.width - 2 * shelf.contentInset
        sourceComponent: root.header ? root.header : titleComponent
    }
    Component {
        id: titleComponent
        PlainLabel {
            text: root.title
            font.pixelSize: Theme.titleSize
            font.weight: Font.Bold
        }
    }
    CarouselShelf {
        id: shelf
        width: root.width
        height: root.rowHeight
        accessibilityLabel: root.accessibilityLabel
        pageFraction: 0.85
    }
}
