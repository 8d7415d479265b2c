pragma ComponentBehavior: Bound
import QtQuick
import Tamro

// A glass surface behind content, in the legacy look on every system: the
// ultra-thin material with a hairline edge, and a tint at 0.55 over it when
// one is given. `interactive` has no effect in this look. Put it behind the
// content (z below) and size it to the shape.
Item {
    id: root

    property bool interactive: false
    property color tint: "transparent"
    property bool hasTint: false
    // The shape's corner radius; a circle or capsule passes half its height.
    property real radius: 0
    // Still read so pages can pass it down; only the legacy look exists here.
    property bool usesLegacyMacOS15UI: true

    Rectangle {
        objectName: "material"
        anchors.fill: parent
        radius: root.radius
        color: Theme.material
        border.width: Theme.hairlineWidth
        border.color: Theme.hairline
        antialiasing: true
    }
    Rectangle {
        objectName: "tint"
        anchors.fill: parent
        radius: root.radius
        visible: root.hasTint
        color: root.tint
        opacity: Theme.glassTintOpacity
        antialiasing: true
    }
}
