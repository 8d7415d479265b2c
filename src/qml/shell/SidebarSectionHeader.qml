import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// A header of the sidebar's groups. The Playlists header carries the Create
// Playlist button, shown under the pointer, or a spinner while a creation
// runs.
Item {
    id: header

    required property string section
    property SidebarViewModel viewModel: null
    readonly property bool isPlaylists: header.section === (header.viewModel?.playlistsTitle ?? "")

    objectName: "sidebar.section." + header.section
    height: header.section === "" ? 0 : 30
    visible: header.section !== ""

    HoverHandler { id: hover }

    PlainLabel {
        anchors.left: parent.left
        anchors.leftMargin: 18
        anchors.verticalCenter: parent.verticalCenter
        text: header.section
        color: Theme.textSecondary
        font.pixelSize: Theme.captionSize
        font.weight: Font.DemiBold
    }

    AbstractButton {
        id: plus

        objectName: "sidebar.createPlaylist"
        visible: header.isPlaylists && !(header.viewModel?.isCreatingPlaylist ?? false)
        enabled: header.viewModel?.canCreatePlaylist ?? false
        anchors.right: parent.right
        anchors.rightMargin: 18
        anchors.verticalCenter: parent.verticalCenter
        width: 20
        height: 20
        // Keeps its place while hidden; shows under the pointer.
        opacity: hover.hovered ? 1 : 0
        onClicked: header.viewModel?.createPlaylist()
        ToolTip.visible: plus.hovered
        ToolTip.delay: Theme.toolTipDelay
        ToolTip.text: qsTr("Create Playlist")
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Create Playlist")

        Behavior on opacity { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }

        contentItem: SymbolIcon {
            name: "plus"
            size: 14
            color: Theme.textSecondary
        }
    }

    FixedProgressView {
        objectName: "sidebar.creatingPlaylist"
        visible: header.isPlaylists && (header.viewModel?.isCreatingPlaylist ?? false)
        controlSize: WidgetMetrics.Small
        anchors.right: parent.right
        anchors.rightMargin: 18
        anchors.verticalCenter: parent.verticalCenter
    }
}
