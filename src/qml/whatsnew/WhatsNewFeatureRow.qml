import QtQuick
import QtQuick.Layouts
import Tamro

// One highlight of the What's New sheet: a symbol badge, a title and a line
// of description on a rounded card.
Rectangle {
    id: root

    required property string icon
    required property string title
    required property string subtitle

    implicitHeight: Math.max(badge.height, texts.implicitHeight) + 36
    radius: 22
    color: Qt.rgba(Theme.surface.r, Theme.surface.g, Theme.surface.b, Theme.whatsNewRowFill)
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, Theme.whatsNewRowBorder)

    RowLayout {
        anchors.fill: parent
        anchors.margins: 18
        spacing: 18

        Rectangle {
            id: badge
            Layout.alignment: Qt.AlignTop
            implicitWidth: 52
            implicitHeight: 52
            radius: 16
            color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, Theme.whatsNewBadgeAccent)

            SymbolIcon {
                anchors.centerIn: parent
                name: root.icon
                size: 18
                font.weight: Font.DemiBold
                color: Theme.accent
            }
        }

        ColumnLayout {
            id: texts
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 6

            PlainLabel {
                objectName: "featureTitle"
                Layout.fillWidth: true
                text: root.title
                font.pixelSize: Theme.headlineSize
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                elide: Text.ElideNone
            }
            PlainLabel {
                Layout.fillWidth: true
                text: root.subtitle
                color: Theme.textSecondary
                font.pixelSize: Theme.subheadlineSize
                lineHeight: 1.25
                wrapMode: Text.Wrap
                elide: Text.ElideNone
            }
        }
    }
}
