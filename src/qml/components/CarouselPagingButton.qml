pragma ComponentBehavior: Bound
import QtQuick
import Tamro
import QtQuick.Controls
import Tamro.ViewModels

// One round paging button over a shelf's edge. Emphasised (hovered shelf or
// a focused button) it is opaque with a stronger shadow; at rest 72 %.
Button {
    id: root

    property bool pointsLeft: false
    property bool emphasised: false
    property string shelfLabel

    width: Theme.pagingButtonSize
    height: Theme.pagingButtonSize
    padding: 0
    focusPolicy: Qt.TabFocus
    opacity: emphasised ? 1 : 0.72
    scale: activeFocus ? 1.04 : 1

    Accessible.name: root.pointsLeft ? qsTr("Scroll %1 left").arg(root.shelfLabel)
                                     : qsTr("Scroll %1 right").arg(root.shelfLabel)
    Accessible.description: qsTr("Scrolls this shelf by one page")

    Behavior on opacity { NumberAnimation { duration: AppAnimation.quickDuration; easing: AppAnimation.quickCurve } }
    Behavior on scale { NumberAnimation { duration: AppAnimation.quickDuration; easing: AppAnimation.quickCurve } }

    contentItem: SymbolIcon {
        name: root.pointsLeft ? "chevron.left" : "chevron.right"
        size: 16
        font.weight: Font.DemiBold
    }
    background: Item {
        // The shadow: stronger when emphasised.
        Rectangle {
            anchors.fill: parent
            anchors.topMargin: root.emphasised ? 4 : 3
            anchors.bottomMargin: -anchors.topMargin
            radius: width / 2
            color: Qt.rgba(0, 0, 0, root.emphasised ? 0.18 : 0.10)
        }
        CompatGlass {
            anchors.fill: parent
            radius: width / 2
            interactive: true
        }
    }
}
