import QtQuick
import Tamro
import Tamro.ViewModels

// One Library card, 160 × 222: artwork (a circle for artists) with the
// kind's symbol until it loads, a two-line title and the kind's subtitle.
// Every kind is the same card; the item's roles carry the differences.
// Not a bound-components file: the grid makes its cards outside this
// file's context.
InteractiveCardStyle {
    id: card

    required property int index
    required property string itemId
    required property string title
    required property string subtitle
    required property bool hasSubtitle
    required property int subtitleLines
    required property url artworkUrl
    required property string placeholderSymbol
    required property bool isRound
    required property bool hasMenu

    signal menuRequested(int row)

    objectName: "libraryView.card." + card.itemId
    width: 160
    height: 222
    Accessible.role: Accessible.Button
    Accessible.name: card.hasSubtitle ? card.title + ", " + card.subtitle : card.title

    Column {
        width: 160
        spacing: 8

        RoundedArtwork {
            width: 160
            height: 160
            url: card.artworkUrl
            radius: card.isRound ? 80 : 8
            placeholderSymbol: card.placeholderSymbol
            placeholderSymbolSize: 34
        }
        PlainLabel {
            objectName: "libraryView.cardTitle"
            width: 160
            horizontalAlignment: card.isRound ? Text.AlignHCenter : Text.AlignLeft
            text: card.title
            font.pixelSize: 13
            font.weight: Font.Medium
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        PlainLabel {
            objectName: "libraryView.cardSubtitle"
            width: 160
            visible: card.hasSubtitle
            horizontalAlignment: card.isRound ? Text.AlignHCenter : Text.AlignLeft
            text: card.subtitle
            color: Theme.textSecondary
            font.pixelSize: 11
            wrapMode: Text.Wrap
            maximumLineCount: card.subtitleLines > 0 ? card.subtitleLines : 100
            elide: Text.ElideRight
        }
    }

    // A secondary click asks for the kind's menu; the uploads card has none.
    SecondaryTapHandler {
        enabled: card.hasMenu
        onTapped: card.menuRequested(card.index)
    }
}
