import QtQuick
import Tamro
import Tamro.ViewModels

// The bar laid over the bottom of an inline video. While the video plays it
// hides 3 seconds after the last pointer movement or key press in the
// window; the pointer over the bar, a menu opened from the bar, the volume
// overlay, a screen reader and Tab navigation hold it. Put the video surface
// inside; the state decides, this file only lays out.
Item {
    id: root

    property bool isEnabled: true
    // The window's text-input focus; key presses while typing are no activity.
    property TextInputFocusState textInputFocus: null
    default property alias content: contentArea.data
    readonly property alias state: controls
    readonly property VideoPlayerBarModel barModel: VideoPlayerBars.make(root, false)
    readonly property Item bar: barLoader.item

    objectName: "youtubeInlineVideoControls"

    InlineVideoControlsState {
        id: controls
        isEnabled: root.isEnabled && root.barModel !== null
        isPlaying: root.barModel !== null && root.barModel.isPlaying
    }

    KeyActivityMonitor {
        objectName: "youtubeInlineVideoControls.keyMonitor"
        active: controls.isEnabled
        textInputFocus: root.textInputFocus
        onKeyDown: key => controls.keyDown(key)
    }

    Item {
        id: contentArea
        anchors.fill: parent
    }

    HoverHandler {
        id: videoHover
        enabled: controls.isEnabled
        onPointChanged: if (hovered) controls.hoverMoved(point.position.x, point.position.y)
        onHoveredChanged: if (!hovered) controls.hoverEnded()
    }
    TapHandler {
        enabled: controls.isEnabled
        gesturePolicy: TapHandler.DragThreshold
        grabPermissions: PointerHandler.ApprovesTakeOverByAnything
        onPressedChanged: if (pressed) controls.pointerPressed()
    }

    Loader {
        id: barLoader
        objectName: "youtubeInlineVideoControls.barLayer"
        // Kept while it fades out.
        active: controls.showsBar || barLoader.opacity > 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 52 + 8
        opacity: controls.showsBar ? 1 : 0
        sourceComponent: YouTubePlayerBar {
            model: root.barModel
            onVolumeOverlayChanged: presented => controls.isVolumeOverlayPresented = presented
            HoverHandler {
                onHoveredChanged: controls.isPointerOverControls = hovered
            }
            Component.onDestruction: controls.isPointerOverControls = false
        }
        Behavior on opacity { NumberAnimation { duration: 180; easing.type: Easing.InOutQuad } }
    }
}
