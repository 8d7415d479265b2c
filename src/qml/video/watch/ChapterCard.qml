pragma ComponentBehavior: Bound
import QtQuick
import Tamro
import Tamro.ViewModels

// One chapter: its thumbnail, title and start time, tinted while playing.
Item {
    id: root

    required property string title
    required property string timeText
    required property url thumbnailUrl
    required property bool isActive

    implicitWidth: Theme.watchChapterCardWidth
    implicitHeight: column.implicitHeight + 16

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: root.isActive ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.14)
                             : Qt.rgba(Theme.textSecondary.r, Theme.textSecondary.g, Theme.textSecondary.b, 0.08)
    }
    Column {
        id: column
        x: 8
        y: 8
        width: parent.width - 16
        spacing: 7

        RoundedArtwork {
            width: Theme.watchChapterThumbWidth
            height: Theme.watchChapterThumbHeight
            url: root.thumbnailUrl
            targetSize: Qt.size(192, 108)
            radius: 8
            placeholderSymbol: "text.append"
            placeholderSymbolSize: 16
        }
        Column {
            width: parent.width
            spacing: 3
            PlainLabel {
                width: parent.width
                text: root.title
                font.pixelSize: Theme.headlineSize
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                maximumLineCount: 2
            }
            PlainLabel {
                objectName: "chapterTime"
                text: root.timeText
                color: root.isActive ? Theme.accent : Theme.textSecondary
                font.pixelSize: Theme.captionSize
            }
        }
    }
}
