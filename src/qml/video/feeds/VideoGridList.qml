import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// A video grid as one list of rows (VideoGridRowsModel): the page's own
// leading, footer and heading rows, the cards n to a row, centred within
// the 24-point insets, and the paging row. Rows are built only near the
// visible area, so the paging row exists only while the grid's end is near.
// Not a bound-components file: the pages hand it components of their own.
ListView {
    id: root

    // The videos: a page model's list.
    property QtObject videos: null
    property QtObject leadingRows: null
    property bool showsFooter: false
    property bool showsHeading: false
    property bool showsPaging: false
    // A new value while the paging row is built asks for the next page again.
    property var pagingKey: 0
    // A page is being fetched: the paging row's spinner turns (where seen).
    property bool pagingBusy: false
    // The failed next page, which the paging row shows with "Try Again".
    property NextPageFailure pagingFailure: null
    // Rows the page draws; each gets `leading` (the row's roles by name) and
    // `leadingIndex`.
    property Component leadingDelegate: null
    property Component footerDelegate: null
    property Component headingDelegate: null
    // Points below each kind of row.
    property real leadingGap: 32
    property real footerGap: 32
    property real headingGap: 12
    property real rowGap: 20
    readonly property real gridWidth: Math.max(0, root.width - 48)
    readonly property int columns: VideoGrid.columnCount(root.gridWidth)
    readonly property real cardWidth: VideoGrid.cardWidth(root.gridWidth)

    signal cardActivated(int index)
    signal pagingShown()

    clip: true
    topMargin: 20
    bottomMargin: 20
    cacheBuffer: 400
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    // The page's own rows (Home's rails, the topic footer) fade in and out
    // and the rows below glide to their places; appended or regrouped cards
    // do not animate. The list only starts each row's own animation: one
    // transition interrupting another (rails arriving in quick succession)
    // stops it where it stands, which left rows faint or out of place. A
    // row itself always sits where the list puts it; only its drawing glides.
    function fades(item: Item): bool {
        return item !== null && (item.kind === VideoGridRowsModel.Leading || item.kind === VideoGridRowsModel.Footer);
    }
    add: Transition {
        id: rowAdded
        ScriptAction { script: rowAdded.ViewTransition.item.arrive() }
    }
    remove: Transition {
        id: rowRemoved
        ScriptAction { script: rowRemoved.ViewTransition.item.leave() }
        PauseAnimation { duration: root.fades(rowRemoved.ViewTransition.item) ? AppAnimation.smoothDuration : 0 }
    }
    displaced: Transition {
        id: rowDisplaced
        ScriptAction { script: rowDisplaced.ViewTransition.item.glideTo(rowDisplaced.ViewTransition.destination.y) }
    }

    model: VideoGridRowsModel {
        id: rows
        source: root.videos
        leading: root.leadingRows
        columns: root.columns
        showsFooter: root.showsFooter
        showsHeading: root.showsHeading
        showsPaging: root.showsPaging
    }

    delegate: Item {
        id: row

        required property int index
        required property int kind
        required property int leadingIndex
        required property var leading
        required property var cards
        required property int firstIndex

        readonly property real gap: row.kind === VideoGridRowsModel.Leading ? root.leadingGap
                                  : row.kind === VideoGridRowsModel.Footer ? root.footerGap
                                  : row.kind === VideoGridRowsModel.Heading ? root.headingGap
                                  : root.rowGap

        width: root.width
        height: (content.item ? content.item.height : 0) + row.gap
        // Still fading in or out: a tap goes to the row drawn beneath.
        enabled: row.opacity === 1

        function arrive(): void {
            if (!root.fades(row))
                return;
            fadeOut.stop();
            fadeIn.restart();
        }
        function leave(): void {
            if (!root.fades(row))
                return;
            fadeIn.stop();
            fadeOut.restart();
        }
        // Called before the list moves the row: it is drawn where it is
        // now, then glides to its new place.
        function glideTo(destination: real): void {
            glide.stop();
            shift.y = row.y + shift.y - destination;
            glide.restart();
        }

        transform: Translate { id: shift }
        NumberAnimation {
            id: glide
            target: shift
            property: "y"
            to: 0
            duration: AppAnimation.smoothDuration
            easing: AppAnimation.smoothCurve
        }
        NumberAnimation {
            id: fadeIn
            target: row
            property: "opacity"
            from: 0
            to: 1
            duration: AppAnimation.smoothDuration
            easing: AppAnimation.smoothCurve
        }
        NumberAnimation {
            id: fadeOut
            target: row
            property: "opacity"
            to: 0
            duration: AppAnimation.smoothDuration
            easing: AppAnimation.smoothCurve
        }

        Loader {
            id: content
            width: parent.width
            sourceComponent: row.kind === VideoGridRowsModel.Cards ? cardsRow
                           : row.kind === VideoGridRowsModel.Paging ? pagingRow
                           : row.kind === VideoGridRowsModel.Leading ? root.leadingDelegate
                           : row.kind === VideoGridRowsModel.Footer ? root.footerDelegate
                           : root.headingDelegate
            onLoaded: {
                if ("leading" in content.item)
                    content.item.leading = Qt.binding(() => row.leading);
                if ("leadingIndex" in content.item)
                    content.item.leadingIndex = Qt.binding(() => row.leadingIndex);
                if ("cards" in content.item)
                    content.item.cards = Qt.binding(() => row.cards);
                if ("firstIndex" in content.item)
                    content.item.firstIndex = Qt.binding(() => row.firstIndex);
            }
        }
    }

    Component {
        id: cardsRow

        Item {
            id: cardsItem

            property var cards: []
            property int firstIndex: 0

            height: cardsLine.height

            Row {
                id: cardsLine
                objectName: "videoGridRow"
                x: Math.max(0, (cardsItem.width - (root.columns * root.cardWidth + (root.columns - 1) * VideoGrid.spacing)) / 2)
                spacing: VideoGrid.spacing

                Repeater {
                    model: cardsItem.cards

                    InteractiveCardStyle {
                        id: button

                        required property var modelData
                        required property int index

                        objectName: "videoCard." + button.modelData.videoId
                        width: root.cardWidth
                        height: card.height
                        showShadow: true
                        hoverScale: 1.02
                        pressScale: 0.98
                        Accessible.role: Accessible.Button
                        Accessible.name: button.modelData.accessibilityText
                        onClicked: root.cardActivated(cardsItem.firstIndex + button.index)

                        VideoCard {
                            id: card
                            width: root.cardWidth
                            card: button.modelData
                        }
                    }
                }
            }
        }
    }

    Component {
        id: pagingRow

        Item {
            id: paging

            // The list's row that holds this one.
            readonly property Item cell: paging.parent ? paging.parent.parent : null
            // Rows are built ahead of the visible area: the spinner turns
            // only while a page loads and the row is in view.
            readonly property bool onScreen: paging.cell !== null && paging.cell.y + paging.cell.height > root.contentY
                                             && paging.cell.y < root.contentY + root.height

            objectName: "pagingRow"
            height: Math.max(40, status.implicitHeight)

            PagingStatus {
                id: status
                anchors.fill: parent
                loading: root.pagingBusy
                seen: paging.onScreen
                failure: root.pagingFailure
            }

            readonly property var key: root.pagingKey
            onKeyChanged: root.pagingShown()
            Component.onCompleted: root.pagingShown()
        }
    }
}
