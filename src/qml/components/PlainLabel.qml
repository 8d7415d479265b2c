import QtQuick
import QtQuick.Controls
import Tamro

// The one way views show text: plain text only (a title never becomes
// markup), elided, in the theme's font and colour.
Label {
    textFormat: Text.PlainText
    elide: Text.ElideRight
    color: Theme.textPrimary
    font.pixelSize: Theme.bodySize
}
