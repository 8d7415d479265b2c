pragma ComponentBehavior: Bound
import QtQuick
import Tamro
import Tamro.ViewModels

// A horizontal shelf of cards with a paging button over each end that
// overflows. Only an overflow flip redraws the buttons; paging moves by
// `pageFraction` of the visible width with the smooth preset. Offsets count
// from the leading edge, mirrored in right-to-left layouts.
Item {
    id: root

    property string accessibilityLabel
    property alias pageFraction: metrics.pageFraction
    property bool showsControls: true
    // Qt.AlignTop, Qt.AlignVCenter or Qt.AlignBottom.
    property int controlVerticalAlignment: Qt.AlignVCenter
    property real contentInset: Theme.shelfContentInset
    // The row: a horizontal ListView's model and delegate.
    property alias model: list.model
    property alias delegate: list.delegate
    property alias spacing: list.spacing
    readonly property alias list: list
    readonly property alias metrics: metrics
    readonly property bool rightToLeft: list.effectiveLayoutDirection === Qt.RightToLeft
    readonly property bool emphasised: hover.hovered || leadingButton.activeFocus || trailingButton.activeFocus

    implicitHeight: list.contentItem.childrenRect.height

    Accessible.role: Accessible.Grouping
    Accessible.name: root.accessibilityLabel

    CarouselShelfMetrics {
        id: metrics
    }

    // The scrollable width with the inset spacers, and the offset from the
    // visual left edge.
    readonly property real totalWidth: list.contentWidth + list.leftMargin + list.rightMargin

    function page(direction: int): void {
        const target = metrics.pageTarget(direction);
        const total = list.contentWidth + list.leftMargin + list.rightMargin;
        const fromLeft = root.rightToLeft ? total - list.width - target : target;
        pager.to = fromLeft + list.originX - list.leftMargin;
        pager.restart();
    }

    function measure(): void {
        // Read here, not through totalWidth, whose binding may lag this handler.
        const total = list.contentWidth + list.leftMargin + list.rightMargin;
        const fromLeft = list.contentX - (list.originX - list.leftMargin);
        const fromLeading = root.rightToLeft ? total - list.width - fromLeft : fromLeft;
        metrics.measure(fromLeading, list.width, total);
    }

    ListView {
        id: list
        objectName: "shelfList"
        anchors.fill: parent
        orientation: ListView.Horizontal
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.DragAndOvershootBounds
        leftMargin: Math.max(0, root.contentInset)
        rightMargin: Math.max(0, root.contentInset)
        spacing: Theme.shelfItemSpacing
        clip: true
        reuseItems: true
        onContentXChanged: root.measure()
        onContentWidthChanged: root.measure()
        onWidthChanged: root.measure()
        onOriginXChanged: root.measure()
        onLeftMarginChanged: root.measure()
        onRightMarginChanged: root.measure()
    }

    NumberAnimation {
        id: pager
        target: list
        property: "contentX"
        duration: AppAnimation.smoothDuration
        easing: AppAnimation.smoothCurve
    }

    HoverHandler {
        id: hover
    }

    CarouselPagingButton {
        id: leadingButton
        objectName: "leadingButton"
        visible: root.showsControls && metrics.overflowLeading
        x: root.rightToLeft ? root.width - width - (root.contentInset + 4) : root.contentInset + 4
        y: root.controlVerticalAlignment === Qt.AlignTop ? 0
           : root.controlVerticalAlignment === Qt.AlignBottom ? root.height - height : (root.height - height) / 2
        pointsLeft: !root.rightToLeft
        emphasised: root.emphasised
        shelfLabel: root.accessibilityLabel
        onClicked: root.page(CarouselShelfMetrics.Leading)
    }
    CarouselPagingButton {
        id: trailingButton
        objectName: "trailingButton"
        visible: root.showsControls && metrics.overflowTrailing
        x: root.rightToLeft ? root.contentInset + 4 : root.width - width - (root.contentInset + 4)
        y: leadingButton.y
        pointsLeft: root.rightToLeft
        emphasised: root.emphasised
        shelfLabel: root.accessibilityLabel
        onClicked: root.page(CarouselShelfMetrics.Trailing)
    }
}
