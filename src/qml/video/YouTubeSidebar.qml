pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The video mode's sidebar: Search, Home and (signed in) Subscriptions,
// then "Discover" and (signed in) "Collection", each row named
// "youtubeSidebar." + its item; the profile row and the music/video switch
// at its foot. A pick goes to the model, which keeps the selection.
Item {
    id: root

    required property QtObject viewModel
    readonly property YouTubeSidebarModel model: root.viewModel as YouTubeSidebarModel
    // The shared foot's models (the music sidebar's).
    property SidebarProfileModel profile: null
    property SourceToggleModel sourceToggle: null

    objectName: "youtubeSidebar"
    implicitWidth: 220

    ListView {
        id: list

        objectName: "youtubeSidebar.list"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: footer.top
        topMargin: 6
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.model?.rows ?? []
        ScrollBar.vertical: ScrollBar {}

        // A group's first row carries the group's heading above it.
        delegate: Column {
            id: entry

            required property var modelData
            required property int index
            readonly property bool startsGroup: entry.index === 0
                                                || root.model.rows[entry.index - 1].group !== entry.modelData.group

            width: ListView.view.width

            Item {
                objectName: "youtubeSidebar.section." + entry.modelData.group
                width: parent.width
                height: 30
                visible: entry.startsGroup && entry.modelData.groupTitle !== ""

                PlainLabel {
                    anchors.left: parent.left
                    anchors.leftMargin: 18
                    anchors.verticalCenter: parent.verticalCenter
                    text: entry.modelData.groupTitle
                    color: Theme.textSecondary
                    font.pixelSize: Theme.captionSize
                    font.weight: Font.DemiBold
                }
            }

            TamroSidebarRow {
                objectName: entry.modelData.identifier
                width: parent.width
                title: entry.modelData.title
                systemImage: entry.modelData.symbol
                isSelected: (root.model?.selection ?? "") === entry.modelData.item
                onClicked: root.model.select(entry.modelData.item)
            }
        }
    }

    SidebarFooterView {
        id: footer

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        profile: root.profile
        sourceToggle: root.sourceToggle
    }
}
