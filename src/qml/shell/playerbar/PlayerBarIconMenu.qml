import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The same 28 x 28 icon opening a menu: the drawn icon below, a transparent
// button exactly over it that opens the menu beneath it, or above it where
// the window has no room below (a bar at its bottom).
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
    // The window's height above and below the icon when the menu opened.
    property real roomAbove: 0
    property real roomBelow: 0
    // Below the icon where the menu fits there; otherwise above it (a bar at
    // the window's bottom, as the volume's panel opens), or where the room
    // is larger. The popup's margins keep it inside the window either way.
    readonly property bool opensUpward: menu.height > roomBelow && (menu.height <= roomAbove || roomAbove > roomBelow)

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
        onClicked: {
            if (menu.opened) {
                menu.close()
                return
            }
            const top = opener.mapToItem(null, 0, 0).y
            root.roomAbove = top
            root.roomBelow = (opener.Window.height || 0) - top - opener.height
            menu.open()
        }
    }

    Menu {
        id: menu
        objectName: "iconMenu"
        parent: opener
        x: 0
        y: root.opensUpward ? -height : opener.height
    }
}
