pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Shapes
import Tamro
import Tamro.ViewModels

// What changed in the running version: the app's badge and version, then
// either the release notes or the highlight rows, then "Learn more" and
// "Continue". "Continue" (or Return) is the only way out; it hands the
// dismissal back once.
FocusScope {
    id: root

    required property WhatsNewSheetModel viewModel
    readonly property bool showsReleaseNotes: root.viewModel?.hasReleaseNotes ?? false

    implicitWidth: Theme.whatsNewWidth
    implicitHeight: Theme.whatsNewMaxHeight
    focus: true

    // Made again whenever its model changes: take the keys for Return.
    Component.onCompleted: root.forceActiveFocus()
    Keys.onReturnPressed: root.viewModel?.dismiss()
    Keys.onEnterPressed: root.viewModel?.dismiss()

    // The window's background, washed with the accent from the top-leading corner.
    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }
    Shape {
        anchors.fill: parent
        ShapePath {
            strokeWidth: -1
            startX: 0
            startY: 0
            fillGradient: LinearGradient {
                x1: 0
                y1: 0
                x2: root.width
                y2: root.height
                GradientStop {
                    position: 0
                    color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, Theme.whatsNewGradientAccent)
                }
                GradientStop { position: 0.5; color: "transparent" }
                GradientStop { position: 1; color: "transparent" }
            }
            PathLine { x: root.width; y: 0 }
            PathLine { x: root.width; y: root.height }
            PathLine { x: 0; y: root.height }
            PathLine { x: 0; y: 0 }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 24

        // Header: the badge and the version pill. A Column, not a layout: a
        // nested layout would be only as wide as its widest child.
        Column {
            Layout.fillWidth: true
            spacing: 18

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 88
                height: 88
                radius: 26
                color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, Theme.whatsNewBadgeAccent)

                VolletIcon {
                    anchors.centerIn: parent
                    size: 52
                    color: Theme.accent
                }
            }

            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: pill.implicitWidth + 28
                height: pill.implicitHeight + 12

                CompatGlass {
                    anchors.fill: parent
                    radius: height / 2
                }
                PlainLabel {
                    id: pill
                    objectName: "versionPill"
                    anchors.centerIn: parent
                    text: qsTr("Version") + " " + (root.viewModel?.versionText ?? "")
                    color: Theme.textSecondary
                    font.pixelSize: Theme.subheadlineSize
                    font.weight: Font.DemiBold
                }
            }
        }

        // The card: a section header over the notes or the highlights.
        Rectangle {
            id: card
            objectName: "contentCard"
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: 28
            color: Qt.rgba(Theme.surface.r, Theme.surface.g, Theme.surface.b, Theme.whatsNewCardFill)
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, Theme.whatsNewCardBorder)
            clip: true

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    Layout.topMargin: 20
                    Layout.bottomMargin: 16
                    spacing: 10

                    SymbolIcon {
                        name: root.showsReleaseNotes ? "text.document" : "sparkles.rectangle.stack.fill"
                        size: Theme.subheadlineSize + 2
                        color: Theme.textSecondary
                    }
                    PlainLabel {
                        objectName: "sectionTitle"
                        Layout.fillWidth: true
                        text: root.showsReleaseNotes ? qsTr("Release Notes") : qsTr("Highlights")
                        color: Theme.textSecondary
                        font.pixelSize: Theme.subheadlineSize
                        font.weight: Font.DemiBold
                    }
                }

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: Theme.separator
                    opacity: 0.5
                }

                // Release notes scroll inside the card.
                ScrollView {
                    id: notesScroll
                    objectName: "releaseNotesScroll"
                    visible: root.showsReleaseNotes
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    contentWidth: availableWidth
                    ScrollBar.vertical.policy: ScrollBar.AsNeeded
                    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

                    Item {
                        width: notesScroll.availableWidth
                        implicitHeight: notes.implicitHeight + 48

                        MarkdownContentView {
                            id: notes
                            objectName: "releaseNotes"
                            x: 24
                            y: 24
                            width: parent.width - 48
                            blocks: root.viewModel?.releaseNoteBlocks ?? null
                        }
                    }
                }

                // Highlights. They fit the card at the sizes used; should a
                // longer list not, it scrolls rather than being cut off.
                Flickable {
                    id: highlights
                    objectName: "highlights"
                    visible: !root.showsReleaseNotes
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.minimumHeight: 280
                    contentHeight: rows.implicitHeight + 48
                    interactive: contentHeight > height
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true

                    Column {
                        id: rows
                        x: 24
                        y: 24
                        width: highlights.width - 48
                        spacing: 14

                        Repeater {
                            model: root.showsReleaseNotes ? null : root.viewModel?.features ?? null

                            delegate: WhatsNewFeatureRow {
                                objectName: "featureRow"
                                width: rows.width
                            }
                        }
                    }
                }
            }
        }

        // Footer: "Learn more" when there is a page, then "Continue".
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 4
            Layout.rightMargin: 4
            spacing: 16

            AbstractButton {
                id: learnMore
                objectName: "learnMoreButton"
                visible: root.viewModel?.hasLearnMore ?? false
                focusPolicy: Qt.NoFocus
                onClicked: root.viewModel.openLearnMore()

                contentItem: RowLayout {
                    spacing: 4
                    PlainLabel {
                        text: qsTr("Learn more")
                        color: learnMore.hovered ? Qt.lighter(Theme.accent, 1.15) : Theme.accent
                        font.pixelSize: Theme.subheadlineSize
                        font.weight: Font.DemiBold
                    }
                    SymbolIcon {
                        name: "arrow.up.right"
                        size: Theme.subheadlineSize
                        color: Theme.accent
                    }
                }
                HoverHandler {
                    cursorShape: Qt.PointingHandCursor
                }
            }

            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 12
            }

            CompatGlassProminentButton {
                objectName: "continueButton"
                Layout.minimumWidth: 160
                text: qsTr("Continue")
                font.pixelSize: Theme.headlineSize
                topPadding: 9
                bottomPadding: 9
                focusPolicy: Qt.NoFocus
                onClicked: root.viewModel?.dismiss()
            }
        }
    }
}
