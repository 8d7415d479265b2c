pragma ComponentBehavior: Bound
import QtQuick
import Tamro
import QtQuick.Controls
import Tamro.ViewModels

// A page's loading state: a spinner with the page's message, or a column of
// skeleton shelves.
Item {
    id: root

    property string message
    property bool showSkeleton: false
    property int skeletonSectionCount: 0

    Column {
        objectName: "spinnerContent"
        anchors.centerIn: parent
        spacing: 16
        visible: !root.showSkeleton

        FixedProgressView {
            anchors.horizontalCenter: parent.horizontalCenter
            controlSize: WidgetMetrics.Regular
        }
        PlainLabel {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.message
            color: Theme.textSecondary
        }
    }

    ListView {
        objectName: "skeletonContent"
        anchors.fill: parent
        visible: root.showSkeleton
        topMargin: 20
        bottomMargin: 20
        leftMargin: 24
        rightMargin: 24
        spacing: 32
        clip: true
        model: root.showSkeleton ? Math.max(0, root.skeletonSectionCount) : 0
        ScrollBar.vertical: ScrollBar {}
        delegate: SkeletonSectionView {
            required property int index
            width: ListView.view.width - 48
            cardCount: 5
        }
    }
}
