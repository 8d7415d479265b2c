pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tamro
import Tamro.ViewModels

// Undo and redo at the left; shuffle, save to playlist and clear share the
// rest of the row with equal gaps, clear at the right edge.
Item {
    id: root

    required property QueueFooterController footer

    implicitHeight: 44

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 0

        RowLayout {
            spacing: 8
            QueueFooterIconButton {
                objectName: "queueView.undoButton"
                systemImage: "arrow.uturn.backward"
                helpText: qsTr("Undo the last queue change.")
                accessibilityLabel: qsTr("Undo")
                isEnabled: root.footer?.canUndo ?? false
                onTriggered: root.footer?.undo()
            }
            QueueFooterIconButton {
                objectName: "queueView.redoButton"
                systemImage: "arrow.uturn.forward"
                helpText: qsTr("Redo the last undone queue change.")
                accessibilityLabel: qsTr("Redo")
                isEnabled: root.footer?.canRedo ?? false
                onTriggered: root.footer?.redo()
            }
        }
        Item { Layout.fillWidth: true; Layout.minimumWidth: 16 }
        QueueFooterIconButton {
            objectName: "queueView.shuffleButton"
            systemImage: "shuffle"
            helpText: qsTr("Shuffle the queue, keeping the current song first.")
            accessibilityLabel: qsTr("Shuffle")
            isEnabled: root.footer?.canShuffle ?? false
            onTriggered: root.footer?.shuffle()
        }
        Item { Layout.fillWidth: true }
        QueueFooterIconButton {
            objectName: AccessibilityID.queueViewSaveToPlaylistButton
            systemImage: "text.badge.plus"
            helpText: root.footer?.saveHelpText ?? ""
            accessibilityLabel: qsTr("Save to Playlist")
            isEnabled: root.footer?.canSaveQueueAsPlaylist ?? false
            onTriggered: root.footer?.presentSaveQueueAsPlaylistDialog()
        }
        Item { Layout.fillWidth: true }
        QueueFooterIconButton {
            objectName: "queueView.clearQueueButton"
            systemImage: "trash"
            helpText: qsTr("Clear the entire queue and stop playback.")
            accessibilityLabel: qsTr("Clear Queue")
            isEnabled: root.footer?.canClear ?? false
            tint: Theme.errorRed
            onTriggered: root.footer?.clear()
        }
    }
}
