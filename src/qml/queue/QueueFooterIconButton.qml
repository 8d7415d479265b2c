pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tamro

// One footer button: a 20-point symbol, drawn at 0.45 while disabled; the
// action runs only while enabled (checked again at the click).
Item {
    id: root

    property string systemImage
    property string helpText
    property string accessibilityLabel
    property bool isEnabled: true
    property color tint: Theme.textSecondary
    signal triggered()

    implicitWidth: 20
    implicitHeight: 20
    opacity: root.isEnabled ? 1 : 0.45
    Accessible.role: Accessible.Button
    Accessible.name: root.accessibilityLabel
    Accessible.onPressAction: if (root.isEnabled) root.triggered()

    SymbolIcon {
        anchors.centerIn: parent
        name: root.systemImage
        size: 12
        font.weight: Font.Medium
        color: root.tint
    }
    HoverHandler { id: hover }
    PrimaryTapHandler {
        enabled: root.isEnabled
        onTapped: if (root.isEnabled) root.triggered()
    }
    ToolTip.visible: hover.hovered && root.helpText.length > 0
    ToolTip.delay: Theme.toolTipDelay
    ToolTip.text: root.helpText
}
