pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The lyrics panel of the right-hand side, in its full form or in the simple
// form of the legacy look (then carrying "lyrics.fallbackPanel"): a header
// with the Explain control of the full form, then no track, loading, synced
// lines or plain text (each under the explanation), or no lyrics.
Item {
    id: root

    required property LyricsPanelController viewModel
    // The mini player shows the lines alone, on its own surface.
    property bool showsHeader: root.viewModel?.showsHeader ?? true
    property bool showsGlass: true
    readonly property int state_: root.viewModel?.contentState ?? LyricsPanelController.NoTrack
    readonly property string noTrackTitle: qsTr("No Song Playing")
    //: No song playing lyrics message
    readonly property string noTrackMessage: qsTr("Play a song to view its lyrics here.")
    readonly property string noLyricsTitle: qsTr("No Lyrics Available")
    //: Lyrics unavailable message
    readonly property string noLyricsMessage: qsTr("There aren't any lyrics available for this song.")

    objectName: root.viewModel?.simpleMode ? AccessibilityID.lyricsFallbackPanel : "lyrics.panel"
    Component.onCompleted: root.viewModel?.appeared()
    Component.onDestruction: root.viewModel?.disappeared()

    CompatGlass {
        visible: root.showsGlass
        anchors.fill: parent
        interactive: true
        takesInput: true
        radius: 20
    }

    Column {
        id: header
        visible: root.showsHeader
        width: parent.width
        Item {
            width: parent.width
            height: title.implicitHeight + 28
            PlainLabel {
                id: title
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Lyrics")
                font.pixelSize: Theme.titleSize - 2
                font.weight: Font.DemiBold
            }
            // Asks the model about the lyrics, or hides and shows its answer;
            // hidden while the model is unavailable or the lyrics are empty.
            ToolButton {
                objectName: "lyrics.explain"
                visible: root.viewModel?.canExplain ?? false
                enabled: !(root.viewModel?.isExplaining ?? false)
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                flat: true
                padding: 4
                Accessible.name: root.viewModel?.explainAccessibleName ?? ""
                ToolTip.visible: hovered
                ToolTip.delay: Theme.toolTipDelay
                ToolTip.text: qsTr("Explain lyrics with AI")
                background: null
                contentItem: Item {
                    implicitWidth: 18
                    implicitHeight: 18
                    BusyIndicator {
                        anchors.centerIn: parent
                        width: 10
                        height: 10
                        visible: root.viewModel?.isExplaining ?? false
                        running: visible
                    }
                    SymbolIcon {
                        objectName: "lyrics.explainIcon"
                        anchors.centerIn: parent
                        visible: !(root.viewModel?.isExplaining ?? false)
                        name: root.viewModel?.explainIcon ?? "sparkles"
                        size: 15
                        color: root.viewModel?.showExplanation ? "#af52de" : Theme.textSecondary
                    }
                }
                onClicked: root.viewModel.toggleExplanation()
            }
        }
        Rectangle {
            width: parent.width
            height: 1
            color: Theme.separator
            opacity: 0.3
        }
    }

    Item {
        id: content
        anchors.top: header.visible ? header.bottom : parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true

        Column {
            objectName: "lyrics.placeholder"
            visible: root.state_ === LyricsPanelController.NoTrack || root.state_ === LyricsPanelController.NoLyrics
            anchors.centerIn: parent
            width: parent.width
            spacing: 12
            readonly property bool noTrack: root.state_ === LyricsPanelController.NoTrack
            SymbolIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: parent.noTrack ? "play.circle" : "music.note"
                size: 40
                color: Theme.textTertiary
            }
            PlainLabel {
                anchors.horizontalCenter: parent.horizontalCenter
                text: parent.noTrack ? root.noTrackTitle : root.noLyricsTitle
                font.weight: Font.DemiBold
                color: Theme.textSecondary
            }
            PlainLabel {
                x: 24
                width: parent.width - 48
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                elide: Text.ElideNone
                text: parent.noTrack ? root.noTrackMessage : root.noLyricsMessage
                font.pixelSize: Theme.subheadlineSize
                color: Theme.textTertiary
            }
        }

        Column {
            objectName: "lyrics.loading"
            visible: root.state_ === LyricsPanelController.Loading
            anchors.centerIn: parent
            spacing: 16
            BusyIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 20
                height: 20
                running: parent.visible
            }
            PlainLabel {
                //: Lyrics panel loading state
                text: qsTr("Loading lyrics...")
                font.pixelSize: Theme.subheadlineSize
                color: Theme.textSecondary
            }
        }

        Item {
            anchors.fill: parent
            visible: root.state_ === LyricsPanelController.Synced

            // The explanation over synced lines scrolls on its own, at most
            // 200 high.
            Flickable {
                id: syncedExplanation
                objectName: "lyrics.syncedExplanation"
                visible: (root.viewModel?.showsExplanationArea ?? false) && !root.viewModel.simpleMode
                width: parent.width
                height: visible ? Math.min(200, contentHeight) : 0
                contentHeight: syncedExplanationContent.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                LyricsExplanation {
                    id: syncedExplanationContent
                    width: syncedExplanation.width
                    controller: root.viewModel
                }
            }
            Rectangle {
                id: syncedDivider
                anchors.top: syncedExplanation.bottom
                width: parent.width
                height: syncedExplanation.visible ? 1 : 0
                color: Theme.separator
                opacity: 0.3
            }
            SyncedLyricsDisplay {
                anchors.top: syncedDivider.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                controller: root.viewModel
            }
        }

        Flickable {
            objectName: "lyrics.plain"
            visible: root.state_ === LyricsPanelController.Plain
            anchors.fill: parent
            contentHeight: plainColumn.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            Column {
                id: plainColumn
                width: parent.width
                // The explanation scrolls with the text.
                LyricsExplanation {
                    visible: (root.viewModel?.showsExplanationArea ?? false) && !root.viewModel.simpleMode
                    width: parent.width
                    height: visible ? implicitHeight : 0
                    controller: root.viewModel
                }
                Item {
                    visible: (root.viewModel?.showsExplanationArea ?? false) && !root.viewModel.simpleMode
                    width: parent.width
                    height: visible ? 25 : 0
                    Rectangle {
                        y: 12
                        width: parent.width
                        height: 1
                        color: Theme.separator
                    }
                }
                Item {
                    width: parent.width
                    height: plainText.implicitHeight + 40
                    PlainLabel {
                        id: plainText
                        objectName: "lyrics.plainText"
                        x: 16
                        y: 20
                        width: parent.width - 32
                        text: root.viewModel?.plainText ?? ""
                        wrapMode: Text.WordWrap
                        elide: Text.ElideNone
                        font.pixelSize: 15
                        font.weight: Font.Medium
                        lineHeight: 1.4
                    }
                }
                Rectangle {
                    visible: root.viewModel?.hasSource ?? false
                    x: 16
                    width: parent.width - 32
                    height: 1
                    color: Theme.separator
                }
                PlainLabel {
                    objectName: "lyrics.source"
                    visible: root.viewModel?.hasSource ?? false
                    x: 16
                    topPadding: 12
                    bottomPadding: 12
                    width: parent.width - 32
                    text: root.viewModel?.sourceText ?? ""
                    font.pixelSize: Theme.captionSize
                    color: Theme.textTertiary
                }
            }
        }
    }
}
