pragma ComponentBehavior: Bound
import QtQuick
import Tamro

// Groups glass surfaces. In the legacy look it adds nothing: the content is
// laid out as it is, spacing unused.
Item {
    id: root

    property real spacing: 0
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
    }
}
