pragma ComponentBehavior: Bound
import QtQuick
import Tamro
import Tamro.ViewModels

// Fades its target in once, when it is created: ease-in over `duration` s
// after `delay` s, or at once under reduce motion. Nothing on disappearance.
Item {
    id: root

    required property Item target
    property real duration: 0.3
    property real delay: 0

    Component.onCompleted: {
        if (DesktopPreferences.reduceMotion) {
            root.target.opacity = 1;
            return;
        }
        root.target.opacity = 0;
        fade.start();
    }

    SequentialAnimation {
        id: fade
        PauseAnimation { duration: root.delay * 1000 }
        NumberAnimation {
            target: root.target
            property: "opacity"
            to: 1
            duration: root.duration * 1000
            easing: AppAnimation.easeInCurve
        }
    }
}
