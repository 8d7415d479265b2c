pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The queue beside the content, 400 wide: header (count, remove duplicates,
// Done), the rows or the empty state, the footer actions.
Item {
    id: root

    required property QueueListController viewModel
    // The open row menu.
    property Item rowMenu: null
    // A close of its own, where no player bar's queue button is at hand.
    property bool showsCloseButton: false

    objectName: AccessibilityID.queueView
    implicitWidth: 400
    onViewModelChanged: root.viewModel?.attachSwipeSource(list)

    // The regular material: thicker than the popup's glass.
    Rectangle {
        anchors.fill: parent
        radius: 20
        color: Theme.background
        opacity: 0.88
    }
    // Presses, wheel turns and hover over the panel stay with it.
    CompatGlass {
        anchors.fill: parent
        radius: 20
        takesInput: true
    }

    Item {
        id: header
        width: parent.width
        height: 48

        PlainLabel {
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Up Next")
            font.pixelSize: Theme.headlineSize
            font.weight: Font.DemiBold
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            PlainLabel {
                objectName: "queueView.songCount"
                anchors.verticalCenter: parent.verticalCenter
                text: root.viewModel?.songCountText ?? ""
                font.pixelSize: Theme.captionSize
                color: Theme.textSecondary
            }
            Item {
                id: duplicates
                objectName: AccessibilityID.queueViewRemoveDuplicatesButton
                width: 20
                height: 20
                anchors.verticalCenter: parent.verticalCenter
                opacity: root.viewModel?.hasDuplicates ? 1 : 0.45
                enabled: root.viewModel?.hasDuplicates ?? false
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("Remove Duplicates")
                SymbolIcon {
                    anchors.centerIn: parent
                    name: "arrow.triangle.merge"
                    size: 12
                    font.weight: Font.Medium
                    color: Theme.textSecondary
                }
                HoverHandler { id: duplicatesHover }
                PrimaryTapHandler { onTapped: root.viewModel?.removeDuplicates() }
                ToolTip.visible: duplicatesHover.hovered
                ToolTip.delay: Theme.toolTipDelay
                ToolTip.text: qsTr("Remove Duplicates: delete repeated songs from the queue and keep the first occurrence of each.")
            }
            Item {
                objectName: "queueView.doneButton"
                width: done.implicitWidth
                height: 20
                anchors.verticalCenter: parent.verticalCenter
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("Close side panel")
                Row {
                    id: done
                    spacing: 4
                    anchors.verticalCenter: parent.verticalCenter
                    SymbolIcon {
                        name: "checkmark"
                        size: 12
                        color: Theme.textSecondary
                    }
                    PlainLabel {
                        text: qsTr("Done")
                        font.pixelSize: 12
                        color: Theme.textSecondary
                    }
                }
                HoverHandler { id: doneHover }
                PrimaryTapHandler { onTapped: root.viewModel?.toggleDisplayMode() }
                ToolTip.visible: doneHover.hovered
                ToolTip.delay: Theme.toolTipDelay
                ToolTip.text: qsTr("Close side panel")
            }
            QueueCloseButton {
                visible: root.showsCloseButton
                anchors.verticalCenter: parent.verticalCenter
                onClicked: root.viewModel?.close()
            }
        }
    }
    Rectangle {
        id: topDivider
        anchors.top: header.bottom
        width: parent.width
        height: 1
        color: Theme.separator
        opacity: 0.3
    }

    Item {
        id: body
        anchors.top: topDivider.bottom
        anchors.bottom: bottomDivider.top
        width: parent.width
        clip: true

        QueueEmptyState {
            anchors.fill: parent
            visible: root.viewModel?.count === 0
        }

        ListView {
            id: list
            objectName: AccessibilityID.queueViewScrollView
            anchors.fill: parent
            visible: root.viewModel?.count > 0
            model: root.viewModel?.model ?? null
            reuseItems: true
            // The wheel goes through the controller (swipe, then scrolling);
            // a mouse drag moves rows, it does not flick.
            interactive: false
            topMargin: 0
            // The drop position between rows, -1 while none is proposed.
            property int gapRow: -1
            // The row being dragged, -1 while none is.
            property int dragRow: -1
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            Component.onCompleted: root.viewModel?.attachSwipeSource(list)

            delegate: QueueTableCell {
                id: row
                controller: root.viewModel
                // The rows from the gap down make room; moving up, those below
                // the dragged row (its place is empty while it moves) stay.
                transform: Translate {
                    y: list.gapRow >= 0 && row.index >= list.gapRow && !row.dragging
                       && (list.dragRow < list.gapRow || row.index < list.dragRow) ? 24 : 0
                    Behavior on y { NumberAnimation { duration: 120 } }
                }
                onMenuRequested: (x, y) => root.openRowMenu(row.index, row)
                onDraggingChanged: list.dragRow = row.dragging ? row.index : -1
            }

            DropArea {
                objectName: "queueDropArea"
                anchors.fill: parent
                keys: ["com.tamro.queueitem"]
                function payload(drag: var): string {
                    return drag.source?.dragPayload ?? drag.getDataAsString("com.tamro.queueitem");
                }
                function rowAt(y: real): int {
                    return Math.max(0, Math.min(list.count, Math.round((y + list.contentY) / 56)));
                }
                onPositionChanged: (drag) => {
                    const row = rowAt(drag.y);
                    list.gapRow = root.viewModel?.canDrop(payload(drag), row, false) ? row : -1;
                }
                onExited: list.gapRow = -1
                onDropped: (drop) => {
                    const row = rowAt(drop.y);
                    list.gapRow = -1;
                    if (root.viewModel?.acceptDrop(payload(drop), row, false))
                        drop.accept(Qt.MoveAction);
                }
            }
        }
    }

    Rectangle {
        id: bottomDivider
        anchors.bottom: footer.top
        width: parent.width
        height: 1
        color: Theme.separator
        opacity: 0.3
    }
    QueueFooterActions {
        id: footer
        anchors.bottom: parent.bottom
        width: parent.width
        footer: root.viewModel?.footer ?? null
    }

    Component {
        id: rowMenuComponent
        ItemContextMenu {}
    }

    function openRowMenu(index: int, anchorItem: Item): void {
        root.rowMenu?.destroy();
        const menu = root.viewModel?.rowMenu(index);
        root.rowMenu = menu ? rowMenuComponent.createObject(root, { viewModel: menu }) : null;
    }
}
