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
    // A floating surface (the player bar, a panel, a toast) keeps the presses
    // and wheel turns over its shape: a click on a bare part of it, or on a
    // disabled control in it, never reaches what lies beneath.
    property bool takesInput: false

    MouseArea {
        objectName: "glassInput"
        anchors.fill: parent
        enabled: root.takesInput
        acceptedButtons: Qt.AllButtons
        onWheel: wheel => wheel.accepted = true
        // Only inside the rounded shape: its corners stay open.
        containmentMask: QtObject {
            function contains(point: point): bool {
                if (point.x < 0 || point.y < 0 || point.x > root.width || point.y > root.height)
                    return false;
                const r = Math.min(root.radius, root.width / 2, root.height / 2);
                const dx = Math.max(r - point.x, point.x - (root.width - r), 0);
                const dy = Math.max(r - point.y, point.y - (root.height - r), 0);
                return dx * dx + dy * dy <= r * r;
            }
        }
    }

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
