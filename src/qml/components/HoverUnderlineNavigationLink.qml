pragma ComponentBehavior: Bound
import QtQuick
import Tamro

// A text link that underlines itself under the pointer and asks to open
// its value when clicked.
Text {
    id: root

    property var value
    signal openRequested(var value)

    textFormat: Text.PlainText
    maximumLineCount: 1
    elide: Text.ElideRight
    topPadding: 2
    bottomPadding: 2
    color: Theme.textSecondary
    font.pixelSize: Theme.bodySize
    font.underline: hover.hovered
    Accessible.role: Accessible.Link
    Accessible.name: root.text
    Accessible.onPressAction: root.openRequested(root.value)

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        onTapped: root.openRequested(root.value)
    }
}
