pragma ComponentBehavior: Bound
import QtQuick
import Tamro

// A round paging arrow at one physical side of a shelf. Only its circle
// takes the pointer (a corner click reaches the card beneath); a press
// dragged out of the circle and released there does not page. Tab reaches
// it only with full keyboard access, and a click never focuses it.
Item {
    id: root

    property bool pointsLeft: false
    property string shelfLabel
    // Hidden content on this side.
    property bool shown: false
    // The pointer is over the shelf, or an arrow of it has focus.
    property bool prominent: false
    property bool fullKeyboardAccess: Qt.styleHints.tabFocusBehavior === Qt.TabFocusAllControls

    signal pressed()

    width: 38
    height: 38
    visible: opacity > 0
    opacity: !root.shown ? 0 : (root.prominent || root.activeFocus) ? 1 : 0.72
    scale: !root.shown ? 0.9 : root.activeFocus ? 1.04 : 1
    activeFocusOnTab: root.fullKeyboardAccess && root.shown

    Accessible.role: Accessible.Button
    Accessible.name: root.pointsLeft ? qsTr("Scroll %1 left").arg(root.shelfLabel)
                                     : qsTr("Scroll %1 right").arg(root.shelfLabel)
    Accessible.description: qsTr("Scrolls this shelf by one page")
    Accessible.onPressAction: if (root.shown) root.pressed()

    Behavior on opacity { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
    Behavior on scale { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }

    function inCircle(x: real, y: real): bool {
        const dx = x - root.width / 2;
        const dy = y - root.height / 2;
        return dx * dx + dy * dy <= (root.width / 2) * (root.width / 2);
    }

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            root.pressed();
            event.accepted = true;
        }
    }

    // The shadow, stronger when prominent.
    Rectangle {
        anchors.fill: parent
        anchors.topMargin: root.prominent ? 4 : 3
        anchors.bottomMargin: -anchors.topMargin
        radius: width / 2
        color: Qt.rgba(0, 0, 0, root.prominent ? 0.18 : 0.10)
    }
    CompatGlass {
        anchors.fill: parent
        radius: width / 2
        interactive: true
        opacity: mouse.pressed && mouse.inside ? 0.75 : 1
    }
    SymbolIcon {
        anchors.centerIn: parent
        name: root.pointsLeft ? "chevron.left" : "chevron.right"
        size: 16
        font.weight: Font.DemiBold
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: -2
        radius: width / 2
        color: "transparent"
        border.color: Theme.accent
        border.width: 2
        visible: root.activeFocus
    }
    MouseArea {
        id: mouse

        property bool inside: false

        objectName: "arrowMouse"
        anchors.fill: parent
        // Only the circle: a corner click falls through to the card beneath.
        containmentMask: QtObject {
            function contains(point: point): bool {
                return root.shown && root.inCircle(point.x, point.y);
            }
        }
        onPressed: mouse => inside = root.inCircle(mouse.x, mouse.y)
        onPositionChanged: mouse => inside = root.inCircle(mouse.x, mouse.y)
        onReleased: mouse => {
            if (root.inCircle(mouse.x, mouse.y))
                root.pressed();
            inside = false;
        }
    }
}
