pragma ComponentBehavior: Bound
import QtQuick
import Tamro
import Tamro.ViewModels

// The video mode's root: the selected item's screen (or the sign-in gate of
// a personal item) with the pages pushed by route above it, or the hint to
// pick an item. What shows and every reaction are the controller's.
Item {
    id: root

    required property QtObject viewModel
    readonly property YouTubeContentController controller: root.viewModel as YouTubeContentController
    // The page components (set by the slot that shows this view).
    property QtObject registry: null
    // The stack on screen, for the window's toolbar title and back
    // navigation; null while the pick-an-item placeholder shows.
    readonly property DetailStack navigationStack: stack.visible ? stack : null

    objectName: "youtubeContent"

    // The Shorts page also gets the root itself, for playback; the sign-in
    // placeholder at the root gets the gate's name and texts.
    function rootPropertiesOf(entry: PageEntry): var {
        if (entry?.kind === PageKind.VideoShorts)
            return { content: root.controller };
        if (entry?.kind === PageKind.SignInRequired)
            return { objectName: "youtubeContent.signInRequired", title: root.controller.signInTitle,
                     message: root.controller.signInMessage };
        return {};
    }

    Component.onCompleted: if (root.visible) root.controller?.appeared()
    onVisibleChanged: if (root.visible) root.controller?.appeared()

    // The page strip of the page on top: the root page (only Shorts keeps
    // it when the controls are on the video) and a channel or playlist page.
    // A watch page places its own strip, so none is added around it.
    YouTubePagePlayerBarInset {
        id: strip
        anchors.fill: parent
        keepsBar: stack.depth <= 1 && (root.controller?.keepsBar ?? false)
        isHidden: (stack.currentItem?.kind ?? PageKind.None) === PageKind.VideoWatch
                  || (!strip.keepsBar && VideoPlayerBars.showsControlsOnVideo)

        PlainLabel {
            objectName: "youtubeContent.placeholder"
            anchors.centerIn: parent
            visible: root.controller !== null && root.controller.selection === ""
            text: root.controller?.placeholderText ?? ""
            color: Theme.textSecondary
        }

        // The item's screen, or its sign-in gate, with the pages pushed by
        // route above it.
        // Pages slide within the content column, never over the sidebar,
        // clipped by a frame that reaches up through the toolbar: a page that
        // hides the toolbar's background draws its own there.
        Item {
            objectName: "youtubeContent.stackClip"
            y: -Theme.toolbarHeight
            width: parent.width
            height: parent.height + Theme.toolbarHeight
            clip: true

            DetailStack {
                id: stack
                objectName: "youtubeContent.stack"
                y: Theme.toolbarHeight
                width: parent.width
                height: parent.height - Theme.toolbarHeight
                clipsPages: false
                visible: root.controller !== null && root.controller.selection !== ""
                registry: root.registry
                rootEntry: visible ? root.controller.rootEntry : null
                path: root.controller?.path ?? null
                rootProperties: root.rootPropertiesOf(root.controller?.rootEntry ?? null)
            }
        }
    }
}
