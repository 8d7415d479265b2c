pragma ComponentBehavior: Bound
import QtQuick
import Tamro
import Tamro.ViewModels

// The end of a paged list whose next page failed, in the form of a page's
// error view on one line: the warning symbol, what failed and why, and
// "Try Again", which asks for the same page again, where asking again may help.
Item {
    id: root

    property NextPageFailure failure: null

    objectName: "nextPageError"
    implicitWidth: line.implicitWidth
    implicitHeight: line.implicitHeight
    Accessible.role: Accessible.AlertMessage
    Accessible.name: title.text + ". " + message.text

    Row {
        id: line
        anchors.centerIn: parent
        spacing: 10

        SymbolIcon {
            id: symbol
            anchors.verticalCenter: parent.verticalCenter
            name: "exclamationmark.triangle"
            size: 20
            color: Theme.textSecondary
        }
        Column {
            // What the line's width leaves beside the symbol and the button.
            readonly property real room: root.width - symbol.width - (retry.visible ? retry.width + line.spacing : 0)
                                         - line.spacing

            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, Math.min(Math.max(title.implicitWidth, message.implicitWidth), room))
            spacing: 2

            PlainLabel {
                id: title
                objectName: "nextPageError.title"
                width: parent.width
                text: qsTr("Couldn't load more")
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            PlainLabel {
                id: message
                objectName: "nextPageError.message"
                width: parent.width
                text: root.failure?.message ?? ""
                color: Theme.textSecondary
                font.pixelSize: Theme.calloutSize
                elide: Text.ElideRight
            }
        }
        CompatGlassProminentButton {
            id: retry
            objectName: "nextPageError.retry"
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Try Again")
            visible: root.failure?.isRetryable ?? false
            onClicked: root.failure?.retry()
        }
    }
}
