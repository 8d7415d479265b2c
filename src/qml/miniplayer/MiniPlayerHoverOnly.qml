import QtQuick
import Tamro
import Tamro.ViewModels

// Content shown only while the pointer is over the mini player: it fades
// and shrinks slightly when the pointer leaves.
Item {
    id: root

    required property MiniPlayerModel model

    opacity: root.model.isHovering ? 1 : 0
    scale: root.model.isHovering ? 1 : 0.97
    enabled: root.model.isHovering
    Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
    Behavior on scale { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
}
