import QtQuick
import Tamro

// An alert's own window, application-modal and fixed at its dialog's size:
// no maximise, nothing to resize. The presenter places it on its host.
Window {
    id: root

    property QtObject alert: null
    // The bounds follow the dialog itself, not the window's size: a shown
    // window's size arrives later from the platform, and bounds bound to it
    // could be left at an earlier size.
    readonly property int fittedWidth: root.alert ? Math.ceil(root.alert.implicitWidth) : 1
    readonly property int fittedHeight: root.alert ? Math.ceil(root.alert.implicitHeight) : 1

    objectName: "alertWindow"
    modality: Qt.ApplicationModal
    flags: Qt.Dialog | Qt.CustomizeWindowHint | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    color: Theme.background
    width: root.fittedWidth
    height: root.fittedHeight
    minimumWidth: root.fittedWidth
    maximumWidth: root.fittedWidth
    minimumHeight: root.fittedHeight
    maximumHeight: root.fittedHeight
}
