pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The end of a list that pages by itself: a spinner while its next page
// loads (turning only while the end is seen), the page's failure with "Try
// Again", or nothing.
Item {
    id: root

    property bool loading: false
    // The end lies in the list's view.
    property bool seen: true
    property NextPageFailure failure: null
    property string spinnerName: "pagingSpinner"
    readonly property bool showsFailure: !root.loading && (root.failure?.failed ?? false)

    implicitHeight: root.showsFailure ? failureLine.implicitHeight + 24 : root.loading ? 40 : 0

    BusyIndicator {
        objectName: root.spinnerName
        anchors.centerIn: parent
        width: 20
        height: 20
        // The style's rotation runs while the spinner is visible, whatever
        // `running` says.
        visible: root.loading && root.seen
        running: visible
    }
    NextPageError {
        id: failureLine
        anchors.centerIn: parent
        width: Math.max(0, parent.width - 48)
        visible: root.showsFailure
        failure: root.failure
    }
}
