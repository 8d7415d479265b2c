import QtQuick
import QtQuick.Layouts
import Tamro
import Tamro.ViewModels

// One row of a playlist page: number or the now-playing mark, the
// thumbnail (not on an album), title with the explicit mark, the artist
// line with its links, the like control and the duration. The whole row
// plays it; the links and the like control take their own clicks. Right
// click or the menu key opens the row's menu.
// Not a bound-components file: the list makes its rows outside this file's
// context.
InteractiveRowStyle {
    id: row

    required property int index
    required property string title
    required property int number
    required property string subtitle
    required property var artistLinks
    required property bool hasLinks
    required property string duration
    required property url thumbnail
    required property bool isPlayable
    required property bool isExplicit
    required property bool isCurrent
    required property string accessibleName
    required property string videoId

    // The page's: its view model and the registry the slots draw from.
    property QtObject viewModel: null
    property QtObject registry: null

    objectName: "playlistTrackRow." + row.index
    implicitHeight: Math.max(content.implicitHeight + 16, 40)
    cornerRadius: 6
    enabled: true
    hoveredOverride: row.isPlayable ? undefined : false
    opacity: row.isPlayable ? 1.0 : 0.5
    activeFocusOnTab: row.isPlayable
    Accessible.role: Accessible.Button
    Accessible.name: row.accessibleName
    Accessible.description: qsTr("Play")
    Accessible.onPressAction: row.play()
    onClicked: row.play()

    Keys.onMenuPressed: row.openMenu()
    Keys.onReturnPressed: row.play()

    function play() {
        if (row.isPlayable)
            row.viewModel.playRow(row.index);
    }

    function openMenu() {
        const menu = row.viewModel.rowMenu(row.index);
        menuSlot.show(menu, null);
    }

    RowLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        spacing: 12

        Item {
            Layout.preferredWidth: 28
            Layout.preferredHeight: 20

            NowPlayingIndicator {
                objectName: "nowPlaying"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: row.isCurrent
                isPlaying: row.viewModel ? row.viewModel.isPlaying : false
                size: 14
            }
            PlainLabel {
                objectName: "trackNumber"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: !row.isCurrent
                text: row.number
                color: Theme.textSecondary
                font.pixelSize: 14
            }
        }

        RoundedArtwork {
            objectName: "trackThumbnail"
            visible: row.viewModel ? !row.viewModel.isAlbum : true
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            url: row.thumbnail
            radius: 4
            placeholderSymbol: ""
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            RowLayout {
                Layout.fillWidth: true
                spacing: 6

                PlainLabel {
                    objectName: "trackTitle"
                    Layout.fillWidth: true
                    text: row.title
                    color: row.isCurrent ? Theme.nowPlayingRed : Theme.textPrimary
                    font.pixelSize: 14
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
                ExplicitBadge {
                    visible: row.isExplicit
                }
            }

            // Links where the artists are channels; plain text otherwise.
            Row {
                objectName: "trackArtistLinks"
                Layout.fillWidth: true
                visible: row.hasLinks
                clip: true

                Repeater {
                    model: row.artistLinks

                    delegate: Row {
                        id: entry

                        required property int index
                        required property var modelData

                        HoverUnderlineNavigationLink {
                            visible: entry.modelData.isLink
                            text: entry.modelData.name
                            font.pixelSize: 12
                            onOpenRequested: row.viewModel.openRowArtist(row.index, entry.index)
                        }
                        PlainLabel {
                            visible: !entry.modelData.isLink
                            topPadding: 2
                            text: entry.modelData.name
                            color: Theme.textSecondary
                            font.pixelSize: 12
                        }
                        PlainLabel {
                            visible: entry.index < row.artistLinks.length - 1
                            topPadding: 2
                            text: ", "
                            color: Theme.textSecondary
                            font.pixelSize: 12
                        }
                    }
                }
            }
            PlainLabel {
                objectName: "trackSubtitle"
                Layout.fillWidth: true
                visible: !row.hasLinks && row.subtitle !== ""
                text: row.subtitle
                color: Theme.textSecondary
                font.pixelSize: 12
                maximumLineCount: 1
                elide: Text.ElideRight
            }
        }

        // The like control, when one is registered: takes its own clicks
        // only while likes are allowed and the song plays.
        PageSlot {
            id: likeSlot
            objectName: "trackLikeSlot"
            readonly property QtObject model: row.viewModel && row.registry ? row.viewModel.likeButton(row.index) : null
            Layout.preferredWidth: page ? page.implicitWidth : 0
            Layout.preferredHeight: page ? page.implicitHeight : 0
            registry: row.registry
            kind: likeSlot.model ? PageKind.LikeButton : PageKind.None
            viewModel: likeSlot.model
            enabled: row.isPlayable && row.viewModel && row.viewModel.allowsLikeActions
        }
        Binding {
            target: likeSlot.model
            property: "isRowHovered"
            value: row.hovered
            when: likeSlot.model !== null
        }
        Binding {
            target: likeSlot.model
            property: "allowsActions"
            value: row.viewModel ? row.viewModel.allowsLikeActions : false
            when: likeSlot.model !== null
        }

        PlainLabel {
            objectName: "trackDuration"
            Layout.preferredWidth: 45
            horizontalAlignment: Text.AlignRight
            text: row.duration
            color: Theme.textSecondary
            font.pixelSize: 12
        }
    }

    SecondaryTapHandler {
        onTapped: row.openMenu()
    }
    ItemMenuSlot {
        id: menuSlot
        objectName: "trackMenuSlot"
        anchors.fill: parent
        registry: row.registry
    }
}
