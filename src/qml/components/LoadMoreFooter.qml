pragma ComponentBehavior: Bound
import QtQuick
import Tamro
import QtQuick.Controls
import Tamro.ViewModels

// The end of a paged feed: a "Load More" button, or a spinner while a page
// loads, or the failure of the last page with its "Try Again". With
// automatic loading the controller loads once per trigger when the footer
// meets its Flickable's visible area.
Item {
    id: root

    required property LoadMoreController controller
    property string title: qsTr("Load More")
    property string loadingTitle: qsTr("Loading more...")
    // The Flickable the footer scrolls in; none counts as always seen.
    property Flickable flickable: null
    // The feed's failed next page, shown in place of the button.
    property NextPageFailure failure: null
    readonly property bool showsFailure: !root.controller.showsLoadingIndicator && (root.failure?.failed ?? false)

    implicitHeight: content.implicitHeight + 24
    implicitWidth: content.implicitWidth + 48

    // Set as the footer goes: telling the controller it left changes this
    // footer's size, and the list's answer (a new contentY) must not make
    // the leaving footer report itself seen again.
    property bool gone: false

    function updateVisibility(): void {
        if (root.gone)
            return;
        if (!root.visible || !root.Window.window) {
            root.controller.visible = false;
            return;
        }
        if (!root.flickable) {
            root.controller.visible = true;
            return;
        }
        const top = root.mapToItem(root.flickable, 0, 0).y;
        root.controller.visible = top < root.flickable.height && top + root.height > 0;
    }

    Component.onCompleted: root.updateVisibility()
    Component.onDestruction: {
        root.gone = true;
        if (root.controller)
            root.controller.visible = false;
    }
    onVisibleChanged: root.updateVisibility()
    // Deferred: the footer's own size follows the state that this sets.
    onYChanged: Qt.callLater(root.updateVisibility)
    onHeightChanged: Qt.callLater(root.updateVisibility)
    Window.onWindowChanged: root.updateVisibility()
    Connections {
        target: root.flickable
        function onContentYChanged() { root.updateVisibility(); }
        function onHeightChanged() { root.updateVisibility(); }
        function onContentHeightChanged() { Qt.callLater(root.updateVisibility); }
    }

    Item {
        id: content
        anchors.centerIn: parent
        width: root.showsFailure ? Math.max(0, root.width - 48) : implicitWidth
        implicitWidth: root.controller.showsLoadingIndicator ? loadingRow.implicitWidth
                     : root.showsFailure ? failureLine.implicitWidth : button.implicitWidth
        implicitHeight: root.controller.showsLoadingIndicator ? loadingRow.implicitHeight
                      : root.showsFailure ? failureLine.implicitHeight : button.implicitHeight

        Row {
            id: loadingRow
            objectName: "loadingRow"
            anchors.centerIn: parent
            spacing: 8
            visible: root.controller.showsLoadingIndicator
            // The loading form stays while the footer is off screen (a fresh
            // trigger loads once it is seen), but turns only where it is seen.
            FixedProgressView {
                objectName: "loadMoreSpinner"
                anchors.verticalCenter: parent.verticalCenter
                controlSize: WidgetMetrics.Small
                running: root.controller.visible
            }
            PlainLabel {
                anchors.verticalCenter: parent.verticalCenter
                text: root.loadingTitle
                font.pixelSize: Theme.calloutSize
                color: Theme.textSecondary
            }
        }
        NextPageError {
            id: failureLine
            anchors.centerIn: parent
            width: parent.width
            visible: root.showsFailure
            failure: root.failure
        }
        Button {
            id: button
            objectName: "loadMoreButton"
            anchors.centerIn: parent
            visible: !root.controller.showsLoadingIndicator && !root.showsFailure
            flat: true
            text: root.title
            icon.width: 0
            contentItem: Row {
                spacing: 6
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "arrow.down.circle"
                    size: 16
                    color: Theme.accent
                }
                PlainLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.title
                    color: Theme.accent
                }
            }
            onClicked: root.controller.loadMore()
        }
    }
}
