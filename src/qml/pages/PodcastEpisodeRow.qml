import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamro
import Tamro.ViewModels

// One episode of the show page's preview or the All Episodes list: artwork,
// title and duration, description, date and the played mark, and the
// listening progress of an unfinished episode. A click runs `clicked`; a
// secondary click asks for the row's menu.
Item {
    id: row

    property string title
    property string description
    property string thumbnailUrl
    property string duration
    property string publishedDate
    property bool isPlayed
    property real progress
    property bool showsProgress

    signal clicked()
    signal menuRequested()

    implicitHeight: Math.max(artwork.height, column.implicitHeight)

    RowLayout {
        anchors.fill: parent
        spacing: 12

        RoundedArtwork {
            id: artwork
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 80
            Layout.preferredHeight: 80
            width: 80
            height: 80
            radius: 6
            url: row.thumbnailUrl
            placeholderSymbol: "mic.fill"
        }

        ColumnLayout {
            id: column
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 4

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                PlainLabel {
                    objectName: "episodeRow.title"
                    Layout.fillWidth: true
                    text: row.title
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                PlainLabel {
                    objectName: "episodeRow.duration"
                    Layout.alignment: Qt.AlignTop
                    visible: row.duration !== ""
                    text: row.duration
                    color: Theme.textSecondary
                    font.pixelSize: 13
                }
            }
            PlainLabel {
                objectName: "episodeRow.description"
                Layout.fillWidth: true
                visible: row.description !== ""
                text: row.description
                color: Theme.textSecondary
                font.pixelSize: 13
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 4
                PlainLabel {
                    visible: row.publishedDate !== ""
                    text: row.publishedDate
                    color: Theme.textSecondary
                    opacity: 0.7
                    font.pixelSize: 11
                }
                Item { Layout.fillWidth: true; height: 1 }
                Row {
                    objectName: "episodeRow.played"
                    visible: row.isPlayed
                    spacing: 4
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "checkmark.circle.fill"
                        size: 12
                        color: Theme.textSecondary
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Played")
                        color: Theme.textSecondary
                        font.pixelSize: 11
                    }
                }
            }
            // The part heard, in the accent colour over a faint track.
            Rectangle {
                objectName: "episodeRow.progress"
                Layout.fillWidth: true
                Layout.preferredHeight: 4
                visible: row.showsProgress
                radius: 2
                color: Theme.separator
                Rectangle {
                    width: parent.width * Math.max(0, Math.min(1, row.progress))
                    height: parent.height
                    radius: 2
                    color: Theme.accent
                }
            }
        }
    }

    TapHandler {
        onTapped: row.clicked()
    }
    SecondaryTapHandler {
        onTapped: row.menuRequested()
    }
    Accessible.role: Accessible.Button
    Accessible.name: row.title
    Accessible.onPressAction: row.clicked()
}
