pragma ComponentBehavior: Bound
import QtQuick
import Tamro
import Tamro.ViewModels

// The video mode's root: the selected item's screen with the pages pushed
// by route above it, the sign-in gate of the personal items, or the hint to
// pick an item. What shows and every reaction are the controller's.
Item {
    id: root

    required property QtObject viewModel
    readonly property YouTubeContentController controller: root.viewModel as YouTubeContentController
    // The page components (set by the slot that shows this view).
    property QtObject registry: null
    // The stack on screen, for the window's toolbar title and back
    // navigation; null while the placeholder or the sign-in gate shows.
    readonly property DetailStack navigationStack: stack.visible ? stack : null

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

        // The item's screen with the pages pushed by route above it; the
        // Shorts page also gets the root itself, for playback.
        DetailStack {
            id: stack

            objectName: "youtubeContent.stack"
            anchors.fill: parent
            // Pages slide within the content column, never over the sidebar.
            clip: true
            visible: root.controller !== null && root.controller.selection !== "" && !root.controller.signInRequired
            registry: root.registry
            rootEntry: visible ? root.controller.rootEntry : null
            path: root.controller?.path ?? null
            rootProperties: root.controller?.rootEntry?.kind === PageKind.VideoShorts ? { content: root.controller } : ({})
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
