import QtQuick
import Tamro
import Tamro.ViewModels

// One search result: artwork, title with the explicit mark, the kind and
// subtitle, the like control's slot for songs and videos, and the play cue
// for what plays. A click is the view model's (play, or push the page).
// Not a bound-components file: the list makes its rows outside this file's
// context.
InteractiveRowStyle {
    id: row

    required property int index
    required property string itemId
    required property string title
    required property string subtitle
    required property string typeLabel
    required property url thumbnail
    required property string placeholderSymbol
    required property bool isRound
    required property bool isExplicit
    required property bool isSong
    required property bool isPlayable

    // The page's: the view model, and the registry the slots draw from.
    property QtObject viewModel: null
    property QtObject registry: null
    // The like control's model, made for this row (QML owns it); null for
    // rows other than songs and videos.
    readonly property QtObject likeModel: row.isSong && row.viewModel ? row.viewModel.likeButton(row.index) : null
    Binding {
        target: row.likeModel
        property: "isRowHovered"
        value: row.hovered
        when: row.likeModel !== null
    }
    Binding {
        target: row.likeModel
        property: "allowsActions"
        value: row.viewModel ? row.viewModel.allowsActions : false
        when: row.likeModel !== null
    }

    objectName: "searchView.result." + row.index
    implicitHeight: 64
    cornerRadius: 6
    Accessible.role: Accessible.Button
    Accessible.name: row.subtitle.length > 0 ? row.title + ", " + row.typeLabel + ", " + row.subtitle
                                             : row.title + ", " + row.typeLabel
    onClicked: row.viewModel.activate(row.index)

    Row {
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 12

        RoundedArtwork {
            id: artwork
            objectName: "resultArtwork"
            width: 48
            height: 48
            anchors.verticalCenter: parent.verticalCenter
            url: row.thumbnail
            radius: row.isRound ? 24 : 6
            placeholderSymbol: row.placeholderSymbol
            placeholderSymbolSize: 20
        }

        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 48 - 12 - trailing.width - 12
            spacing: 2

            Row {
                width: parent.width
                spacing: 6
                PlainLabel {
                    objectName: "resultTitle"
                    width: Math.min(implicitWidth, parent.width - (badge.visible ? badge.width + 6 : 0))
                    text: row.title
                    font.pixelSize: 14
                    maximumLineCount: 1
                }
                ExplicitBadge {
                    id: badge
                    objectName: "resultExplicitBadge"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.isExplicit
                }
            }
            Row {
                width: parent.width
                spacing: 4
                PlainLabel {
                    objectName: "resultType"
                    text: row.typeLabel
                    font.pixelSize: 11
                    color: Theme.textSecondary
                }
                PlainLabel {
                    visible: row.subtitle.length > 0
                    text: "\u2022"
                    font.pixelSize: 11
                    color: Theme.textTertiary
                }
                PlainLabel {
                    objectName: "resultSubtitle"
                    visible: row.subtitle.length > 0
                    width: Math.max(0, parent.width - x)
                    text: row.subtitle
                    font.pixelSize: 11
                    color: Theme.textSecondary
                    maximumLineCount: 1
                }
            }
        }

        Row {
            id: trailing
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            // The like control, when one is registered.
            PageSlot {
                id: likeSlot
                objectName: "resultLikeSlot"
                anchors.verticalCenter: parent.verticalCenter
                width: page ? page.implicitWidth : 0
                height: page ? page.implicitHeight : 0
                registry: row.registry
                kind: row.likeModel && row.registry ? PageKind.LikeButton : PageKind.None
                viewModel: row.likeModel
            }
            SymbolIcon {
                objectName: "resultPlayIcon"
                anchors.verticalCenter: parent.verticalCenter
                visible: row.isPlayable
                name: "play.circle"
                size: 22
                color: Theme.textSecondary
            }
        }
    }

    // A secondary click opens the item's menu, when one is registered.
    SecondaryTapHandler {
        onTapped: {
            const menu = row.viewModel.itemMenu(row.index);
            menuSlot.show(menu, null);
        }
    }
    ItemMenuSlot {
        id: menuSlot
        objectName: "resultMenuSlot"
        anchors.fill: parent
        registry: row.registry
    }

    Rectangle {
        anchors.left: parent.left
        anchors.leftMargin: 72
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.separator
    }
}
