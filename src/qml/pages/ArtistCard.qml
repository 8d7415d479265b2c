import QtQuick
import Tamro

// One card of the artist pages: artwork, a title of at most two lines and
// an optional third line; the live badge over an episode's artwork. A right
// click or the menu key asks for the item's menu.
Item {
    id: root

    // {title, subtitle, imageUrl, isLive}
    property var item: ({})
    property real artworkWidth: 140
    property real artworkHeight: 140
    property bool round: false
    property string symbol: "music.note.list"
    property int titleSize: 12

    signal clicked()
    // `fromKeyboard`: the menu key, so the menu goes under the card.
    signal menuRequested(bool fromKeyboard)

    activeFocusOnTab: true
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Menu) {
            event.accepted = true;
            root.menuRequested(true);
        }
    }
    width: root.artworkWidth
    height: column.height

    Column {
        id: column
        width: root.artworkWidth
        spacing: 8

        RoundedArtwork {
            width: root.artworkWidth
            height: root.artworkHeight
            url: root.item.imageUrl ?? ""
            radius: root.round ? root.artworkWidth / 2 : 8
            placeholderSymbol: root.symbol

            LiveBadge {
                x: 8
                y: 8
                visible: root.item.isLive === true
            }
        }
        PlainLabel {
            objectName: "artistDetail.cardTitle"
            width: root.artworkWidth
            text: root.item.title ?? ""
            font.pixelSize: root.titleSize
            font.weight: Font.Medium
            wrapMode: Text.Wrap
            maximumLineCount: 2
            horizontalAlignment: root.round ? Text.AlignHCenter : Text.AlignLeft
        }
        PlainLabel {
            width: root.artworkWidth
            visible: text !== ""
            text: root.item.subtitle ?? ""
            color: Theme.textSecondary
            font.pixelSize: Theme.captionSize
            wrapMode: Text.Wrap
            maximumLineCount: root.round ? 2 : 3
            horizontalAlignment: root.round ? Text.AlignHCenter : Text.AlignLeft
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
    SecondaryTapHandler {
        onTapped: root.menuRequested(false)
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: -3
        visible: root.activeFocus
        color: "transparent"
        border.color: Theme.accent
        border.width: 2
        radius: 8
    }
}
