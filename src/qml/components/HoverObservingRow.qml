import QtQuick

// A row that tells its content whether the pointer is over it: bind a
// LikeButtonModel's `isRowHovered` to `isHovered`. Sized by its content.
Item {
    id: root

    default property alias content: holder.data
    readonly property alias isHovered: hover.hovered

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
    }
    HoverHandler {
        id: hover
    }
}
