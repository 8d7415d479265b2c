pragma ComponentBehavior: Bound
import QtQuick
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

    // Every root page sits above the bar's strip; only Shorts keeps it when
    // the controls are on the video.
    YouTubePagePlayerBarInset {
        id: strip
        anchors.fill: parent
        keepsBar: root.controller?.keepsBar ?? false

        PlainLabel {
            objectName: "youtubeContent.placeholder"
            anchors.centerIn: parent
            visible: root.controller !== null && root.controller.selection === ""
            text: root.controller?.placeholderText ?? ""
            color: Theme.textSecondary
        }

        SignInRequiredView {
            objectName: "youtubeContent.signInRequired"
            anchors.fill: parent
            visible: root.controller?.signInRequired ?? false
            viewModel: root.controller?.signInModel ?? null
            title: root.controller?.signInTitle ?? ""
            message: root.controller?.signInMessage ?? ""
        }
    }
}
