import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The thumbs-up at the end of a song row, drawn from its LikeButtonModel.
// Without actions it is a 22 × 22 blank that keeps the row's layout and
// offers nothing to accessibility. Registered as PageKind.LikeButton: a
// host's slot gives the model as its view model.
Item {
    id: root

    required property LikeButtonModel viewModel

    implicitWidth: 22
    implicitHeight: 22
    width: 22
    height: 22
    Accessible.ignored: !root.viewModel.allowsActions

    Item {
        id: control
        objectName: "likeControl"
        anchors.fill: parent
        visible: root.viewModel.allowsActions
        opacity: root.viewModel.opacity
        Behavior on opacity {
            NumberAnimation { duration: 120; easing.type: Easing.InOutQuad }
        }

        // Borderless inside another button: a hover highlight; plain
        // otherwise. The hit area is the whole 22 × 22 in both.
        Rectangle {
            anchors.fill: parent
            radius: 5
            color: Theme.quaternaryFill
            visible: root.viewModel.isNestedInButton && mouse.containsMouse
        }
        SymbolIcon {
            id: icon
            objectName: "likeIcon"
            anchors.centerIn: parent
            name: root.viewModel.symbolName
            size: 13
            color: root.viewModel.liked ? Theme.nowPlayingRed : Theme.textSecondary
            Behavior on color {
                ColorAnimation { duration: 120; easing.type: Easing.InOutQuad }
            }
        }
        MouseArea {
            id: mouse
            objectName: "likeMouse"
            anchors.fill: parent
            hoverEnabled: true
            onClicked: root.viewModel.click()
        }
        // Made on hover only, as the toolbar's buttons do. (A Loader: so
        // this file has no bound components.)
        Loader {
            objectName: "likeToolTip"
            active: mouse.containsMouse
            sourceComponent: Item {
                ToolTip {
                    objectName: "likeToolTipPopup"
                    visible: true
                    text: root.viewModel.actionName
                    delay: Theme.toolTipDelay
                }
            }
        }

        Accessible.role: Accessible.Button
        Accessible.name: root.viewModel.actionName
        Accessible.onPressAction: root.viewModel.click()
    }
}
