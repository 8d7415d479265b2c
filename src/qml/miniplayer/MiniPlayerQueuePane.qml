pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The read-only queue: one row per entry, built as it scrolls into view;
// the entry that owns what is playing is highlighted, suggested ones carry
// sparkles. Rows take no clicks.
Rectangle {
    id: root

    required property MiniPlayerModel model
    readonly property QtObject rows: root.model.queueRows

    objectName: "miniPlayer.queuePane"
    radius: 12
    color: Qt.rgba(1, 1, 1, 0.07)
    clip: true

    Column {
        objectName: "miniPlayer.queueEmpty"
        visible: root.rows.isEmpty
        anchors.centerIn: parent
        width: parent.width - 16
        height: Math.max(210, implicitHeight)
        spacing: 6
        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "list.bullet"
            size: 28
            color: Qt.rgba(1, 1, 1, 0.76)
        }
        PlainLabel {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("No Queue")
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Qt.rgba(1, 1, 1, 0.76)
        }
        PlainLabel {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: qsTr("Songs you play next will appear here.")
            font.pixelSize: 10
            color: Qt.rgba(1, 1, 1, 0.76)
        }
    }

    ListView {
        id: list
        objectName: "miniPlayer.queueList"
        visible: !root.rows.isEmpty
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8
        model: root.rows
        reuseItems: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        delegate: Rectangle {
            id: row
            required property string videoId
            required property string title
            required property string artists
            required property url thumbnailUrl
            required property bool isSuggested
            required property bool isOwner

            width: ListView.view.width
            height: 31
            radius: 10
            color: row.isOwner ? Qt.rgba(1, 1, 1, 0.12) : "transparent"
            objectName: "miniPlayer.queueRow"

            Row {
                anchors.verticalCenter: parent.verticalCenter
                x: 8
                width: parent.width - 16
                spacing: 7
                SongThumbnailView {
                    anchors.verticalCenter: parent.verticalCenter
                    videoId: row.videoId
                    thumbnailUrl: row.thumbnailUrl
                    size: 21
                    cornerRadius: 4
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 28
                    spacing: 2
                    Row {
                        width: parent.width
                        spacing: 4
                        PlainLabel {
                            width: Math.min(implicitWidth, parent.width - (sparkles.visible ? 12 : 0))
                            text: row.title
                            font.pixelSize: 9
                            font.weight: row.isOwner ? Font.DemiBold : Font.Normal
                            color: Qt.rgba(1, 1, 1, 0.88)
                        }
                        SymbolIcon {
                            id: sparkles
                            objectName: "miniPlayer.queueRow.sparkles"
                            visible: row.isSuggested
                            name: "sparkles"
                            size: 8
                            font.bold: true
                            color: Theme.accent
                            Accessible.ignored: false
                            Accessible.name: qsTr("Suggested")
                        }
                    }
                    PlainLabel {
                        width: parent.width
                        text: row.artists
                        font.pixelSize: 8
                        color: Qt.rgba(1, 1, 1, 0.58)
                    }
                }
            }
        }
    }
}
