pragma ComponentBehavior: Bound
import QtQuick
import Tamro
import Tamro.ViewModels

// A list row with a rounded highlight under the pointer or while pressed,
// drawn at 80 % while pressed. A caller that knows the hover state passes
// `hoveredOverride` (true or false) and no pointer tracking happens.
Item {
    id: root

    property real cornerRadius: 6
    property color hoverColor: Qt.rgba(Theme.textPrimary.r, Theme.textPrimary.g, Theme.textPrimary.b, 0.06)
    property var hoveredOverride: undefined
    default property alias content: holder.data
    readonly property bool hovered: root.hoveredOverride !== undefined ? root.hoveredOverride : hover.hovered
    readonly property bool pressed: tap.pressed

    signal clicked()

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    opacity: root.pressed ? 0.8 : 1
    Behavior on opacity { NumberAnimation { duration: AppAnimation.quickDuration; easing: AppAnimation.quickCurve } }

    Rectangle {
        objectName: "rowHighlight"
        anchors.fill: parent
        radius: root.cornerRadius
        color: root.hovered || root.pressed ? root.hoverColor : "transparent"
        Behavior on color { ColorAnimation { duration: AppAnimation.quickDuration; easing: AppAnimation.quickCurve } }
    }
    Item {
        id: holder
        anchors.fill: parent
    }
    HoverHandler {
        id: hover
        enabled: root.hoveredOverride === undefined
    }
    TapHandler {
        id: tap
        onTapped: root.clicked()
    }
}
