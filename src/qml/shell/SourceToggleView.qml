pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// Two segments, music and video, in a capsule; the accent capsule slides to
// the selected one, whoever changed the setting.
Item {
    id: root

    property SourceToggleModel model: null

    objectName: "sidebar.sourceToggle"
    implicitHeight: 30
    Accessible.role: Accessible.Grouping

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Theme.quaternaryFill
    }

    Rectangle {
        id: capsule

        readonly property Item target: root.model?.source === "video" ? video : music
        x: capsule.target.x + 3
        y: 3
        width: capsule.target.width
        height: root.height - 6
        radius: height / 2
        color: Theme.accent

        Behavior on x { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
    }

    Row {
        anchors.fill: parent
        anchors.margins: 3
        spacing: 2

        Segment {
            id: music

            toggleModel: root.model
            width: (root.width - 8) / 2
            height: root.height - 6
            source: "music"
            symbol: "music.note"
            title: root.model?.musicTitle ?? ""
            help: qsTr("Switch to YouTube Music")
        }
        Segment {
            id: video

            toggleModel: root.model
            width: (root.width - 8) / 2
            height: root.height - 6
            source: "video"
            symbol: "play.rectangle.fill"
            title: root.model?.videoTitle ?? ""
            help: qsTr("Switch to YouTube")
        }
    }

    component Segment: AbstractButton {
        id: segment

        required property string source
        required property string symbol
        required property string title
        required property string help
        property SourceToggleModel toggleModel: null
        readonly property bool selected: segment.toggleModel?.source === segment.source

        objectName: "sidebar.sourceToggle." + segment.source
        hoverEnabled: true
        onClicked: segment.toggleModel?.select(segment.source)
        // Only the other mode's segment offers a switch: the chosen one,
        // under the pointer after its own click, says nothing stale.
        ToolTip.visible: segment.hovered && !segment.selected
        ToolTip.delay: Theme.toolTipDelay
        ToolTip.text: segment.help
        Accessible.role: Accessible.Button
        Accessible.name: segment.title
        Accessible.selected: segment.selected

        contentItem: Row {
            spacing: 5
            anchors.centerIn: parent

            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: segment.symbol
                size: 12
                color: segment.selected ? "white" : Theme.textSecondary
            }
            PlainLabel {
                anchors.verticalCenter: parent.verticalCenter
                text: segment.title
                font.pixelSize: Theme.captionSize
                font.weight: Font.DemiBold
                color: segment.selected ? "white" : Theme.textSecondary
            }
        }
        background: null
    }
}
