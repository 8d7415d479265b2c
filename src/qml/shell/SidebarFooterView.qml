import QtQuick
import Tamro
import Tamro.ViewModels

// The sidebar's foot: a faint divider, the profile row and the music/video
// switch.
Column {
    id: root

    property SidebarProfileModel profile: null
    property SourceToggleModel sourceToggle: null

    spacing: 0

    Rectangle {
        width: root.width
        height: 1
        color: Theme.separator
        opacity: 0.3
    }

    SidebarProfileView {
        width: root.width
        visible: root.profile !== null
        model: root.profile
    }

    Item {
        width: root.width
        height: toggle.implicitHeight + 8
        visible: root.sourceToggle !== null

        SourceToggleView {
            id: toggle

            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            model: root.sourceToggle
        }
    }
}
