import QtQuick
import Tamro
import QtQuick.Controls
import Tamro.ViewModels

// Pull to refresh over a vertical Flickable: pulling past the top (short
// pages too) and letting go beyond 64 points refreshes; a round indicator
// shows the pull, and the "Refresh" accessibility action does the same.
// Lay it over the Flickable (same geometry). Not a bound-components file:
// its Loader makes the indicator outside this file's context (Qt 6.4
// refuses bound ones).
AccessibleActionItem {
    id: root

    required property Flickable flickable
    required property PullToRefreshController controller

    readonly property real pull: Math.max(0, -root.flickable.verticalOvershoot)

    accessibleName: qsTr("Refresh")
    accessibleActions: ["Refresh"]
    onAccessibleActionTriggered: root.controller.refresh()

    Component.onCompleted: {
        root.flickable.boundsBehavior = Flickable.DragAndOvershootBounds;
        root.flickable.flickableDirection = Flickable.VerticalFlick;
    }
    Connections {
        target: root.flickable
        function onVerticalOvershootChanged() { root.controller.updatePull(root.pull); }
        function onDraggingChanged() { root.controller.setInteracting(root.flickable.dragging, root.pull); }
    }

    Item {
        id: indicator
        objectName: "pullIndicator"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 8
        width: Theme.pullIndicatorSize
        height: Theme.pullIndicatorSize
        visible: root.controller.indicatorVisible
        Accessible.ignored: true

        // Built while shown: every page that refreshes keeps one, at rest.
        Loader {
            anchors.fill: parent
            active: indicator.visible

            sourceComponent: Item {
                CompatGlass {
                    anchors.fill: parent
                    radius: width / 2
                }
                BusyIndicator {
                    anchors.centerIn: parent
                    width: 16
                    height: 16
                    visible: root.controller.showsSpinner
                    running: visible
                }
                SymbolIcon {
                    objectName: "pullArrow"
                    anchors.centerIn: parent
                    visible: !root.controller.showsSpinner
                    name: "arrow.clockwise"
                    size: 12
                    font.weight: Font.DemiBold
                    color: root.controller.phase === PullToRefreshController.Armed ? Theme.textPrimary : Theme.textSecondary
                    rotation: root.controller.arrowRotation
                }
            }
        }
    }
}
