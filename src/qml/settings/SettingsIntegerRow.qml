pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamro

// A label, a small number field and an optional unit. The field commits when
// editing ends and then shows the stored value, which the store may clamp.
RowLayout {
    id: root

    required property string label
    property string unit
    property string help
    required property string valueText
    signal committed(string text)

    Layout.fillWidth: true

    PlainLabel {
        text: root.label
        Layout.fillWidth: true
    }

    TextField {
        id: field

        objectName: "field"
        text: root.valueText
        horizontalAlignment: TextInput.AlignRight
        Layout.preferredWidth: Theme.numberFieldWidth
        Accessible.name: root.label
        ToolTip.visible: root.help.length > 0 && field.hovered
        ToolTip.text: root.help
        onEditingFinished: {
            root.committed(field.text);
            field.text = Qt.binding(() => root.valueText);
        }
    }

    PlainLabel {
        visible: root.unit.length > 0
        text: root.unit
        color: Theme.textSecondary
    }
}
