import QtQuick
import Tamro

// The accent "See all" link of a shelf header.
PlainLabel {
    id: root

    signal clicked()

    text: qsTr("See all")
    color: Theme.accent
    font.pixelSize: Theme.subheadlineSize

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
