pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamro

// A labelled choice among fixed options; the help text shows as its tooltip.
RowLayout {
    id: root

    required property string label
    property string help
    required property list<string> options
    property int currentIndex
    signal activated(int index)

    Layout.fillWidth: true

    PlainLabel {
        text: root.label
        Layout.fillWidth: true
    }

    ComboBox {
        id: control

        model: root.options
        currentIndex: root.currentIndex
        onActivated: index => root.activated(index)
        Layout.preferredWidth: Theme.pickerWidth
        Accessible.name: root.label
        ToolTip.visible: root.help.length > 0 && control.hovered
        ToolTip.text: root.help
    }
}
