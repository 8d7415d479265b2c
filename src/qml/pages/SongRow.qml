import QtQuick
import QtQuick.Layouts
import Tamro

// A song row of the artist pages: artwork, title with its explicit mark,
// artists, album, the like control and duration in aligned columns. A click
// plays; a right click or the menu key asks for the song's menu.
HoverObservingRow {
    id: root

    // {title, artists, album, duration, videoId, thumbnailUrl, isExplicit}
    property var song: ({})
    property real artworkSize: 40
    property real verticalPadding: 8
    property real albumWidth: 150
    property string titleObjectName: "songTitle"
    // The row's LikeButtonModel; null: no like control.
    property var likeModel: null

    signal clicked()
    // `fromKeyboard`: the menu key, so the menu goes under the row.
    signal menuRequested(bool fromKeyboard)

    activeFocusOnTab: true
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Menu) {
            event.accepted = true;
            root.menuRequested(true);
        }
    }
    implicitHeight: row.implicitHeight + 2 * root.verticalPadding

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        anchors.topMargin: root.verticalPadding
        anchors.bottomMargin: root.verticalPadding
        spacing: 12

        SongThumbnailView {
            videoId: root.song.videoId ?? ""
            thumbnailUrl: root.song.thumbnailUrl ?? ""
            size: root.artworkSize
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            PlainLabel {
                objectName: root.titleObjectName
                Layout.fillWidth: true
                text: root.song.title ?? ""
                font.pixelSize: 14
            }
            ExplicitBadge {
                visible: root.song.isExplicit === true
            }
        }
        PlainLabel {
            Layout.preferredWidth: 150
            text: root.song.artists ?? ""
            color: Theme.textSecondary
            font.pixelSize: 14
        }
        PlainLabel {
            Layout.preferredWidth: root.albumWidth
            text: root.song.album ?? ""
            color: Theme.textSecondary
            font.pixelSize: 14
        }
        Loader {
            Layout.preferredWidth: 22
            Layout.preferredHeight: 22
            active: root.likeModel !== null
            sourceComponent: LikeButton {
                objectName: "songRow.like"
                viewModel: root.likeModel
            }
        }
        PlainLabel {
            Layout.preferredWidth: 50
            horizontalAlignment: Text.AlignRight
            text: root.song.duration ?? ""
            color: Theme.textSecondary
            font.pixelSize: 12
        }
    }

    // Under the row's content, so the like control takes its own clicks.
    MouseArea {
        anchors.fill: parent
        z: -1
        onClicked: root.clicked()
    }
    Binding {
        target: root.likeModel
        property: "isRowHovered"
        value: root.isHovered
        when: root.likeModel !== null
    }
    SecondaryTapHandler {
        onTapped: root.menuRequested(false)
    }
    Rectangle {
        anchors.fill: parent
        visible: root.activeFocus
        color: "transparent"
        border.color: Theme.accent
        border.width: 2
        radius: 6
    }
}
