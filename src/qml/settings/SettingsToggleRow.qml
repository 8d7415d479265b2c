pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamro

// A labelled switch; the help text shows as its tooltip.
RowLayout {
    id: root

    required property string label
    property string help
    property bool checked
    signal toggled(bool checked)

    Layout.fillWidth: true

    // Disabled, the label dims; the switch draws its own disabled look.
    PlainLabel {
        text: root.label
        opacity: root.enabled ? 1 : 0.4
        Layout.fillWidth: true
    }

    ToggleSwitch {
        id: control

        checked: root.checked
        onToggled: root.toggled(control.checked)
        Accessible.name: root.label
        ToolTip.visible: root.help.length > 0 && control.hovered
        ToolTip.text: root.help
    }
}
