pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamro
import Tamro.ViewModels

// The explanation above the lyrics: the summary as it streams in, the
// finished one, or why it failed with a Retry. Empty while a request is
// prepared.
Item {
    id: root

    required property LyricsPanelController controller
    readonly property int area: root.controller.explanationArea
    readonly property bool showsSummary: root.area === LyricsPanelController.Streaming
                                         || root.area === LyricsPanelController.Shown
    readonly property bool streaming: root.area === LyricsPanelController.Streaming
    readonly property color purple: "#af52de"
    readonly property color pink: "#ff2d55"
    readonly property color orange: "#ff9500"

    objectName: "lyrics.explanation"
    implicitHeight: root.showsSummary ? summary.implicitHeight
                    : root.area === LyricsPanelController.Failed ? failure.implicitHeight + 32 : 0

    component SmallSpinner: BusyIndicator {
        implicitWidth: 10
        implicitHeight: 10
        running: visible
    }

    Rectangle {
        anchors.fill: parent
        visible: root.showsSummary
        color: Qt.rgba(root.purple.r, root.purple.g, root.purple.b, 0.05)
    }

    ColumnLayout {
        id: summary
        objectName: "lyrics.explanationSummary"
        visible: root.showsSummary
        width: parent.width
        spacing: 12

        RowLayout {
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 16
            spacing: 8
            SymbolIcon {
                name: "heart.circle.fill"
                size: 14
                color: root.pink
            }
            PlainLabel {
                objectName: "lyrics.explanationMood"
                visible: root.controller.explanationMood !== ""
                Layout.fillWidth: true
                text: root.controller.explanationMood
                font.pixelSize: Theme.subheadlineSize
                font.weight: Font.Medium
            }
            SmallSpinner {
                visible: root.controller.explanationMood === ""
            }
        }

        Flickable {
            objectName: "lyrics.explanationThemes"
            visible: !root.streaming || root.controller.explanationThemes.length > 0
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            implicitHeight: themes.implicitHeight
            contentWidth: themes.implicitWidth
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Row {
                id: themes
                spacing: 8
                Repeater {
                    model: root.controller.explanationThemes
                    delegate: Rectangle {
                        id: chip
                        required property string modelData
                        objectName: "lyrics.explanationTheme"
                        implicitWidth: chipText.implicitWidth + 20
                        implicitHeight: chipText.implicitHeight + 8
                        width: implicitWidth
                        height: implicitHeight
                        radius: height / 2
                        color: Qt.rgba(root.purple.r, root.purple.g, root.purple.b, 0.2)
                        PlainLabel {
                            id: chipText
                            anchors.centerIn: parent
                            text: chip.modelData
                            font.pixelSize: Theme.captionSize
                        }
                    }
                }
            }
        }

        PlainLabel {
            objectName: "lyrics.explanationText"
            visible: root.controller.explanationText !== ""
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 12
            text: root.controller.explanationText
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            font.pixelSize: Theme.subheadlineSize
            color: Theme.textSecondary
        }
        RowLayout {
            visible: root.controller.explanationText === ""
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 12
            spacing: 8
            SmallSpinner {}
            PlainLabel {
                text: qsTr("Analyzing...")
                font.pixelSize: Theme.subheadlineSize
                color: Theme.textTertiary
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        visible: root.area === LyricsPanelController.Failed
        color: Qt.rgba(root.orange.r, root.orange.g, root.orange.b, 0.05)
    }

    RowLayout {
        id: failure
        objectName: "lyrics.explanationError"
        visible: root.area === LyricsPanelController.Failed
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 8
        SymbolIcon {
            name: "exclamationmark.triangle.fill"
            size: 14
            color: root.orange
        }
        PlainLabel {
            id: message
            objectName: "lyrics.explanationErrorText"
            Layout.fillWidth: true
            text: root.controller.explanationError
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            font.pixelSize: Theme.subheadlineSize
            color: Theme.textSecondary
        }
        Button {
            id: retry
            objectName: "lyrics.explanationRetry"
            text: qsTr("Retry")
            font.pixelSize: Theme.captionSize
            padding: 4
            leftPadding: 8
            rightPadding: 8
            onClicked: root.controller.retryExplanation()
        }
    }
}
