pragma ComponentBehavior: Bound
import QtQuick
import Tamro
import Tamro.ViewModels

// "Chapters": a paged shelf of chapter cards; a card jumps to its chapter.
Column {
    id: root

    required property WatchPageController controller

    objectName: "youtubeContent.chaptersSection"
    spacing: 10

    PlainLabel {
        text: qsTr("Chapters")
        font.pixelSize: Theme.titleSize
        font.bold: true
    }
    CarouselShelf {
        width: root.width
        height: Theme.watchChapterThumbHeight + 74
        accessibilityLabel: qsTr("Video chapters")
        pageFraction: 0.82
        contentInset: 0
        spacing: 10
        model: root.controller.chapters
        delegate: InteractiveRowStyle {
            id: card

            required property int index
            required property string title
            required property string timeText
            required property url thumbnailUrl
            required property bool isActive
            required property bool canSeek
            required property string accessibleLabel

            objectName: "chapterCard"
            y: 2
            cornerRadius: 8
            enabled: card.canSeek
            opacity: card.canSeek ? 1 : 0.5
            implicitWidth: chapterCard.implicitWidth
            implicitHeight: chapterCard.implicitHeight
            Accessible.role: Accessible.Button
            Accessible.name: card.accessibleLabel
            onClicked: root.controller.seekToChapterAt(card.index)

            ChapterCard {
                id: chapterCard
                title: card.title
                timeText: card.timeText
                thumbnailUrl: card.thumbnailUrl
                isActive: card.isActive
            }
        }
    }
}
