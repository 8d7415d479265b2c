import QtQuick
import QtQuick.Window
import Tamro
import Tamro.ViewModels

// The floating video window: the video, letterboxed while a resize is in
// progress, with the player bar, the grab bar and our window buttons shown on
// hover. Sizing, phases and closing are the controller's. Made on demand from
// C++, so its bar's component is not bound to this file's context.
Window {
    id: root

    required property QtObject controller
    readonly property bool chromeShown: root.controller.chromeVisible
    // Milliseconds of the hover fade.
    readonly property int fadeDuration: 180

    objectName: AccessibilityID.youtubeVideoWindow
    flags: Qt.Window | Qt.FramelessWindowHint
    color: "black"
    minimumWidth: root.controller.minimumContentSize.width
    minimumHeight: root.controller.minimumContentSize.height

    Item {
        id: content
        anchors.fill: parent
        // Has the keys while the window does. Escape leaves full screen and
        // does nothing else; windowed it goes on unheard (a menu open in the
        // bar takes its own Escape first).
        focus: true
        Keys.onEscapePressed: event => {
            event.accepted = root.visibility === Window.FullScreen;
            if (event.accepted)
                root.controller.toggleFullscreen(false);
        }

        HoverHandler {
            onHoveredChanged: root.controller.hovering = hovered
        }

        // 16:9 inside whatever the window is while the user drags.
        YouTubeWatchSurfaceView {
            objectName: "videoWindow.surface"
            youtubePlayer: root.controller.youtubePlayer
            width: Math.min(content.width, content.height * 16 / 9)
            height: width * 9 / 16
            anchors.centerIn: parent
        }

        // The video player bar, shown with the window's controls.
        Item {
            id: barSlot
            objectName: "videoWindow.barSlot"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: childrenRect.height
            opacity: root.chromeShown ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: root.fadeDuration; easing.type: Easing.InOutQuad } }

            Loader {
                objectName: "videoWindow.barLoader"
                width: barSlot.width
                active: VideoPlayerBars.isReady
                sourceComponent: YouTubePlayerBar {
                    id: bar
                    model: VideoPlayerBars.make(bar, true)
                    onVolumeOverlayChanged: presented => root.controller.volumeOverlayPresented = presented
                }
            }
        }

        WindowDragHandle {
            objectName: "videoWindow.dragHandle"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: 36
        }

        Rectangle {
            objectName: "videoWindow.grabBar"
            width: 36
            height: 5
            radius: 2.5
            y: 7
            anchors.horizontalCenter: parent.horizontalCenter
            color: Qt.rgba(1, 1, 1, 0.35)
            opacity: root.chromeShown ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: root.fadeDuration; easing.type: Easing.InOutQuad } }
        }

        Row {
            id: buttons
            objectName: "videoWindow.buttons"
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.margins: 8
            spacing: 6
            opacity: root.chromeShown ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: root.fadeDuration; easing.type: Easing.InOutQuad } }

            Repeater {
                model: [
                    { name: "close", symbol: "xmark", label: qsTr("Close") },
                    { name: "minimize", symbol: "minus", label: qsTr("Minimize") },
                    { name: "fullScreen", symbol: "arrow.up.left.and.arrow.down.right", label: qsTr("Full Screen") }
                ]
                delegate: Rectangle {
                    id: button
                    required property var modelData
                    objectName: "videoWindow." + button.modelData.name
                    // Minimising a full-screen window would drop full screen
                    // (and the video back inline): no minimise there.
                    visible: button.modelData.name !== "minimize" || root.visibility !== Window.FullScreen
                    width: 22
                    height: 22
                    radius: 11
                    color: buttonArea.containsMouse ? Qt.rgba(1, 1, 1, 0.3) : Qt.rgba(0, 0, 0, 0.45)
                    Accessible.role: Accessible.Button
                    Accessible.name: button.modelData.label

                    SymbolIcon {
                        anchors.centerIn: parent
                        name: button.modelData.symbol
                        size: 14
                        color: "white"
                    }
                    MouseArea {
                        id: buttonArea
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: {
                            if (button.modelData.name === "close")
                                root.close()
                            else if (button.modelData.name === "minimize")
                                root.showMinimized()
                            else
                                root.controller.toggleFullscreen(false)
                        }
                    }
                }
            }
        }

        // Edge areas resize through the window manager.
        Repeater {
            model: [
                { edges: Qt.LeftEdge, x: 0, y: 0, w: 6, h: -1 },
                { edges: Qt.RightEdge, x: -6, y: 0, w: 6, h: -1 },
                { edges: Qt.TopEdge, x: 0, y: 0, w: -1, h: 6 },
                { edges: Qt.BottomEdge, x: 0, y: -6, w: -1, h: 6 },
                { edges: Qt.BottomEdge | Qt.RightEdge, x: -12, y: -12, w: 12, h: 12 }
            ]
            delegate: MouseArea {
                id: edge
                required property var modelData
                x: edge.modelData.x < 0 ? content.width + edge.modelData.x : edge.modelData.x
                y: edge.modelData.y < 0 ? content.height + edge.modelData.y : edge.modelData.y
                width: edge.modelData.w < 0 ? content.width : edge.modelData.w
                height: edge.modelData.h < 0 ? content.height : edge.modelData.h
                enabled: root.visibility !== Window.FullScreen
                cursorShape: (edge.modelData.edges === Qt.LeftEdge || edge.modelData.edges === Qt.RightEdge)
                             ? Qt.SizeHorCursor
                             : (edge.modelData.edges === (Qt.BottomEdge | Qt.RightEdge) ? Qt.SizeFDiagCursor
                                                                                         : Qt.SizeVerCursor)
                onPressed: root.startSystemResize(edge.modelData.edges)
            }
        }
    }
}
