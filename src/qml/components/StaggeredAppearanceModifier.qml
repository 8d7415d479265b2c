pragma ComponentBehavior: Bound
import QtQuick
import Tamro
import Tamro.ViewModels

// Lets an item of a list or grid rise into place, delayed by its index, the
// first time its key is seen in the process; after that, or under reduce
// motion, it is shown at once. Put it inside the item it moves.
Item {
    id: root

    required property Item target
    required property int index
    property string itemId
    property int duration: AppAnimation.smoothDuration
    property var easingCurve: AppAnimation.smoothCurve

    Translate {
        id: shift
        y: 0
    }

    Component.onCompleted: {
        const delay = AppAnimation.staggerDelay(root.index, root.itemId);
        if (delay < 0)
            return;
        root.target.transform = [shift];
        root.target.opacity = 0;
        shift.y = 20;
        pause.duration = delay * 1000;
        entrance.start();
    }

    SequentialAnimation {
        id: entrance
        PauseAnimation { id: pause }
        ParallelAnimation {
            NumberAnimation { target: root.target; property: "opacity"; to: 1; duration: root.duration; easing: root.easingCurve }
            NumberAnimation { target: shift; property: "y"; to: 0; duration: root.duration; easing: root.easingCurve }
        }
    }
}
