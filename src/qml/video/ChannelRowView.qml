pragma ComponentBehavior: Bound
import QtQuick
import Tamro

// A list row for a channel: the round avatar, then the name, the handle
// and subscriber count, and up to two lines of its description.
Item {
    id: root

    // What VideoPresentation makes of the channel.
    required property var channel

    implicitWidth: 480
    implicitHeight: Math.max(avatar.height, texts.implicitHeight)
    Accessible.role: Accessible.StaticText
    Accessible.name: root.channel.accessibilityText

    RoundedArtwork {
        id: avatar
        anchors.verticalCenter: parent.verticalCenter
        width: 48
        height: 48
        radius: 24
        url: root.channel.thumbnailURL
        targetSize: Qt.size(48, 48)
        placeholderSymbol: "person.fill"
        placeholderSymbolSize: 22
        placeholderSymbolColor: Theme.textTertiary
    }

    Column {
        id: texts
        anchors.left: avatar.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3

        PlainLabel {
            objectName: "channelRow.name"
            width: parent.width
            text: root.channel.name
            font.pixelSize: Theme.bodySize
            font.weight: Font.DemiBold
            maximumLineCount: 1
            Accessible.ignored: true
        }
        PlainLabel {
            objectName: "channelRow.detail"
            width: parent.width
            visible: root.channel.hasDetail
            text: root.channel.detailText
            font.pixelSize: Theme.captionSize
            color: Theme.textSecondary
            Accessible.ignored: true
        }
        PlainLabel {
            objectName: "channelRow.description"
            width: parent.width
            visible: root.channel.hasDescription
            text: root.channel.descriptionSnippet
            font.pixelSize: Theme.captionSize
            color: Theme.textTertiary
            wrapMode: Text.Wrap
            maximumLineCount: 2
            Accessible.ignored: true
        }
    }
}
