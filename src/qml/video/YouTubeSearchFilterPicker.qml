pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tamro

// The search page's segmented control: one segment per filter name, the
// selected one filled.
Item {
    id: root

    property var names: []
    property int selectedIndex: 0
    signal selected(int index)

    implicitHeight: 26
    Accessible.role: Accessible.PageTabList
    //: The hidden label of the video search's filter picker
    Accessible.name: qsTr("Filter")

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: Theme.quaternaryFill
    }

    Row {
        anchors.fill: parent
        anchors.margins: 2
        spacing: 2

        Repeater {
            model: root.names

            delegate: AbstractButton {
                id: segment

                required property int index
                required property string modelData
                readonly property bool isSelected: segment.index === root.selectedIndex

                objectName: "searchFilter.segment." + segment.index
                width: (root.width - 4 - 2 * (root.names.length - 1)) / Math.max(1, root.names.length)
                height: root.height - 4
                checkable: true
                checked: segment.isSelected
                Accessible.role: Accessible.PageTab
                Accessible.name: segment.modelData
                onClicked: root.selected(segment.index)

                background: Rectangle {
                    radius: 5
                    color: segment.isSelected ? Theme.surface : "transparent"
                    border.width: segment.isSelected ? Theme.hairlineWidth : 0
                    border.color: Theme.hairline
                }
                contentItem: PlainLabel {
                    text: segment.modelData
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: Theme.calloutSize
                    font.weight: segment.isSelected ? Font.DemiBold : Font.Normal
                }
            }
        }
    }
}
