pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The watch page of one video: the ambient backdrop, the playback surface,
// the details, chapters and comments beside the related column, the Ask
// button and panel, and the strip of the video player bar under the page.
Item {
    id: root

    required property QtObject viewModel
    readonly property WatchPageController controller: root.viewModel as WatchPageController
    readonly property YouTubeAskViewModel ask: root.controller.viewModel.ask
    readonly property string navigationTitle: ""
    // The backdrop reaches up through the window's toolbar.
    readonly property bool hidesToolbarBackground: true
    // The page's own strip of the video player bar and the inline controls.
    readonly property Item playerBarSlot: strip
    readonly property Item inlineControlsSlot: surface.inlineControlsSlot
    // Ask stands in the window's toolbar while the page is on top.
    readonly property Item toolbarItem: askButton

    objectName: "youtubeContent.watchPage"

    // Shown, covered by a pushed page, or popped (its controller may be gone first).
    Component.onCompleted: if (root.visible) root.controller.appeared()
    onVisibleChanged: {
        if (!root.controller)
            return
        if (root.visible)
            root.controller.appeared()
        else
            root.controller.disappeared()
    }
    Component.onDestruction: root.controller?.disappeared()

    // Drawn up through the window's toolbar, whose background the page hides.
    AmbientVideoBackdrop {
        anchors.fill: parent
        anchors.topMargin: -Theme.toolbarHeight
        videoId: root.controller.videoId
        thumbnailUrl: root.controller.thumbnailUrl
        style: root.controller.ambientStyle
        liveFraction: root.controller.ambientLiveFraction
        storyboardSpec: root.controller.ambientStoryboardSpec
        dark: Theme.dark
        windowColor: Theme.background
    }

    // The bar takes a strip under the page unless the controls are on the
    // video; the video root adds no strip of its own around this page.
    YouTubePlayerBarInset {
        id: strip
        objectName: "youtubeContent.watchPlayerBarStrip"
        anchors.fill: parent
        isHidden: root.controller.showsControlsOnVideo

        Flickable {
            id: scroll
            objectName: "youtubeContent.watchScroll"
            anchors.fill: parent
            // The page itself does not clip: its backdrop reaches the toolbar.
            clip: true
            enabled: !root.ask.isExpanded
            contentWidth: width
            contentHeight: pageColumn.implicitHeight + Theme.watchPageTop * 2
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }

            onContentYChanged: root.updateControlsRegion()
            onHeightChanged: root.updateControlsRegion()

            Column {
                id: pageColumn
                x: Theme.watchPageInset
                y: Theme.watchPageTop
                width: scroll.width - Theme.watchPageInset * 2
                spacing: 16

                WatchSurface {
                    id: surface
                    width: parent.width
                    height: implicitHeight
                    controller: root.controller
                    onHeightChanged: root.updateControlsRegion()
                }
                Row {
                    id: columns
                    width: parent.width
                    spacing: Theme.watchColumnGap

                    Column {
                        id: mainColumn
                        objectName: "youtubeContent.watchMainColumn"
                        width: parent.width - Theme.watchColumnGap - Theme.watchRelatedWidth
                        spacing: 16

                        WatchDetailsSection {
                            width: parent.width
                            controller: root.controller
                        }
                        Rectangle {
                            objectName: "chaptersDivider"
                            visible: root.controller.hasChapters
                            width: parent.width
                            height: 1
                            color: Theme.separator
                        }
                        WatchChaptersSection {
                            visible: root.controller.hasChapters
                            width: parent.width
                            controller: root.controller
                        }
                        Rectangle {
                            width: parent.width
                            height: 1
                            color: Theme.separator
                        }
                        WatchCommentsSection {
                            id: comments
                            width: parent.width
                            controller: root.controller
                            // Where the scroll view's viewport lies in the section.
                            readonly property real offset: pageColumn.y + columns.y + mainColumn.y + comments.y
                            visibleTop: scroll.contentY - offset
                            visibleBottom: scroll.contentY + scroll.height - offset
                        }
                    }
                    WatchRelatedColumn {
                        width: Theme.watchRelatedWidth
                        controller: root.controller
                    }
                }
            }
        }

        // While Ask is offered; the window lends it a place in its toolbar,
        // else (a page alone) it keeps the page's top-trailing corner.
        YouTubeAskToolbarButton {
            id: askButton
            objectName: "youtubeContent.askButton"
            readonly property bool inPage: askButton.parent === strip.contentArea
            x: askButton.inPage ? (askButton.parent?.width ?? 0) - askButton.width - Theme.watchPageInset : 0
            y: askButton.inPage ? Theme.watchPageInset : ((askButton.parent?.height ?? 0) - askButton.height) / 2
            visible: root.ask.isAvailable
            viewModel: root.ask
        }
        YouTubeAskFloatingOverlay {
            anchors.fill: parent
            viewModel: root.ask
            playerOffsetMilliseconds: root.controller.askPlayerOffsetMilliseconds
        }
        YouTubeAskAnnouncements {
            viewModel: root.ask
        }
    }

    // Measured on the next turn, once the geometry has settled: the strip the
    // result shows or hides resizes the scroll view, and on a short page the
    // view then moves back inside its bounds; measured at once, that move
    // would flip the placement again while its binding is still being written.
    function updateControlsRegion(): void {
        Qt.callLater(root.measureControlsRegion);
    }

    function measureControlsRegion(): void {
        if (!root.controller)
            return;
        const top = scroll.contentY - pageColumn.y - surface.y;
        root.controller.updateControlsRegion(surface.height, top, top + scroll.height);
    }
}
