import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Tamro
import Tamro.ViewModels

// The video mode's Shorts: one short per screen in a vertical pager that
// snaps to whole pages and moves one page per wheel gesture. The short it
// rests on plays in its own page's inline surface; the other pages show
// their thumbnails. Leaving the page stops a short of it playing inline.
// Not a bound-components file: the pager's pages use the page's pager.
Item {
    id: root

    required property QtObject viewModel
    // The video mode's root: the playback service and the sign-in state.
    property YouTubeContentController content: null
    readonly property YouTubeShortsViewModel model: root.viewModel as YouTubeShortsViewModel
    readonly property string navigationTitle: root.model?.title ?? ""
    readonly property int loadState: root.model?.loadingState ?? 0
    readonly property bool loaded: root.loadState === 2 || root.loadState === 3

    objectName: "youtubeContent.shorts"

    YouTubeShortsPager {
        id: pager
        model: root.model
        content: root.content
        onCurrentShortIdChanged: {
            const index = root.model?.shorts.indexOf(pager.currentShortId) ?? -1;
            if (index >= 0 && list.currentIndex !== index)
                list.currentIndex = index;
        }
    }

    // The appearance task, keyed on the model; hiding or removal stops.
    Component.onCompleted: if (root.visible) pager.appeared()
    onVisibleChanged: root.visible ? pager.appeared() : pager.disappeared()
    onModelChanged: if (root.visible) pager.appeared()
    Component.onDestruction: pager.disappeared()

    LoadingView {
        objectName: "loadingView"
        anchors.fill: parent
        visible: root.loadState === 0 || root.loadState === 1
        message: root.model?.loadingText ?? ""
    }

    ErrorView {
        objectName: "errorView"
        anchors.fill: parent
        visible: root.loadState === 4
        title: root.model?.errorTitle ?? ""
        message: root.model?.errorMessage ?? ""
        isRetryable: root.model?.errorRetryable ?? false
        retryAction: () => root.model.retry()
    }

    VideoEmptyState {
        objectName: "shortsEmpty"
        anchors.fill: parent
        visible: root.loaded && (root.model?.shorts.count ?? 0) === 0
        title: root.model?.emptyTitle ?? ""
        symbol: "rectangle.portrait.on.rectangle.portrait.angled"
        description: root.model?.emptyDescription ?? ""
    }

    Rectangle {
        anchors.fill: parent
        visible: list.visible
        color: "black"
    }

    ListView {
        id: list

        objectName: "youtubeContent.shortsPager"
        anchors.fill: parent
        visible: root.loaded && (root.model?.shorts.count ?? 0) > 0
        clip: true
        // Wheel gestures move it, one page each; nothing else scrolls it.
        interactive: false
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        preferredHighlightBegin: 0
        preferredHighlightEnd: list.height
        highlightMoveDuration: 250
        cacheBuffer: 0
        model: VideoCardListModel {
            source: root.model?.shorts ?? null
        }
        onCurrentIndexChanged: {
            if (list.currentIndex >= 0 && list.currentIndex < list.count)
                pager.currentShortId = root.model.shorts.get(list.currentIndex).videoId;
        }

        delegate: Item {
            id: page

            required property var card
            required property int index
            readonly property bool isActive: pager.presentedShortId !== "" && pager.presentedShortId === page.card.videoId
            // Whether any of the page lies in the pager's view.
            readonly property bool onScreen: page.y < list.contentY + list.height && page.y + page.height > list.contentY

            objectName: "shortPage." + page.card.videoId
            width: list.width
            height: list.height
            Accessible.role: Accessible.StaticText
            Accessible.name: page.card.title

            // The media in a 9:16 box that fits the page less 8 points above
            // and below, centred; box and overlay clipped to 12-point corners.
            Item {
                id: frame

                anchors.fill: parent
                anchors.topMargin: 8
                anchors.bottomMargin: 8

                Item {
                    id: box

                    objectName: "shortBox"
                    anchors.centerIn: parent
                    width: Math.min(frame.width, frame.height * 9 / 16)
                    height: box.width * 16 / 9
                    // The playing video is a surface, not a picture: its
                    // corners come from a mask where the scene graph has
                    // shaders (the software one shows them square). The
                    // still rounds itself, as every picture does.
                    layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
                    layer.effect: OpacityMask {
                        maskSource: corners
                    }

                    RoundedArtwork {
                        id: thumbnail

                        objectName: "shortThumbnail"
                        anchors.fill: parent
                        visible: !page.isActive
                        url: page.card.thumbnailURL
                        targetSize: Qt.size(540, 960)
                        radius: corners.radius
                        placeholder: Component {
                            Rectangle {
                                color: "black"
                                radius: corners.radius

                                // Only on a page the pager shows (the one made
                                // below it turned at every frame unseen), and
                                // only while its thumbnail is on its way: a
                                // failed or absent one leaves the page black.
                                // The style's rotation runs while `running`
                                // holds or the spinner is visible.
                                BusyIndicator {
                                    objectName: "shortSpinner"
                                    anchors.centerIn: parent
                                    width: 20
                                    height: 20
                                    visible: page.onScreen && thumbnail.isLoading
                                    running: visible
                                }
                            }
                        }
                    }

                    Loader {
                        objectName: "shortSurface"
                        anchors.fill: parent
                        active: page.isActive
                        sourceComponent: YouTubeWatchSurfaceView {
                            youtubePlayer: pager.player
                            expectedVideoId: page.card.videoId
                        }
                    }

                    // The info overlay takes no clicks.
                    Item {
                        objectName: "shortInfo"
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        height: info.implicitHeight + 20
                        enabled: false

                        Rectangle {
                            anchors.fill: parent
                            gradient: Gradient {
                                GradientStop { position: 0; color: "transparent" }
                                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.6) }
                            }
                        }

                        Column {
                            id: info
                            x: 14
                            y: 10
                            width: parent.width - 28
                            spacing: 3

                            PlainLabel {
                                objectName: "shortTitle"
                                width: parent.width
                                text: page.card.title
                                color: "white"
                                font.pixelSize: Theme.bodySize
                                font.weight: Font.DemiBold
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                            }
                            PlainLabel {
                                objectName: "shortDetail"
                                width: parent.width
                                visible: page.card.hasShortDetail && page.card.shortDetailText !== ""
                                text: page.card.shortDetailText
                                color: Qt.rgba(1, 1, 1, 0.8)
                                font.pixelSize: Theme.captionSize
                            }
                        }
                    }
                }

                Rectangle {
                    id: corners

                    objectName: "shortCorners"
                    anchors.centerIn: parent
                    width: box.width
                    height: box.height
                    radius: 12
                    visible: false
                }
            }
        }

        WheelHandler {
            objectName: "shortsWheel"
            acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
            onWheel: event => {
                const step = pager.wheelStep(event.angleDelta.y !== 0 ? event.angleDelta.y : event.pixelDelta.y,
                                             event.phase ?? 0, Date.now());
                if (step !== 0)
                    list.currentIndex = Math.max(0, Math.min(list.count - 1, list.currentIndex + step));
            }
        }
    }
}
