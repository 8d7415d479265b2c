import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The same 28 x 28 icon opening a pull-down menu: the drawn icon below, a
// transparent button exactly over it that opens the menu.
Item {
    id: root

    property bool isSelected: false
    property string accessibilityID
    property string accessibilityLabel
    property bool dark: ThemeMode.dark
    property alias iconContent: iconSlot.data
    default property alias menuContent: menu.contentData

    readonly property alias menu: menu
    readonly property color backgroundColor: PlayerBarVisuals.iconBackground(hover.hovered, isSelected, enabled, dark)

    implicitWidth: 28
    implicitHeight: 28
    opacity: enabled ? 1 : 0.38

    HoverHandler { id: hover }

    Rectangle {
        objectName: "iconBackground"
        anchors.fill: parent
        radius: 8
        color: root.backgroundColor
        Accessible.ignored: true
        Behavior on color { ColorAnimation { duration: AppAnimation.quickDuration; easing: AppAnimation.quickCurve } }
        Item {
            id: iconSlot
            anchors.fill: parent
        }
    }

    AbstractButton {
        id: opener
        objectName: root.accessibilityID
        anchors.fill: parent
        text: root.accessibilityLabel
        Accessible.role: Accessible.ButtonMenu
        Accessible.name: root.accessibilityLabel
        background: null
        contentItem: null
        onClicked: menu.opened ? menu.close() : menu.popup(opener, 0, opener.height)
    }

    Menu {
        id: menu
        objectName: "iconMenu"
    }
}
