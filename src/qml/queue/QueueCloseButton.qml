import QtQuick
import QtQuick.Controls
import Tamro

// The queue's own close, in a header's row: where no player bar's queue
// button is at hand, the panel hides itself with this.
Item {
    id: root

    signal clicked()

    objectName: "queueView.closeButton"
    width: 20
    height: 20
    Accessible.role: Accessible.Button
    Accessible.name: qsTr("Close Queue")

    SymbolIcon {
        anchors.centerIn: parent
        name: "xmark"
        size: 11
        font.weight: Font.DemiBold
        color: Theme.textSecondary
    }
    HoverHandler { id: hover }
    PrimaryTapHandler { onTapped: root.clicked() }
    ToolTip.visible: hover.hovered
    ToolTip.delay: Theme.toolTipDelay
    ToolTip.text: qsTr("Close Queue")
}
