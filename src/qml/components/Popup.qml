import QtQuick
import QtQuick.Controls as C
import Tamro

// A popup that dims its window, when it does, as every modal surface of the
// app dims it. Files importing Tamro after QtQuick.Controls get this one for
// "Popup".
C.Popup {
    C.Overlay.modal: Rectangle { color: Theme.dim }
    C.Overlay.modeless: Rectangle { color: Theme.dim }
}
