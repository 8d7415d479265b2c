import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// One account of the switcher: photo, name, handle, kind badge and, when
// selected, a checkmark on a tinted background. Decides nothing: a click
// only emits `selectRequested`.
AbstractButton {
    id: root

    required property string name
    property string handle
    // "Brand" or "Personal", shown as written.
    required property string kind
    property url thumbnail
    property bool isSelected: false

    signal selectRequested()

    readonly property bool isHovering: root.hovered
    readonly property int hoverDuration: DesktopPreferences.reduceMotion ? 0 : Theme.hoverDuration

    hoverEnabled: true
    padding: 0
    leftPadding: 12
    rightPadding: 12
    topPadding: 10
    bottomPadding: 10
    opacity: root.enabled ? 1 : 0.5
    onClicked: root.selectRequested()

    // One element for assistive technology; the label is not translated.
    Accessible.role: Accessible.Button
    Accessible.name: root.name + (root.handle !== "" ? ", " + root.handle : "") + ", " + root.kind + " account"
                     + (root.isSelected ? ", currently selected" : "")
    Accessible.description: qsTr("Double-tap to switch to this account")
    Accessible.selectable: true
    Accessible.selected: root.isSelected

    background: Rectangle {
        objectName: "rowBackground"
        radius: Theme.accountRowRadius
        color: root.isSelected
               ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, root.isHovering ? 0.12 : 0.08)
               : Qt.rgba(Theme.textPrimary.r, Theme.textPrimary.g, Theme.textPrimary.b, root.isHovering ? 0.05 : 0)
        border.width: root.isSelected ? Theme.hairlineWidth : 0
        border.color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.18)
        antialiasing: true
        Behavior on color { ColorAnimation { duration: root.hoverDuration; easing.type: Easing.InOutQuad } }
    }

    contentItem: Item {
        implicitWidth: line.implicitWidth
        implicitHeight: line.implicitHeight

        Row {
            id: line
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            spacing: 12

            // The photo over a disc with the person symbol, which shows
            // alone without a photo (nothing is loaded) and until it arrives.
            RoundedArtwork {
                id: avatar
                objectName: "avatar"
                width: Theme.avatarSize
                height: Theme.avatarSize
                anchors.verticalCenter: parent.verticalCenter
                url: root.thumbnail
                radius: width / 2
                placeholderSymbol: "person.fill"
                placeholderSymbolSize: 18
                placeholderSymbolColor: Theme.textTertiary
            }

            Column {
                id: texts
                anchors.verticalCenter: parent.verticalCenter
                width: line.width - avatar.width - badge.width - (check.visible ? check.width + line.spacing : 0)
                       - 2 * line.spacing
                spacing: 2

                PlainLabel {
                    objectName: "accountName"
                    width: parent.width
                    text: root.name
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.bodySize
                    font.weight: root.isSelected ? Font.DemiBold : Font.Normal
                    color: Theme.textPrimary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                PlainLabel {
                    objectName: "accountHandle"
                    width: parent.width
                    visible: root.handle !== ""
                    text: root.handle
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.captionSize
                    color: Theme.textSecondary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }

            PlainLabel {
                id: badge
                objectName: "kindBadge"
                anchors.verticalCenter: parent.verticalCenter
                text: root.kind
                textFormat: Text.PlainText
                font.pixelSize: Theme.caption2Size
                font.weight: Font.Medium
                color: Theme.textTertiary
            }

            SymbolIcon {
                id: check
                objectName: "checkmark"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.isSelected
                name: "checkmark"
                size: 12
                font.weight: Font.DemiBold
                color: Theme.accent
                Accessible.name: qsTr("Selected")
            }
        }
    }
}
