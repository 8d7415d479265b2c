import QtQuick
import Tamro
import Tamro.ViewModels

// A bar control's symbol with its two effects: a new name cross-fades in
// over 0.15 s ("replace"), bounce() plays one scale pulse. Both are instant
// under reduce motion.
Item {
    id: root

    property string name
    property real size: 16
    property color color: Theme.textPrimary
    property bool reduceMotion: DesktopPreferences.reduceMotion

    property string _frontName
    property string _backName
    property bool _ready: false

    implicitWidth: size
    implicitHeight: size

    function bounce() {
        if (!reduceMotion)
            pulse.restart()
    }

    Component.onCompleted: {
        _frontName = name
        _ready = true
    }
    onNameChanged: {
        if (!_ready || name === _frontName)
            return
        _backName = _frontName
        _frontName = name
        if (reduceMotion)
            return
        fade.restart()
    }

    SymbolIcon {
        id: back
        objectName: "symbolBack"
        anchors.centerIn: parent
        name: root._backName
        size: root.size
        color: root.color
        opacity: 0
    }
    SymbolIcon {
        id: front
        objectName: "symbolFront"
        anchors.centerIn: parent
        name: root._frontName
        size: root.size
        color: root.color
    }

    ParallelAnimation {
        id: fade
        NumberAnimation { target: front; property: "opacity"; from: 0; to: 1; duration: 150; easing.type: Easing.InOutQuad }
        NumberAnimation { target: back; property: "opacity"; from: 1; to: 0; duration: 150; easing.type: Easing.InOutQuad }
    }

    SequentialAnimation {
        id: pulse
        NumberAnimation { target: root; property: "scale"; to: 1.2; duration: 120; easing.type: Easing.OutQuad }
        NumberAnimation { target: root; property: "scale"; to: 1; duration: 200; easing.type: Easing.InOutQuad }
    }
}
