pragma ComponentBehavior: Bound
import QtQuick
import Tamro
import Tamro.ViewModels

// One symbol by name, drawn from the bundled icon font. An unknown name
// draws nothing. Symbol effects are the caller's opacity and scale.
Text {
    id: root

    property string name
    property real size: 16

    readonly property bool hasGlyph: text.length > 0

    text: IconMap.glyph(root.name)
    font.family: IconMap.fontFamily
    font.pixelSize: root.size
    color: Theme.textPrimary
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
