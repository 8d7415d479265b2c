import QtQuick
import Tamro
import Tamro.ViewModels

// Not `ComponentBehavior: Bound`: Qt 6.4 cannot make a ListView's delegate,
// header or footer declared in a bound file.
// The synced lines as a column: the sung line large and bold, earlier lines
// dimmed, later ones dimmer; the current line is kept centred with a spring,
// and a click on any line seeks to its start.
ListView {
    id: root

    required property LyricsPanelController controller
    // The line last scrolled to; a new index of the same line does not scroll.
    property string currentLineId: ""
    // Whether the scroll to the current line is still under way.
    readonly property bool following: follow.running

    objectName: "lyrics.syncedDisplay"
    clip: true
    spacing: 20
    boundsBehavior: Flickable.StopAtBounds
    model: root.controller?.lines ?? []
    header: Item { width: 1; height: 150 }
    footer: Item { width: 1; height: 150 }

    SpringAnimation {
        id: follow
        target: root
        property: "contentY"
        spring: 4
        damping: 0.45
        epsilon: 0.25
    }

    function followCurrentLine(): void {
        const index = root.controller?.currentLineIndex ?? -1;
        if (index < 0 || index >= root.count)
            return;
        const id = root.controller.lines[index].id;
        if (id === root.currentLineId)
            return;
        root.currentLineId = id;
        const from = root.contentY;
        root.positionViewAtIndex(index, ListView.Center);
        const to = root.contentY;
        root.contentY = from;
        follow.stop();
        follow.to = to;
        follow.start();
    }

    Connections {
        target: root.controller
        // After the lines have restyled: the current one grows.
        function onLineChanged(): void { Qt.callLater(root.followCurrentLine); }
    }
    Component.onCompleted: Qt.callLater(root.followCurrentLine)

    delegate: Item {
        id: row

        required property int index
        required property var modelData
        readonly property int status: root.controller?.lineStatuses[row.index] ?? LyricsPanelController.Upcoming
        readonly property bool current: row.status === LyricsPanelController.Current

        objectName: "lyrics.line." + row.index
        width: ListView.view.width
        // From the texts, not the column: a column lays out late (at polish),
        // after the scroll to a grown current line was measured.
        height: lineText.implicitHeight + (romanized.visible ? romanized.implicitHeight + 4 : 0) + 8

        Column {
            id: column
            anchors.centerIn: parent
            width: parent.width - 48
            spacing: 4
            opacity: row.current ? 1.0 : row.status === LyricsPanelController.Previous ? 0.6 : 0.4
            scale: row.current ? 1.05 : 1.0
            Behavior on opacity { SpringAnimation { spring: 6; damping: 0.6; epsilon: 0.01 } }
            Behavior on scale { SpringAnimation { spring: 6; damping: 0.6; epsilon: 0.005 } }

            PlainLabel {
                id: lineText
                objectName: "lyrics.lineText"
                width: parent.width
                text: row.modelData.text
                wrapMode: Text.WordWrap
                elide: Text.ElideNone
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: row.current ? 26 : 20
                font.weight: row.current ? Font.Bold : Font.Medium
                color: row.current ? Theme.textPrimary
                                   : row.status === LyricsPanelController.Previous ? Theme.textSecondary : Theme.textTertiary
            }
            PlainLabel {
                id: romanized
                objectName: "lyrics.lineRomanized"
                visible: row.modelData.hasRomanized
                width: parent.width
                text: row.modelData.romanizedText
                wrapMode: Text.WordWrap
                elide: Text.ElideNone
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: row.current ? 18 : 14
                font.italic: true
                color: row.current ? Theme.textSecondary : Theme.textTertiary
                opacity: row.current ? 0.8 : 0.5
            }
        }

        TapHandler {
            onTapped: root.controller?.seekToLine(row.index)
        }
    }
}
