import QtQuick
import QtQuick.Controls as C
import Tamro

// The app's dialog: a card in the surface colour with a hairline edge, its
// title in the headline's weight, over its window dimmed as every modal
// surface of the app dims it. Unframed it is its own window's whole content:
// square, in the window's colour. Files importing Tamro after
// QtQuick.Controls get this one for "Dialog".
C.Dialog {
    id: root

    property bool framed: true

    padding: 20

    background: Rectangle {
        color: root.framed ? Theme.surface : Theme.background
        radius: root.framed ? 14 : 0
        border.width: root.framed ? 1 : 0
        border.color: Theme.hairline
    }
    header: PlainLabel {
        visible: root.title !== ""
        text: root.title
        topPadding: 20
        leftPadding: 20
        rightPadding: 20
        font.pixelSize: Theme.headlineSize
        font.weight: Font.DemiBold
    }

    C.Overlay.modal: Rectangle { color: Theme.dim }
    C.Overlay.modeless: Rectangle { color: Theme.dim }
}
