pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tamro

// A segmented control over {rawValue, displayName} options; the selected
// segment is filled with the accent. Its label is for assistive tools only.
Item {
    id: root

    property var options: []
    property string selected
    property string label

    signal picked(string rawValue)

    implicitHeight: 28
    implicitWidth: segments.implicitWidth + 6
    Accessible.role: Accessible.PageTabList
    Accessible.name: root.label

    Rectangle {
        anchors.fill: parent
        radius: 7
        color: Theme.quaternaryFill
    }

    Row {
        id: segments
        anchors.centerIn: parent
        spacing: 2

        Repeater {
            model: root.options

            AbstractButton {
                id: segment

                required property var modelData
                readonly property bool isSelected: segment.modelData.rawValue === root.selected

                objectName: "segment." + segment.modelData.rawValue
                height: root.height - 6
                width: Math.max(64, segmentLabel.implicitWidth + 20)
                hoverEnabled: true
                Accessible.role: Accessible.PageTab
                Accessible.name: segment.modelData.displayName
                Accessible.selected: segment.isSelected
                onClicked: root.picked(segment.modelData.rawValue)

                background: Rectangle {
                    radius: 5
                    color: segment.isSelected ? Theme.accent : segment.hovered ? Theme.quaternaryFill : "transparent"
                }
                contentItem: PlainLabel {
                    id: segmentLabel
                    text: segment.modelData.displayName
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: Theme.calloutSize
                    font.weight: segment.isSelected ? Font.DemiBold : Font.Normal
                    color: segment.isSelected ? "white" : Theme.textPrimary
                }
            }
        }
    }
}
