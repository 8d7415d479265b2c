pragma ComponentBehavior: Bound
import QtQuick
import Tamro
import Tamro.ViewModels

// "Related": placeholders while the page loads, the failure's message, or
// the related videos, each opening its own watch page.
Column {
    id: root

    required property WatchPageController controller

    objectName: "youtubeContent.relatedColumn"
    spacing: 10

    PlainLabel {
        text: qsTr("Related")
        font.pixelSize: Theme.titleSize
        font.bold: true
    }
    Repeater {
        model: root.controller.relatedState === 0 ? 5 : 0
        delegate: Row {
            spacing: 12
            SkeletonView {
                width: Theme.watchRelatedThumbWidth
                height: Theme.watchRelatedThumbHeight
                cornerRadius: 8
                animationDuration: 1.5
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                SkeletonView { width: 160; height: 12; cornerRadius: 4; animationDuration: 1.5 }
                SkeletonView { width: 100; height: 10; cornerRadius: 4; animationDuration: 1.5 }
            }
        }
    }
    PlainLabel {
        width: root.width
        visible: root.controller.relatedState === 1
        text: root.controller.relatedErrorMessage
        color: Theme.textSecondary
        font.pixelSize: Theme.calloutSize
        wrapMode: Text.Wrap
    }
    Repeater {
        model: root.controller.relatedState === 2 ? root.controller.related : null
        delegate: InteractiveRowStyle {
            id: row

            required property int index
            required property string title
            required property string channelName
            required property string viewCountText
            required property var card

            objectName: "relatedRow"
            width: root.width
            implicitHeight: content.implicitHeight
            cornerRadius: 8
            onClicked: root.controller.openRelated(row.index)

            RelatedVideoRow {
                id: content
                width: parent.width
                title: row.title
                channelName: row.channelName
                viewCountText: row.viewCountText
                card: row.card
            }
        }
    }
}
