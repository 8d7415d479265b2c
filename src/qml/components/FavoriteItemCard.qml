import QtQuick
import Tamro
import Tamro.ViewModels

// One favorite on the Home shelf: 160 × 160 artwork (or the title's
// gradient with the kind's symbol), a play badge on songs under the
// pointer, a two-line title and a one-line subtitle. Not a bound-components
// file: the shelf makes its cards outside this file's context.
InteractiveCardStyle {
    id: card

    required property int index
    required property string title
    required property string subtitle
    required property string kind
    required property url thumbnailUrl
    readonly property bool hasSubtitle: card.subtitle !== ""
    // The gradient's two colours, from the shelf model.
    property color gradientStart: "gray"
    property color gradientEnd: "black"

    readonly property string symbol: ({ song: "music.note", album: "square.stack", playlist: "music.note.list",
                                        artist: "person.fill", podcastShow: "mic.fill" })[card.kind] ?? "music.note"
    readonly property string kindWord: ({ song: qsTr("Song"), album: qsTr("Album"), playlist: qsTr("Playlist"),
                                          artist: qsTr("Artist"), podcastShow: qsTr("Podcast") })[card.kind] ?? ""

    objectName: "favoritesShelf.card." + card.index
    width: 160
    height: column.height
    showShadow: true
    hoverScale: 1.02
    pressScale: 0.98
    Accessible.role: Accessible.Button
    Accessible.name: card.title + ", " + card.kindWord + ", " + (card.hasSubtitle ? card.subtitle : "")
    Accessible.description: qsTr("Drag to reorder")

    Column {
        id: column
        width: 160
        spacing: 8

        Item {
            width: 160
            height: 160
            Rectangle {
                objectName: "favoritesShelf.placeholder"
                anchors.fill: parent
                radius: 8
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: card.gradientStart }
                    GradientStop { position: 1; color: card.gradientEnd }
                }
                SymbolIcon {
                    anchors.centerIn: parent
                    name: card.symbol
                    size: 36
                    color: Qt.rgba(1, 1, 1, 0.8)
                }
            }
            RoundedArtwork {
                anchors.fill: parent
                visible: card.thumbnailUrl.toString() !== ""
                url: card.thumbnailUrl
                radius: 8
                placeholderSymbol: card.symbol
            }
            Rectangle {
                objectName: "favoritesShelf.playBadge"
                anchors.centerIn: parent
                width: 48
                height: 48
                radius: 24
                color: Theme.material
                visible: card.kind === "song"
                opacity: card.isHovering ? 1 : 0
                scale: card.isHovering ? 1 : 0.6
                Behavior on opacity { NumberAnimation { duration: AppAnimation.quickDuration } }
                Behavior on scale { NumberAnimation { duration: AppAnimation.quickDuration } }
                SymbolIcon {
                    anchors.centerIn: parent
                    anchors.horizontalCenterOffset: 2
                    name: "play.fill"
                    size: 22
                }
            }
        }
        PlainLabel {
            objectName: "favoritesShelf.cardTitle"
            width: 160
            text: card.title
            font.pixelSize: 13
            font.weight: Font.Medium
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        PlainLabel {
            width: 160
            visible: card.hasSubtitle
            text: card.subtitle
            color: Theme.textSecondary
            font.pixelSize: 11
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }
}
