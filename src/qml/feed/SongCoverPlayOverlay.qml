import QtQuick
import Tamro

// The round play glyph over a hovered song's artwork. It takes no input: a
// click on it reaches the card underneath.
Item {
    id: root

    property real size: 48

    width: root.size
    height: root.size
    enabled: false
    Accessible.ignored: true

    CompatGlass {
        anchors.fill: parent
        radius: width / 2
    }
    SymbolIcon {
        anchors.centerIn: parent
        anchors.horizontalCenterOffset: 2
        name: "play.fill"
        size: 20
    }
}
