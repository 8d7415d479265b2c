pragma ComponentBehavior: Bound
import QtQuick
import Tamro
import Tamro.ViewModels

// One feed section: its title over a horizontal row of cards with a round
// paging arrow at each side that hides content. Paging moves 85 % of the
// visible width; offsets count from the leading edge.
Column {
    id: root

    required property ShelfModel shelf
    property string title
    property real contentInset: 24
    // The page's Flickable, for wheel routing.
    property Flickable pageFlickable: null
    readonly property alias list: list
    readonly property bool rightToLeft: list.effectiveLayoutDirection === Qt.RightToLeft

    signal activated(int index)
    signal playRequested(int index)
    signal likeToggled(int index)
    signal menuRequested(int index)

    spacing: 12

    PlainLabel {
        x: root.contentInset
        width: root.width - 2 * root.contentInset
        text: root.title
        horizontalAlignment: Text.AlignLeft
        font.pixelSize: 22
        font.weight: Font.DemiBold
    }

    Item {
        id: row
        width: root.width
        height: 220

        Accessible.role: Accessible.Grouping
        Accessible.name: root.title

        CarouselShelfMetrics {
            id: metrics
            pageFraction: 0.85
        }

        function measure(): void {
            const total = list.contentWidth + list.leftMargin + list.rightMargin;
            const fromLeft = list.contentX - (list.originX - list.leftMargin);
            const fromLeading = root.rightToLeft ? total - list.width - fromLeft : fromLeft;
            metrics.measure(fromLeading, list.width, total);
        }

        function page(direction: int): void {
            const target = metrics.pageTarget(direction);
            const total = list.contentWidth + list.leftMargin + list.rightMargin;
            const fromLeft = root.rightToLeft ? total - list.width - target : target;
            pager.to = fromLeft + list.originX - list.leftMargin;
            pager.restart();
        }

        ListView {
            id: list
            objectName: "shelfList"
            anchors.fill: parent
            orientation: ListView.Horizontal
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            leftMargin: root.contentInset
            rightMargin: root.contentInset
            spacing: 16
            clip: true
            reuseItems: true
            // Cards are made as they come into view, never incubated ahead: a
            // refresh that empties the feed would cut their creation short.
            cacheBuffer: 0
            model: root.shelf
            delegate: FeedCellView {
                id: cell
                onActivated: root.activated(cell.index)
                onPlayRequested: root.playRequested(cell.index)
                onLikeToggled: root.likeToggled(cell.index)
                onMenuRequested: root.menuRequested(cell.index)
            }
            onContentXChanged: row.measure()
            onContentWidthChanged: row.measure()
            onWidthChanged: row.measure()
            onOriginXChanged: row.measure()
        }

        NumberAnimation {
            id: pager
            target: list
            property: "contentX"
            duration: 350
            easing.type: Easing.InOutQuad
        }

        HoverHandler {
            id: shelfHover
        }

        // Wheel gestures: sideways for the shelf, up and down for the page,
        // decided once per gesture. Clicks pass through.
        ShelfWheelArea {
            anchors.fill: parent
            z: 1
            shelf: list
            page: root.pageFlickable
        }

        ShelfArrow {
            id: leftArrow
            z: 2
            objectName: "leftArrow"
            x: root.contentInset + 4
            y: (row.height - height) / 2
            pointsLeft: true
            shelfLabel: root.title
            shown: root.rightToLeft ? metrics.overflowTrailing : metrics.overflowLeading
            prominent: shelfHover.hovered || leftArrow.activeFocus || rightArrow.activeFocus
            // The left arrow pages toward the start in left-to-right layout.
            onPressed: row.page(root.rightToLeft ? CarouselShelfMetrics.Trailing : CarouselShelfMetrics.Leading)
            onShownChanged: if (!shown && activeFocus && rightArrow.shown) rightArrow.forceActiveFocus()
        }
        ShelfArrow {
            id: rightArrow
            z: 2
            objectName: "rightArrow"
            x: row.width - root.contentInset - 4 - width
            y: leftArrow.y
            pointsLeft: false
            shelfLabel: root.title
            shown: root.rightToLeft ? metrics.overflowLeading : metrics.overflowTrailing
            prominent: leftArrow.prominent
            onPressed: row.page(root.rightToLeft ? CarouselShelfMetrics.Leading : CarouselShelfMetrics.Trailing)
            onShownChanged: if (!shown && activeFocus && leftArrow.shown) leftArrow.forceActiveFocus()
        }
    }
}
