import QtQuick
import Tamro

// A page's error state: a warning symbol, the title, the message and, only
// when retrying makes sense and the page gave an action, "Try Again".
// Not a bound-components file: its Loader makes the content outside this
// file's context (Qt 6.4 refuses bound ones).
Item {
    id: root

    property string title
    property string message
    property bool isRetryable: false
    // The page's reload, a function; none leaves the button out.
    property var retryAction: null

    readonly property bool showsRetry: root.isRetryable && typeof root.retryAction === "function"

    // Built while shown: a page keeps its error views hidden but made.
    Loader {
        anchors.centerIn: parent
        active: root.visible

        sourceComponent: Column {
            width: Math.min(root.width - 48, 420)
            spacing: 10

            SymbolIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "exclamationmark.triangle"
                size: Theme.largeSymbolSize
                color: Theme.textSecondary
            }
            PlainLabel {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: root.title
                font.pixelSize: Theme.titleSize
                font.weight: Font.DemiBold
            }
            PlainLabel {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                maximumLineCount: 4
                text: root.message
                color: Theme.textSecondary
            }
            Item {
                width: 1
                height: 4
                visible: root.showsRetry
            }
            CompatGlassProminentButton {
                objectName: "retryButton"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.showsRetry
                text: qsTr("Try Again")
                onClicked: root.retryAction()
            }
        }
    }
}
