pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The content of a section that needs a signed-in user: a symbol, the
// caller's title and message, and "Sign In" or "Exit Guest Mode". Without a
// model (sign-in unavailable) it shows no button.
Item {
    id: root

    required property QtObject viewModel
    property string title
    property string message
    readonly property SignInRequiredModel model: root.viewModel as SignInRequiredModel

    objectName: "signInRequired"

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 80, 420)
        spacing: 16

        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "person.crop.circle.badge.exclamationmark"
            size: 48
            color: Theme.textSecondary
        }

        Column {
            width: parent.width
            spacing: 6

            PlainLabel {
                objectName: "signInRequired.title"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: root.title
                font.pixelSize: Theme.titleSize
                font.weight: Font.DemiBold
            }
            PlainLabel {
                objectName: "signInRequired.message"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, 360)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                elide: Text.ElideNone
                text: root.message
                color: Theme.textSecondary
            }
        }

        CompatGlassProminentButton {
            objectName: "signInRequired.button"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.model !== null
            width: Math.max(implicitWidth, 140)
            text: root.model?.buttonTitle ?? ""
            onClicked: root.model?.activate()
        }
    }
}
