import QtQuick
import QtQuick.Controls as C
import Tamro

// A menu row whose check mark is the app's: the symbol alone, unboxed, in
// the accent (in the highlighted text's colour on a highlighted row). Files
// importing Tamro after QtQuick.Controls get this one for "MenuItem"; the
// app's menus make their action rows of it.
C.MenuItem {
    id: root

    indicator: Item {
        x: root.mirrored ? root.width - width - root.rightPadding : root.leftPadding
        y: root.topPadding + (root.availableHeight - height) / 2
        implicitWidth: 14
        implicitHeight: 14
        visible: root.checkable

        SymbolIcon {
            objectName: "menuItem.checkmark"
            anchors.centerIn: parent
            visible: root.checked
            name: "checkmark"
            size: 14
            font.weight: Font.DemiBold
            color: root.highlighted || root.down ? root.palette.highlightedText : Theme.accent
        }
    }
}
