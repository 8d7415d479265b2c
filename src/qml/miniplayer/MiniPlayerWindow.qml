import QtQuick
import Tamro
import Tamro.ViewModels

// The mini player's whole content: its own rounded glass surface (the
// window is transparent and frameless), the panel's layout, the hover
// chrome over the top edge and, while the mini player hosts playback, the
// invisible player host. Dragging any bare part moves the window.
Item {
    id: root

    required property MiniPlayerModel model

    objectName: AccessibilityID.miniPlayerWindow
    anchors.fill: parent
    clip: true

    HoverHandler {
        id: hover
        onHoveredChanged: root.model.isHovering = hover.hovered
    }

    // Moves the window from any bare area, the artwork or the title block.
    DragHandler {
        target: null
        grabPermissions: PointerHandler.CanTakeOverFromAnything
        onActiveChanged: {
            if (active && root.Window.window)
                root.Window.window.startSystemMove();
        }
    }

    Item {
        id: surfaceAndBody
        anchors.fill: parent

        // The surface: glass, a dark fill, a hairline and a soft top light.
        CompatGlass {
            anchors.fill: parent
            interactive: true
            radius: root.model.cornerRadius
        }
        Rectangle {
            objectName: "miniPlayer.surface"
            anchors.fill: parent
            radius: root.model.cornerRadius
            color: Qt.rgba(0, 0, 0, root.model.surfaceOpacity)
        }
        Rectangle {
            anchors.fill: parent
            radius: root.model.cornerRadius
            gradient: Gradient {
                GradientStop { position: 0.0; color: Qt.rgba(1, 1, 1, 0.12) }
                GradientStop { position: 0.5; color: "transparent" }
                GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.18) }
            }
        }

        // The panel's body.
        Loader {
            id: body
            anchors.fill: parent
            sourceComponent: root.model.panel === "expanded" ? expandedBody
                           : root.model.panel === "lyrics" ? lyricsBody : compactBody
        }

        Rectangle {
            anchors.fill: parent
            radius: root.model.cornerRadius
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.20)
        }
    }

    MiniPlayerHoverChrome {
        model: root.model
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.topMargin: 12
        anchors.leftMargin: 16
        anchors.rightMargin: 16
    }

    Component {
        id: compactBody
        Item {
            MiniPlayerCompactContent {
                model: root.model
                x: 16
                y: 45
                width: parent.width - 32
            }
        }
    }

    Component {
        id: lyricsBody
        Item {
            MiniPlayerCompactContent {
                id: top
                model: root.model
                x: 16
                y: 45
                width: parent.width - 32
            }
            Item {
                objectName: "miniPlayer.detailPane"
                x: 14
                y: top.y + top.height + 12
                width: parent.width - 28
                height: parent.height - y - 14
                MiniPlayerQueuePane {
                    anchors.fill: parent
                    visible: root.model.showsQueuePane
                    model: root.model
                }
                Loader {
                    anchors.fill: parent
                    active: !root.model.showsQueuePane && root.model.lyrics !== null
                    sourceComponent: LyricsPanel {
                        objectName: AccessibilityID.miniPlayerLyricsView
                        viewModel: root.model.lyrics as LyricsPanelController
                        showsHeader: false
                        showsGlass: false
                    }
                }
            }
        }
    }

    Component {
        id: expandedBody
        MiniPlayerExpandedBody {
            model: root.model
        }
    }

    // Made while the mini player hosts playback, destroyed otherwise; a
    // host that goes parks the view for the next one.
    Instantiator {
        active: root.model.hostsPlayback
        delegate: PlayerHost {
            parent: root
            x: root.width - width
            y: root.height - height
            z: 1
            videoId: root.model.pendingVideoId
        }
    }
}
