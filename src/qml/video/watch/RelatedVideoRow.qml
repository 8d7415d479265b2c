pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tamro
import Tamro.ViewModels

// One related video: its thumbnail beside its title, channel and views.
RowLayout {
    id: root

    required property string title
    required property string channelName
    required property string viewCountText
    required property var card

    spacing: 10
    Accessible.role: Accessible.Button
    Accessible.name: [root.title, root.channelName, root.viewCountText].filter(t => t !== "").join(", ")

    VideoThumbnailView {
        Layout.alignment: Qt.AlignTop
        Layout.preferredWidth: Theme.watchRelatedThumbWidth
        Layout.preferredHeight: Theme.watchRelatedThumbWidth * 9 / 16
        card: root.card
        targetSize: Qt.size(320, 180)
    }
    ColumnLayout {
        Layout.alignment: Qt.AlignTop
        Layout.fillWidth: true
        spacing: 3
        PlainLabel {
            Layout.fillWidth: true
            text: root.title
            font.pixelSize: Theme.calloutSize
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            maximumLineCount: 2
        }
        PlainLabel {
            Layout.fillWidth: true
            visible: text !== ""
            text: root.channelName
            color: Theme.textSecondary
            font.pixelSize: Theme.captionSize
        }
        PlainLabel {
            Layout.fillWidth: true
            visible: text !== ""
            text: root.viewCountText
            color: Theme.textTertiary
            font.pixelSize: Theme.captionSize
        }
    }
}
