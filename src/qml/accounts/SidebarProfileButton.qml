pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The sidebar's foot: a button that shows the account switcher in a
// popover above it. The popover is made afresh each time it is shown.
Item {
    id: root

    property AccountSwitcherModel switcher: null
    property bool showingAccountSwitcher: false

    implicitHeight: button.implicitHeight + 1

    Rectangle {
        width: parent.width
        height: 1
        color: Theme.separator
        opacity: 0.3
    }

    AbstractButton {
        id: button

        objectName: "sidebarProfile.profileButton"
        y: 1
        width: parent.width
        hoverEnabled: true
        padding: 12
        onClicked: root.showingAccountSwitcher = true

        Accessible.role: Accessible.Button
        Accessible.name: button.label
        Accessible.description: qsTr("Double-tap to switch accounts or guest mode")

        readonly property string label: root.switcher?.isGuestModeEnabled ? qsTr("Guest Mode") : qsTr("Switch Account")

        background: Rectangle {
            color: button.hovered ? Theme.quaternaryFill : "transparent"
        }
        contentItem: Row {
            spacing: 10
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "person.crop.circle"
                size: 22
                color: Theme.textSecondary
            }
            PlainLabel {
                anchors.verticalCenter: parent.verticalCenter
                text: button.label
            }
        }
    }

    Instantiator {
        active: root.showingAccountSwitcher && root.switcher !== null

        delegate: Popup {
            id: popup

            objectName: "accountSwitcherPopup"
            parent: button
            x: 8
            y: -height - 4
            padding: 0
            visible: true
            background: null
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
            onClosed: root.showingAccountSwitcher = false

            // By file: the panel's type and its effects module load on the
            // first click, not with the main window.
            contentItem: Loader {
                id: panel

                Component.onCompleted: panel.setSource(Qt.resolvedUrl("AccountSwitcherPopover.qml"),
                                                       { model: root.switcher })

                Connections {
                    target: panel.item
                    function onDismissRequested() { popup.close(); }
                }
            }
        }
    }
}
