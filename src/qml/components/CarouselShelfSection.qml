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

    // Made with createObject, not a Loader: a Loader refuses a header that
    // comes from a file with bound components (Qt 6.4).
    Item {
        id: headerSlot

        property Item made: null

        x: shelf.contentInset
        width: root.width - 2 * shelf.contentInset
        height: headerSlot.made ? headerSlot.made.height : 0

        function rebuild(): void {
            headerSlot.made?.destroy();
            const component = root.header ? root.header : titleComponent;
            headerSlot.made = component.createObject(headerSlot, { width: Qt.binding(() => headerSlot.width) });
        }

        Component.onCompleted: headerSlot.rebuild()
        Connections {
            target: root
            function onHeaderChanged() { headerSlot.rebuild(); }
        }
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
