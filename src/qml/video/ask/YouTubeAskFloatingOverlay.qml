import QtQuick
import Tamro
import Tamro.ViewModels

// Laid over the watch page's content. While the conversation is available and
// expanded it shows the panel at the top centre, turns a click anywhere else
// into closing, and closes on Escape in its window. Otherwise it is empty and
// takes no clicks.
Item {
    id: root

    required property YouTubeAskViewModel viewModel
    property real playerOffsetMilliseconds: 0

    readonly property bool shown: root.viewModel.isAvailable && root.viewModel.isExpanded
    readonly property Item panel: panelInstance.object as Item
    // The panel is kept while it leaves; set here only, never bound to
    // `shown`, so closing cannot drop it before its transition starts.
    property bool panelWanted: false

    function syncPanel(): void {
        if (root.shown) {
            const leaving = leave.running;
            leave.stop();
            root.panelWanted = true;
            if (leaving)
                appear.restart();
        } else if (root.panel !== null && root.panelWanted) {
            appear.stop();
            leave.restart();
        } else {
            root.panelWanted = false;
        }
    }

    visible: root.shown || root.panelWanted
    onShownChanged: root.syncPanel()
    Component.onCompleted: root.syncPanel()

    // Transparent; clicks that miss the panel land here.
    MouseArea {
        objectName: "youtubeContent.askOverlay"
        anchors.fill: parent
        enabled: root.shown
        onClicked: root.viewModel.setExpanded(false)
    }

    Item {
        id: column
        anchors.fill: parent
        anchors.topMargin: 72
    }

    LazyInstance {
        id: panelInstance
        source: Qt.resolvedUrl("YouTubeAskPanel.qml")
        active: root.panelWanted
        // Made in its place: an item made on no item warns it is not in the scene.
        parentItem: column
        properties: ({
            viewModel: root.viewModel,
            maximumHeight: Math.max(0, root.height - 72 - 16),
            playerOffsetMilliseconds: root.playerOffsetMilliseconds
        })
        onObjectChanged: {
            const item = panelInstance.object as Item;
            if (item === null)
                return;
            item.parent = column;
            item.anchors.horizontalCenter = column.horizontalCenter;
            item.maximumHeight = Qt.binding(() => Math.max(0, root.height - 72 - 16));
            item.playerOffsetMilliseconds = Qt.binding(() => root.playerOffsetMilliseconds);
            appear.restart();
        }
    }

    ParallelAnimation {
        id: appear
        NumberAnimation {
            target: root.panel
            property: "scale"
            from: 0.95
            to: 1
            duration: Theme.overlayDuration
            easing.type: Easing.InOutQuad
        }
        NumberAnimation {
            target: root.panel
            property: "opacity"
            from: 0
            to: 1
            duration: Theme.overlayDuration
            easing.type: Easing.InOutQuad
        }
    }

    ParallelAnimation {
        id: leave
        NumberAnimation {
            target: root.panel
            property: "scale"
            to: 0.95
            duration: Theme.overlayDuration
            easing.type: Easing.InOutQuad
        }
        NumberAnimation {
            target: root.panel
            property: "opacity"
            to: 0
            duration: Theme.overlayDuration
            easing.type: Easing.InOutQuad
        }
        onFinished: {
            if (!root.shown)
                root.panelWanted = false;
        }
    }

    AskEscapeMonitor {
        window: root.Window.window
        active: root.shown
        onDismissRequested: root.viewModel.setExpanded(false)
    }
}
