pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The lyrics panel of the right-hand side, in its full form or in the simple
// form of the legacy look (then carrying "lyrics.fallbackPanel"): a header,
// then no track, loading, synced lines, plain text or no lyrics.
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

        SyncedLyricsDisplay {
            anchors.fill: parent
            visible: root.state_ === LyricsPanelController.Synced
            controller: root.viewModel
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
