import QtQuick
import QtQuick.Controls
import Tamro

// One round hover button: the glass icon label, its id, its label as the
// accessible name and the tooltip.
AbstractButton {
    id: root

    property string systemName
    property string label
    property bool isActive: false
    property real size: 22
    property real fontSize: 14
    property string accessibilityValue

    implicitWidth: root.size
    implicitHeight: root.size
    padding: 0
    opacity: root.enabled ? 1 : 0.4
    text: root.label
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: root.label
    Accessible.description: root.accessibilityValue
    ToolTip.visible: root.hovered && root.label !== ""
    ToolTip.text: root.label
    ToolTip.delay: 600
    // A plain child rather than the content item, as the transport's.
    MiniPlayerGlassIconLabel {
        anchors.fill: parent
        systemName: root.systemName
        isActive: root.isActive
        size: root.size
        fontSize: root.fontSize
    }
}
