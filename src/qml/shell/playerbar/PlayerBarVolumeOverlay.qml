import QtQuick
import QtQuick.Controls
import Tamro.ViewModels

// A small floating panel directly above its anchor (the volume button),
// 90 x 198, showing the owner's content. Not a child window: a non-modal
// popup in the window's overlay that never takes focus and closes only
// through the controller, which dismisses it on a press anywhere outside
// panel and anchor (the press still acts), when the application stops
// being active, or when the anchor leaves its window. One popup, reused.
Item {
    id: root

    required property Item anchorItem
    // The owner's Boolean; dismissRequested asks it to turn false.
    property bool presented: false
    default property alias content: panelContent.data

    signal dismissRequested()

    readonly property alias controller: overlay
    readonly property alias popup: popup

    PlayerBarVolumeOverlayController {
        id: overlay
        anchor: root.anchorItem
        panel: panelArea
        presented: root.presented
        onDismissed: root.dismissRequested()
        onPresentedChanged: {
            if (presented) {
                popup.place()
                popup.open()
            } else {
                popup.close()
            }
        }
    }

    Connections {
        target: root.anchorItem
        function onXChanged() { popup.place() }
        function onYChanged() { popup.place() }
        function onWidthChanged() { popup.place() }
    }
    // The anchor also moves when anything above it re-lays out (the bar's
    // row, the page, the window) without a change of its own: while open,
    // each frame places the panel again, after layouts settle and before
    // it is drawn.
    Connections {
        target: popup.visible && root.anchorItem ? root.anchorItem.Window.window : null
        function onAfterAnimating() { popup.place() }
    }
    Connections {
        target: popup.parent
        function onWidthChanged() { popup.place() }
        function onHeightChanged() { popup.place() }
    }

    Popup {
        id: popup
        objectName: "volumeOverlayPanel"
        parent: Overlay.overlay
        modal: false
        dim: false
        focus: false
        closePolicy: Popup.NoAutoClose
        width: 90
        height: 198
        leftPadding: 22
        rightPadding: 22
        topPadding: 22
        bottomPadding: 8
        enter: null
        exit: null

        // Bottom edge on the anchor's top edge, centred on it.
        function place() {
            if (!root.anchorItem || !parent)
                return
            const top = root.anchorItem.mapToItem(parent, root.anchorItem.width / 2, 0)
            x = top.x - 45
            y = top.y - height
        }

        background: Item { id: panelArea }
        contentItem: Item { id: panelContent }
    }
}
