pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The compact queue: a glass card 280 wide with "Up Next", Clear (from two
// songs on) and Edit (to the side panel), then the rows or the empty state.
Item {
    id: root

    required property QueueListController viewModel
    property Item rowMenu: null
    // A close of its own, where no player bar's queue button is at hand.
    property bool showsCloseButton: false

    objectName: AccessibilityID.queueView
    implicitWidth: 280

    // Presses, wheel turns and hover over the card stay with it.
    CompatGlass {
        anchors.fill: parent
        interactive: true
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
            spacing: 10
            PlainLabel {
                objectName: AccessibilityID.queueViewClearButton
                visible: root.viewModel?.showsClearButton ?? false
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Clear")
                font.pixelSize: Theme.subheadlineSize
                color: Theme.errorRed
                Accessible.role: Accessible.Button
                Accessible.name: text
                PrimaryTapHandler { onTapped: root.viewModel?.clearQueue() }
            }
            Item {
                objectName: "queueView.editButton"
                width: edit.implicitWidth
                height: 20
                anchors.verticalCenter: parent.verticalCenter
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("Open queue in side panel")
                Row {
                    id: edit
                    spacing: 4
                    anchors.verticalCenter: parent.verticalCenter
                    SymbolIcon { name: "square.and.pencil"; size: 12; color: Theme.textSecondary }
                    PlainLabel { text: qsTr("Edit"); font.pixelSize: 12; color: Theme.textSecondary }
                }
                HoverHandler { id: editHover }
                PrimaryTapHandler { onTapped: root.viewModel?.toggleDisplayMode() }
                ToolTip.visible: editHover.hovered
                ToolTip.delay: Theme.toolTipDelay
                ToolTip.text: qsTr("Open queue in side panel")
            }
            QueueCloseButton {
                visible: root.showsCloseButton
                anchors.verticalCenter: parent.verticalCenter
                onClicked: root.viewModel?.close()
            }
        }
    }
    Rectangle {
        id: divider
        anchors.top: header.bottom
        width: parent.width
        height: 1
        color: Theme.separator
        opacity: 0.3
    }

    Item {
        anchors.top: divider.bottom
        anchors.bottom: parent.bottom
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
            topMargin: 8
            bottomMargin: 8
            visible: root.viewModel?.count > 0
            model: root.viewModel?.model ?? null
            reuseItems: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
            delegate: QueueRowView {
                id: popupRow
                controller: root.viewModel
                onMenuRequested: root.openRowMenu(popupRow.index)
            }
        }
    }

    Component {
        id: rowMenuComponent
        ItemContextMenu {}
    }

    function openRowMenu(index: int): void {
        root.rowMenu?.destroy();
        const menu = root.viewModel?.popupRowMenu(index);
        root.rowMenu = menu ? rowMenuComponent.createObject(root, { viewModel: menu }) : null;
    }
}
