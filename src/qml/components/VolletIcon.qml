pragma ComponentBehavior: Bound
import QtQuick
import Tamro

// The app's emblem from seven plain shapes scaled from `size`: a body with a
// label window, two reels with hubs and a slot. The body and hubs take
// `color`; the cut-outs take the background at partial opacity.
Item {
    id: root

    property real size: 60
    property color color: Theme.textPrimary
    property color backgroundColor: Theme.background

    implicitWidth: size
    implicitHeight: 0.65 * size

    component Shape: Rectangle {
        required property real w
        required property real h
        required property real dx
        required property real dy
        width: w * root.size
        height: h * root.size
        x: (root.width - width) / 2 + dx * root.size
        y: (root.height - height) / 2 + dy * root.size
        antialiasing: true
    }
    function cutOut(alpha: real): color {
        return Qt.rgba(root.backgroundColor.r, root.backgroundColor.g, root.backgroundColor.b, alpha);
    }

    Shape { objectName: "body"; w: 1; h: 0.65; dx: 0; dy: 0; radius: 0.12 * root.size; color: root.color }
    Shape { objectName: "window"; w: 0.85; h: 0.35; dx: 0; dy: -0.05; radius: 0.06 * root.size; color: root.cutOut(0.3) }
    Shape { objectName: "leftReel"; w: 0.22; h: 0.22; dx: -0.22; dy: -0.05; radius: width / 2; color: root.cutOut(0.5) }
    Shape { objectName: "leftHub"; w: 0.1; h: 0.1; dx: -0.22; dy: -0.05; radius: width / 2; color: root.color }
    Shape { objectName: "rightReel"; w: 0.22; h: 0.22; dx: 0.22; dy: -0.05; radius: width / 2; color: root.cutOut(0.5) }
    Shape { objectName: "rightHub"; w: 0.1; h: 0.1; dx: 0.22; dy: -0.05; radius: width / 2; color: root.color }
    Shape { objectName: "slot"; w: 0.5; h: 0.1; dx: 0; dy: 0.2; radius: 0.03 * root.size; color: root.cutOut(0.2) }
}
