import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The bar's 28 x 28 icon button: the caller's icon on a rounded square that
// darkens under the pointer (0.08) and when selected (0.06), shrinks a
// little while pressed, and dims to 0.38 when disabled.
AbstractButton {
    id: root

    property bool isSelected: false
    property string accessibilityID
    property string accessibilityLabel
    property string accessibilityValue
    property bool dark: ThemeMode.dark
    default property alias iconContent: iconSlot.data

    readonly property color backgroundColor: PlayerBarVisuals.iconBackground(hovered, isSelected, enabled, dark)

    implicitWidth: 28
    implicitHeight: 28
    padding: 0
    hoverEnabled: true
    objectName: accessibilityID
    text: accessibilityLabel
    opacity: enabled ? 1 : 0.38
    Accessible.name: accessibilityLabel
    Accessible.description: accessibilityValue

    background: Rectangle {
        objectName: "iconBackground"
        radius: 8
        color: root.backgroundColor
        Behavior on color { ColorAnimation { duration: AppAnimation.quickDuration; easing: AppAnimation.quickCurve } }
    }
    contentItem: Item {
        id: iconSlot
        scale: root.pressed ? 0.92 : 1
        opacity: root.pressed ? 0.72 : 1
        Behavior on scale { NumberAnimation { duration: AppAnimation.quickDuration; easing: AppAnimation.quickCurve } }
        Behavior on opacity { NumberAnimation { duration: AppAnimation.quickDuration; easing: AppAnimation.quickCurve } }
    }
}
