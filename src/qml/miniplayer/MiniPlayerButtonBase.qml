import QtQuick

// A button without a Control under it, for the buttons the mini player's
// first frame shows: a Control looks up locale, hover and style through the
// whole item tree when it is made. Clicked by a left press released inside,
// by Space while it has focus (a press takes focus, as a button's does), or
// by assistive technology's press action; its text is its accessible name.
Item {
    id: root

    property string text
    readonly property bool pressed: tap.pressed || root.spaceDown
    property bool spaceDown: false

    signal clicked()

    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.text
    Accessible.focusable: true
    Accessible.onPressAction: {
        if (root.enabled)
            root.clicked();
    }
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Space && !event.isAutoRepeat) {
            root.spaceDown = true;
            event.accepted = true;
        }
    }
    Keys.onReleased: event => {
        if (event.key === Qt.Key_Space && !event.isAutoRepeat && root.spaceDown) {
            root.spaceDown = false;
            event.accepted = true;
            root.clicked();
        }
    }
    onActiveFocusChanged: {
        if (!root.activeFocus)
            root.spaceDown = false;
    }

    TapHandler {
        id: tap
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onPressedChanged: {
            if (tap.pressed)
                root.forceActiveFocus(Qt.MouseFocusReason);
        }
        onTapped: root.clicked()
    }
}
