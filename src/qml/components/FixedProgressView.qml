pragma ComponentBehavior: Bound
import QtQuick
import Tamro
import QtQuick.Controls
import Tamro.ViewModels

// A spinner in a frame of fixed size: scale × the control size's side.
Item {
    id: root

    property int controlSize: WidgetMetrics.Regular
    property real scale_: 1
    // Whether it turns (and shows); a hidden one never does.
    property bool running: true

    readonly property real frameSize: WidgetMetrics.progressFrameSize(root.controlSize, root.scale_)

    implicitWidth: frameSize
    implicitHeight: frameSize

    BusyIndicator {
        anchors.centerIn: parent
        width: WidgetMetrics.progressFrameSize(root.controlSize, 1)
        height: width
        scale: root.scale_
        padding: 0
        // The style's rotation runs while the spinner is visible, whatever
        // `running` says.
        visible: root.running
        running: root.running && root.visible
    }
}
