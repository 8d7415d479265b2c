// Not bound: Qt 6.4 will not let the Loader below make a bound inline
// component.
import QtQuick
import Qt5Compat.GraphicalEffects
import Tamro

// A glass surface behind content, in the legacy look on every system: the
// ultra-thin material with a hairline edge, and a tint at 0.55 over it when
// one is given. `interactive` has no effect in this look. Put it behind the
// content (z below) and size it to the shape.
//
// The material blurs the layer an ancestor names as lying behind its
// surfaces (`glassBackdrop`, on an item or on the window). Never one that
// holds this surface: a copy of itself would feed back. Without such a layer,
// or on the software scene graph, which runs no shaders, the opaque base
// shows alone.
Item {
    id: root

    property bool interactive: false
    property color tint: "transparent"
    property bool hasTint: false
    // The shape's corner radius; a circle or capsule passes half its height.
    property real radius: 0
    // Still read so pages can pass it down; only the legacy look exists here.
    property bool usesLegacyMacOS15UI: true
    // A floating surface (the player bar, a panel, a toast) keeps the presses,
    // wheel turns and hover over its shape: a click on a bare part of it, or
    // on a disabled control in it, never reaches what lies beneath, and the
    // pointer there lights nothing beneath (a hovered item ends the hover's
    // way to the items below it; its ancestors still see it).
    property bool takesInput: false

    // The nearest named layer this surface is not part of.
    readonly property Item backdrop: {
        for (let p = root.parent; p; p = p.parent) {
            const layer = p.glassBackdrop;
            if (layer && !root.isWithin(layer))
                return layer;
        }
        const windowLayer = root.Window.window?.glassBackdrop;
        return windowLayer && !root.isWithin(windowLayer) ? windowLayer : null;
    }
    readonly property bool blurs: root.backdrop !== null && root.width > 0 && root.height > 0
                                  && root.GraphicsInfo.api !== GraphicsInfo.Software
                                  && root.GraphicsInfo.api !== GraphicsInfo.Unknown

    function isWithin(item: Item): bool {
        for (let p = root; p; p = p.parent) {
            if (p === item)
                return true;
        }
        return false;
    }

    MouseArea {
        objectName: "glassInput"
        anchors.fill: parent
        enabled: root.takesInput
        hoverEnabled: root.takesInput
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
        antialiasing: true
    }

    Loader {
        objectName: "materialBlur"
        anchors.fill: parent
        active: root.blurs
        sourceComponent: Item {
            id: blur

            readonly property Item behind: root.backdrop
            readonly property int scaleDown: Theme.materialBlurScale
            // Where the surface lies in the layer. Reading every ancestor's
            // place makes the binding follow a panel that slides or scales.
            readonly property rect area: {
                for (let p = root; p; p = p.parent)
                    void [p.x, p.y, p.scale, p.rotation, p.width, p.height];
                for (let p = blur.behind; p; p = p.parent)
                    void [p.x, p.y, p.scale, p.rotation];
                return root.mapToItem(blur.behind, 0, 0, root.width, root.height);
            }

            // Borrowed from the window while shown: a surface that comes
            // and goes (a panel, a card's hover) never deletes one.
            GlassCapture {
                id: capture
                sourceItem: blur.behind
                sourceRect: blur.area
                textureSize: Qt.size(Math.max(1, Math.ceil(root.width / blur.scaleDown)),
                                     Math.max(1, Math.ceil(root.height / blur.scaleDown)))
            }
            // A blur of its own for each capture lent: a surface shown
            // again kept the empty frame its blur's inner layers drew while
            // it had no source (Qt 6.4 never redrew the first of them).
            Loader {
                id: blurred
                width: capture.textureSize.width
                height: capture.textureSize.height
                visible: false
                active: capture.texture !== null
                sourceComponent: FastBlur {
                    source: capture.texture
                    radius: Theme.materialBlurRadius
                }
            }
            Rectangle {
                id: shape
                anchors.fill: parent
                radius: root.radius
                visible: false
                antialiasing: true
            }
            OpacityMask {
                anchors.fill: parent
                source: blurred
                maskSource: shape
            }
        }
    }

    Rectangle {
        objectName: "materialVeil"
        anchors.fill: parent
        radius: root.radius
        color: Theme.materialVeil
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
