import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamro
import Tamro.ViewModels

// The artist page: header with artwork, name, audience, description and the
// Shuffle, Mix and Subscribe buttons; the top songs; the shelves in page
// order. It lays out and binds; every click goes to the view model.
// Not a bound-components file: the shelves make their headers themselves.
Item {
    id: root

    required property ArtistDetailPageViewModel viewModel
    // The registry the player bar's slot draws from (set by the page's slot).
    property QtObject registry: null
    // What the player bar's glass blurs: the content moving under it.
    readonly property Item glassBackdrop: scroll
    // The name of the artist the page was opened on, also while loading.
    readonly property string navigationTitle: root.viewModel?.title ?? ""

    readonly property int loadState: root.viewModel.loadingState
    // The bar is left out while the error shows.
    readonly property bool showsPlayerBar: root.loadState !== PageLoadState.Failed
    readonly property bool showsContent: root.viewModel.hasDetail
                                         && (root.loadState === PageLoadState.Loaded
                                             || root.loadState === PageLoadState.LoadingMore)
    // The card kinds, as the view model numbers them.
    readonly property var cards: ({ album: 0, playlist: 1, smallPlaylist: 2, artist: 3, relatedArtist: 4,
                                    episode: 5, podcast: 6 })

    readonly property bool hidesToolbarBackground: true
    objectName: "artistDetailPage"

    Component.onCompleted: root.viewModel.setShown(root.visible)
    // A popped page may outlive its view model by a turn.
    onVisibleChanged: root.viewModel?.setShown(root.visible)

    // Drawn up through the window's toolbar, whose background the page hides.
    AccentBackground {
        anchors.fill: parent
        anchors.topMargin: -Theme.toolbarHeight
        imageUrl: root.viewModel.artworkUrl
        dark: Theme.dark
    }

    LoadingView {
        objectName: "artistDetail.loading"
        anchors.fill: parent
        visible: root.loadState === PageLoadState.Idle || root.loadState === PageLoadState.Loading
        message: qsTr("Loading artist...")
    }

    ErrorView {
        objectName: "artistDetail.error"
        anchors.fill: parent
        visible: root.loadState === PageLoadState.Failed
        title: root.viewModel.errorTitle
        message: root.viewModel.errorMessage
        isRetryable: root.viewModel.errorRetryable
        retryAction: () => root.viewModel.retry()
    }

    ErrorView {
        objectName: "artistDetail.notFound"
        anchors.fill: parent
        visible: !root.viewModel.hasDetail
                 && (root.loadState === PageLoadState.Loaded || root.loadState === PageLoadState.LoadingMore)
        title: qsTr("Unable to load artist")
        message: qsTr("Artist not found")
        isRetryable: true
        retryAction: () => root.viewModel.retry()
    }

    Flickable {
        id: scroll
        objectName: "artistDetail.scrollView"
        anchors.fill: parent
        visible: root.showsContent
        clip: true
        contentWidth: width
        contentHeight: content.height + playerBarSlot.height
        ScrollBar.vertical: ScrollBar {}
        // The content fades out under the top edge (shader back ends only).
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
        layer.effect: TopFadeMask { fadeHeight: 96 }

        Column {
            id: content
            width: scroll.width
            topPadding: 24
            bottomPadding: 24
            spacing: 24

            // The header: artwork, texts and buttons.
            RowLayout {
                x: 24
                width: parent.width - 48
                spacing: 20

                RoundedArtwork {
                    objectName: "artistDetail.artwork"
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: 180
                    Layout.preferredHeight: 180
                    url: root.viewModel.artworkUrl
                    radius: 90
                    placeholderSymbol: "person.fill"
                    placeholderSymbolSize: 40
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    Layout.minimumHeight: 180
                    spacing: 8

                    PlainLabel {
                        objectName: "artistDetail.typeLabel"
                        visible: text !== ""
                        text: root.viewModel.typeLabel.toUpperCase()
                        color: Theme.textSecondary
                        font.pixelSize: Theme.subheadlineSize
                    }
                    PlainLabel {
                        objectName: "artistDetail.name"
                        Layout.fillWidth: true
                        text: root.viewModel.artistName
                        font.pixelSize: 28
                        font.weight: Font.Bold
                    }
                    PlainLabel {
                        objectName: "artistDetail.audience"
                        visible: text !== ""
                        text: root.viewModel.monthlyAudience
                        color: Theme.textSecondary
                        font.pixelSize: Theme.subheadlineSize
                    }
                    PlainLabel {
                        objectName: "artistDetail.description"
                        Layout.fillWidth: true
                        visible: text !== ""
                        text: root.viewModel.artistDescription
                        color: Theme.textSecondary
                        font.pixelSize: Theme.subheadlineSize
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                    }
                    Item { Layout.fillHeight: true }
                    RowLayout {
                        spacing: 12

                        PillButton {
                            objectName: "artistDetail.shuffle"
                            visible: root.viewModel.showsShuffle
                            enabled: root.viewModel.shuffleEnabled
                            text: qsTr("Shuffle")
                            symbol: "shuffle"
                            onClicked: root.viewModel.shuffleAllSongs()
                        }
                        PillButton {
                            objectName: "artistDetail.mix"
                            visible: root.viewModel.showsMix
                            text: qsTr("Mix")
                            symbol: "play.circle"
                            onClicked: root.viewModel.playMix()
                        }
                        // Bordered once subscribed, prominent before; a
                        // spinner in place of the text while it changes.
                        Item {
                            objectName: "artistDetail.subscribe"
                            visible: root.viewModel.showsSubscribe
                            implicitWidth: subscribed.visible ? subscribed.implicitWidth : subscribe.implicitWidth
                            implicitHeight: Math.max(subscribed.implicitHeight, subscribe.implicitHeight)

                            PillButton {
                                id: subscribed
                                anchors.fill: parent
                                visible: root.viewModel.isSubscribed
                                enabled: !root.viewModel.isSubscribing
                                text: root.viewModel.isSubscribing ? "" : root.viewModel.subscribeText
                                onClicked: root.viewModel.toggleSubscription()
                            }
                            CompatGlassProminentButton {
                                id: subscribe
                                anchors.fill: parent
                                visible: !root.viewModel.isSubscribed
                                enabled: !root.viewModel.isSubscribing
                                text: root.viewModel.isSubscribing ? "" : root.viewModel.subscribeText
                                onClicked: root.viewModel.toggleSubscription()
                            }
                            BusyIndicator {
                                anchors.centerIn: parent
                                width: 16
                                height: 16
                                visible: root.viewModel.isSubscribing
                                running: visible
                            }
                        }
                    }
                }
            }

            Rectangle {
                x: 24
                width: parent.width - 48
                height: 1
                color: Theme.separator
            }

            // The top songs.
            Column {
                objectName: "artistDetail.songs"
                x: 24
                width: parent.width - 48
                spacing: 12
                visible: root.viewModel.topSongs.length > 0

                RowLayout {
                    width: parent.width

                    PlainLabel {
                        objectName: "artistDetail.songsTitle"
                        Layout.fillWidth: true
                        text: root.viewModel.songsTitle
                        font.pixelSize: 22
                        font.weight: Font.DemiBold
                    }
                    SeeAllLink {
                        objectName: "artistDetail.songsSeeAll"
                        visible: root.viewModel.songsSeeAll
                        onClicked: root.viewModel.openTopSongs()
                    }
                }

                Column {
                    width: parent.width

                    Repeater {
                        model: root.viewModel.topSongs

                        delegate: Column {
                            id: songEntry

                            required property int index
                            required property var modelData

                            width: parent?.width ?? 0

                            SongRow {
                                id: songRow
                                objectName: "artistDetail.topSong." + songEntry.index
                                width: parent.width
                                song: songEntry.modelData
                                artworkSize: 40
                                verticalPadding: 8
                                albumWidth: 150
                                titleObjectName: "artistDetail.topSongTitle"
                                likeModel: root.viewModel.topSongLike(songEntry.index)
                                onClicked: root.viewModel.playTopSong(songEntry.index)
                                onMenuRequested: fromKeyboard => itemMenuSlot.show(
                                    root.viewModel.topSongMenu(songEntry.index), fromKeyboard ? songRow : null)
                            }
                            Rectangle {
                                x: 44
                                width: parent.width - 44
                                height: 1
                                color: Theme.separator
                                visible: songEntry.index < root.viewModel.topSongs.length - 1
                            }
                        }
                    }
                }
            }

            // The shelves, in page order.
            Repeater {
                model: root.viewModel.shelves

                delegate: CarouselShelfSection {
                    id: shelfView

                    required property int index
                    required property var modelData
                    readonly property int card: shelfView.modelData.card
                    readonly property bool wide: shelfView.card === root.cards.episode
                    readonly property bool round: shelfView.card === root.cards.artist
                                                  || shelfView.card === root.cards.relatedArtist
                    readonly property real artworkWidth: shelfView.wide ? 220
                                                         : shelfView.card === root.cards.relatedArtist ? 120 : 140
                    readonly property real artworkHeight: shelfView.wide ? 124 : shelfView.artworkWidth

                    objectName: "artistDetail.shelf"
                    width: content.width
                    title: shelfView.modelData.title
                    model: shelfView.modelData.items
                    itemSpacing: 16
                    contentInset: 24
                    rowHeight: shelfView.artworkHeight + 64
                    header: Component {
                        RowLayout {
                            PlainLabel {
                                objectName: "artistDetail.shelfTitle"
                                Layout.fillWidth: true
                                text: shelfView.modelData.title
                                font.pixelSize: 22
                                font.weight: Font.DemiBold
                            }
                            SeeAllLink {
                                objectName: "artistDetail.seeAll"
                                visible: shelfView.modelData.seeAll
                                onClicked: root.viewModel.openSeeAll(shelfView.index)
                            }
                        }
                    }
                    delegate: ArtistCard {
                        id: card

                        required property int index
                        required property var modelData

                        item: modelData
                        artworkWidth: shelfView.artworkWidth
                        artworkHeight: shelfView.artworkHeight
                        round: shelfView.round
                        symbol: shelfView.round ? "person.fill"
                                : shelfView.wide ? "play.rectangle"
                                : shelfView.card === root.cards.album ? "square.stack"
                                : shelfView.card === root.cards.podcast ? "mic.fill" : "music.note.list"
                        onClicked: root.viewModel.activate(shelfView.index, index)
                        onMenuRequested: fromKeyboard => itemMenuSlot.show(
                            root.viewModel.cardMenu(shelfView.index, card.index), fromKeyboard ? card : null)
                    }
                }
            }
        }
    }

    PullToRefreshModifier {
        anchors.fill: scroll
        visible: scroll.visible
        flickable: scroll
        controller: root.viewModel.pullToRefresh
    }

    ItemMenuSlot {
        id: itemMenuSlot
        objectName: "artistDetail.itemMenuSlot"
        anchors.fill: parent
        registry: root.registry
    }

    // The player bar at the bottom; none while the error shows.
    PageSlot {
        id: playerBarSlot

        objectName: "artistDetail.playerBarSlot"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: page ? page.implicitHeight : 0
        registry: root.registry
        kind: root.viewModel.playerBar && root.showsPlayerBar ? PageKind.PlayerBar : PageKind.None
        viewModel: root.viewModel.playerBar
        pageProperties: ({ audioOutputs: root.viewModel.audioOutputs })
    }
}
