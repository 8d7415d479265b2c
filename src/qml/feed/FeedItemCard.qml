pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Tamro
import Tamro.ViewModels

// One feed card: artwork with its fallback chain and a generated
// placeholder, the title with its explicit mark, the subtitle, a chart rank,
// a song's play glyph and like thumb, and the hover lift. The root is the
// accessible, focusable cell.
FeedCell {
    id: root

    property string itemId
    property int kind: 0
    property string subtitle
    property var candidates: []
    property color gradientFrom: "grey"
    property color gradientTo: "black"
    property string symbol
    property int rank: 0
    property bool isExplicit: false
    property real cellWidth: 160
    property bool isVideoSong: false
    property bool reduceMotion: DesktopPreferences.reduceMotion

    // The sources that failed for this item; forgotten when the item changes.
    property var failedUrls: []
    readonly property url chosenUrl: {
        for (const url of root.candidates) {
            if (!root.failedUrls.some(failed => String(failed) === String(url)))
                return url;
        }
        return "";
    }
    readonly property bool hovering: hover.hovered && (root.Window.window?.active ?? false)

    width: root.cellWidth
    height: 220
    hovered: root.hovering
    fullKeyboardAccess: Qt.styleHints.tabFocusBehavior === Qt.TabFocusAllControls
    isSong: root.kind === 0

    onItemIdChanged: root.failedUrls = []

    // Whether a failure of `url` leaves another candidate to try.
    function hasFallback(url: url): bool {
        const index = root.candidates.findIndex(candidate => String(candidate) === String(url));
        if (index < 0)
            return false;
        return root.candidates.slice(index + 1).some(
            candidate => !root.failedUrls.some(failed => String(failed) === String(candidate)));
    }

    // The item's menu: asked of the page on a secondary click.
    signal menuRequested()

    HoverHandler {
        id: hover
    }
    SecondaryTapHandler {
        onTapped: root.menuRequested()
    }

    // The card: a press released on it activates; a double click once.
    MouseArea {
        objectName: "cardMouse"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onClicked: root.activated()
        onDoubleClicked: {}
    }

    Item {
        id: artworkArea
        objectName: "artwork"
        width: root.cellWidth
        height: 160
        scale: root.hovering ? 1.02 : 1
        Behavior on scale {
            enabled: !root.reduceMotion
            SpringAnimation { spring: 4; damping: 0.35; epsilon: 0.001 }
        }

        // The lift's shadow: soft layered shapes, no effect per card.
        Repeater {
            model: 3
            Rectangle {
                required property int index
                anchors.fill: parent
                anchors.margins: -(index + 1) * 3
                anchors.topMargin: 4 - (index + 1) * 3
                anchors.bottomMargin: -4 - (index + 1) * 3
                radius: 8 + (index + 1) * 3
                color: Qt.rgba(0, 0, 0, 0.06)
                visible: root.hovering
            }
        }

        Item {
            id: content
            anchors.fill: parent

            // The picture, its placeholder and the veil share the rounded
            // shape; no mask and no corners painted in the page's colour.
            Shape {
                id: placeholder
                readonly property real r: 8
                anchors.fill: parent
                ShapePath {
                    strokeWidth: 0
                    strokeColor: "transparent"
                    fillGradient: LinearGradient {
                        x1: 0; y1: 0
                        x2: placeholder.width; y2: placeholder.height
                        GradientStop { position: 0; color: root.gradientFrom }
                        GradientStop { position: 1; color: root.gradientTo }
                    }
                    startX: placeholder.r; startY: 0
                    PathLine { x: placeholder.width - placeholder.r; y: 0 }
                    PathArc { x: placeholder.width; y: placeholder.r; radiusX: placeholder.r; radiusY: placeholder.r }
                    PathLine { x: placeholder.width; y: placeholder.height - placeholder.r }
                    PathArc { x: placeholder.width - placeholder.r; y: placeholder.height; radiusX: placeholder.r; radiusY: placeholder.r }
                    PathLine { x: placeholder.r; y: placeholder.height }
                    PathArc { x: 0; y: placeholder.height - placeholder.r; radiusX: placeholder.r; radiusY: placeholder.r }
                    PathLine { x: 0; y: placeholder.r }
                    PathArc { x: placeholder.r; y: 0; radiusX: placeholder.r; radiusY: placeholder.r }
                }
            }
            SymbolIcon {
                anchors.centerIn: parent
                name: root.symbol
                size: 36
                color: Qt.rgba(1, 1, 1, 0.8)
                visible: !image.showsImage || root.isVideoSong
            }
            Rectangle {
                anchors.fill: parent
                radius: placeholder.r
                color: Qt.rgba(Theme.surface.r, Theme.surface.g, Theme.surface.b, 0.55)
                visible: root.isVideoSong && image.showsImage
            }
            RoundedArtwork {
                id: image
                objectName: "cardImage"
                anchors.fill: parent
                radius: placeholder.r
                url: root.chosenUrl
                targetSize: Qt.size(root.cellWidth, 160)
                reduceMotion: root.reduceMotion
                // The card's own placeholder lies beneath. Without one the
                // image shows its spinner, which never stops where the
                // artwork fails or is missing: every card on screen drew a
                // frame at every vsync.
                placeholder: Component { Item {} }
                onFailure: {
                    const failed = root.chosenUrl;
                    if (root.hasFallback(failed))
                        root.failedUrls = root.failedUrls.concat([failed]);
                }
            }
        }
        SongCoverPlayOverlay {
            anchors.centerIn: parent
            size: 48
            opacity: root.isSong && root.hovering ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: 150 } }
        }

        Text {
            objectName: "rank"
            visible: root.rank > 0
            x: root.LayoutMirroring.enabled ? parent.width - width - 8 : 8
            y: 4
            text: root.rank
            font.pixelSize: 32
            font.bold: true
            color: Theme.textPrimary
            style: Text.Raised
            styleColor: Qt.rgba(Theme.background.r, Theme.background.g, Theme.background.b, 0.8)
        }

        // The like thumb, top trailing.
        Item {
            objectName: "likeButton"
            width: 22
            height: 22
            y: 6
            x: root.LayoutMirroring.enabled ? 6 : parent.width - 28
            visible: root.showsLikeButton

            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: Qt.rgba(0, 0, 0, 0.35)
                border.color: Theme.accent
                border.width: root.likeFocused && root.activeFocus ? 2 : 0
            }
            SymbolIcon {
                anchors.centerIn: parent
                name: root.isLiked ? "hand.thumbsup.fill" : "hand.thumbsup"
                size: 13
                color: root.isLiked ? Theme.nowPlayingRed : "white"
            }
            MouseArea {
                objectName: "likeMouse"
                anchors.fill: parent
                onClicked: root.likeToggled()
                onDoubleClicked: {}
            }
        }
    }

    Rectangle {
        anchors.fill: artworkArea
        anchors.margins: -2
        radius: 10
        color: "transparent"
        border.color: Theme.accent
        border.width: 2
        visible: root.activeFocus && !root.likeFocused
    }

    Column {
        y: 168
        width: root.cellWidth
        spacing: 4

        Row {
            width: parent.width
            spacing: 6
            PlainLabel {
                id: titleLabel
                objectName: "cardTitle"
                width: Math.min(implicitWidth, root.cellWidth - (root.isExplicit ? 18 : 0))
                text: root.title
                // Set, so that a mirrored layout mirrors it.
                horizontalAlignment: Text.AlignLeft
                font.pixelSize: 13
                font.weight: Font.Medium
                wrapMode: Text.WordWrap
                maximumLineCount: 2
            }
            ExplicitBadge {
                visible: root.isExplicit
                anchors.top: titleLabel.top
                anchors.topMargin: 2
            }
        }
        PlainLabel {
            objectName: "cardSubtitle"
            width: parent.width
            visible: root.subtitle !== ""
            text: root.subtitle
            horizontalAlignment: Text.AlignLeft
            font.pixelSize: 11
            color: Theme.textSecondary
            maximumLineCount: 1
        }
    }
}
