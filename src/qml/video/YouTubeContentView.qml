pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamro
import Tamro.ViewModels

// The video mode's root: the sign-in gate of the personal items or the hint
// to pick an item; the item's screens and the pages pushed by route join
// with the video pages. What shows and every reaction are the controller's.
Item {
    id: root

    required property QtObject viewModel
    readonly property YouTubeContentController controller: root.viewModel as YouTubeContentController

    objectName: "youtubeContent"

    Component.onCompleted: if (root.visible) root.controller?.appeared()
    onVisibleChanged: if (root.visible) root.controller?.appeared()

    PlainLabel {
        objectName: "youtubeContent.placeholder"
        anchors.centerIn: parent
        visible: root.controller !== null && root.controller.selection === ""
        text: root.controller?.placeholderText ?? ""
        color: Theme.textSecondary
    }

    // Stands in for the shared sign-in placeholder until it lands.
    ColumnLayout {
        objectName: "youtubeContent.signInRequired"
        anchors.centerIn: parent
        width: Math.min(parent.width - Theme.spacing * 4, 420)
        spacing: Theme.spacing
        visible: root.controller?.signInRequired ?? false

        SymbolIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "person.crop.circle"
            size: 48
            color: Theme.textSecondary
        }
        PlainLabel {
            objectName: "youtubeContent.signInTitle"
            Layout.alignment: Qt.AlignHCenter
            text: root.controller?.signInTitle ?? ""
            font.pixelSize: Theme.bodySize + 4
            font.bold: true
        }
        PlainLabel {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: root.controller?.signInMessage ?? ""
            color: Theme.textSecondary
        }
        Button {
            objectName: "youtubeContent.signInButton"
            Layout.alignment: Qt.AlignHCenter
            text: (root.controller?.offersExitGuestMode ?? false) ? qsTr("Exit Guest Mode") : qsTr("Sign In")
        }
    }
}
