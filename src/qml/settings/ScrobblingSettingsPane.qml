pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamro
import Tamro.ViewModels

// The "Scrobbling" tab: per service, the switch that sends plays to it and
// the account's connection with its one control.
ScrollView {
    id: root

    required property ScrobbleServiceRowModel services

    contentWidth: availableWidth

    ColumnLayout {
        width: root.availableWidth
        spacing: Theme.spacing * 2

        Repeater {
            model: root.services

            delegate: SettingsSection {
                id: row

                required property int index
                required property string serviceName
                required property bool scrobblingEnabled
                required property string toggleLabel
                required property string statusText
                required property int control
                required property bool connectEnabled

                objectName: "serviceRow"
                // The service's own name, not translated.
                title: row.serviceName

                SettingsToggleRow {
                    objectName: "enableToggle"
                    label: row.toggleLabel
                    checked: row.scrobblingEnabled
                    onToggled: checked => root.services.setEnabled(row.index, checked)
                }

                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    Layout.bottomMargin: 4

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2

                        PlainLabel {
                            text: qsTr("Account")
                            font.bold: true
                        }
                        PlainLabel {
                            objectName: "status"
                            text: row.statusText
                            color: Theme.textSecondary
                            font.pixelSize: Theme.captionSize
                            Layout.fillWidth: true
                        }
                    }

                    Button {
                        objectName: "connectButton"
                        visible: row.control === ScrobbleServiceRowModel.Connect
                        enabled: row.connectEnabled
                        text: qsTr("Connect")
                        onClicked: root.services.connectService(row.index)
                    }

                    RowLayout {
                        objectName: "waiting"
                        visible: row.control === ScrobbleServiceRowModel.Cancel
                        spacing: Theme.spacing

                        BusyIndicator {
                            running: parent.visible
                            implicitWidth: 24
                            implicitHeight: 24
                            // The style draws with `dark`, the window's own colour.
                            palette.dark: Theme.textPrimary
                        }
                        Button {
                            objectName: "cancelButton"
                            text: qsTr("Cancel")
                            onClicked: root.services.disconnectService(row.index)
                        }
                    }

                    Button {
                        objectName: "disconnectButton"
                        visible: row.control === ScrobbleServiceRowModel.Disconnect
                        text: qsTr("Disconnect")
                        onClicked: root.services.disconnectService(row.index)
                    }
                }
            }
        }

        // Shown when the application knows no scrobbling service.
        Rectangle {
            objectName: "emptyPlaceholder"
            visible: root.services.count === 0
            Layout.fillWidth: true
            implicitHeight: placeholder.implicitHeight + Theme.spacing * 6
            radius: Theme.radius
            color: Theme.surface

            ColumnLayout {
                id: placeholder

                anchors.centerIn: parent
                width: parent.width - Theme.spacing * 4
                spacing: Theme.spacing

                PlainLabel {
                    text: "♫"
                    color: Theme.textSecondary
                    font.pixelSize: 32
                    Layout.alignment: Qt.AlignHCenter
                }
                PlainLabel {
                    text: qsTr("No Scrobbling Services")
                    font.bold: true
                    Layout.alignment: Qt.AlignHCenter
                }
                PlainLabel {
                    text: qsTr("No scrobbling services are available to configure.")
                    color: Theme.textSecondary
                    font.pixelSize: Theme.captionSize
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    Layout.fillWidth: true
                }
            }
        }
    }
}
