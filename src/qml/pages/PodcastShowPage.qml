import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamro
import Tamro.ViewModels

// A podcast show: the header of the show it was opened with, Play Latest,
// the library toggle, and the first five episodes with Show All. The load
// runs while the page shows; a failed one shows its error in the episode
// section, with Retry when it may help.
// Not a bound-components file: the repeater makes its rows itself.
Item {
    id: root

    required property PodcastShowController viewModel
    // Shown in the window's toolbar while the page is on top.
    readonly property string navigationTitle: root.viewModel.title
    property QtObject registry: null
    // What the player bar's glass blurs: the content moving under it.
    readonly property Item glassBackdrop: scroller

    readonly property int loadState: root.viewModel.loadingState

    objectName: "podcastShowPage"

    Component.onCompleted: root.updateShown()
    onVisibleChanged: root.updateShown()
    // A popped page may outlive its view model by a turn.
    Component.onDestruction: root.viewModel?.disappeared()

    function updateShown(): void {
        if (!root.viewModel)
            return;
        if (root.visible)
            root.viewModel.appeared();
        else
            root.viewModel.disappeared();
    }

    function openArtworkMenu(): void {
        const menu = root.viewModel.artworkMenu();
        itemMenuSlot.show(menu, null);
    }

    function openItemMenu(row: int): void {
        const menu = root.viewModel.itemMenu(row);
        itemMenuSlot.show(menu, null);
    }

    AccentBackground {
        anchors.fill: parent
        imageUrl: root.viewModel.artworkUrl
        dark: Theme.dark
    }

    Flickable {
        id: scroller
        objectName: "podcastShow.scrollView"
        anchors.fill: parent
        anchors.bottomMargin: playerBarSlot.height
        clip: true
        contentWidth: width
        contentHeight: content.implicitHeight + 48
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content
            x: 24
            y: 24
            width: scroller.width - 48
            spacing: 24

            // The header.
            RowLayout {
                Layout.fillWidth: true
                spacing: 20

                RoundedArtwork {
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: 180
                    Layout.preferredHeight: 180
                    width: 180
                    height: 180
                    radius: 12
                    url: root.viewModel.artworkUrl
                    placeholderSymbol: "mic.fill"
                    placeholderSymbolSize: 48

                    // The favorites entry, on a secondary click.
                    SecondaryTapHandler {
                        onTapped: root.openArtworkMenu()
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    Layout.minimumHeight: 180
                    spacing: 8

                    PlainLabel {
                        objectName: "podcastShow.title"
                        Layout.fillWidth: true
                        text: root.viewModel.title
                        font.pixelSize: 28
                        font.weight: Font.Bold
                        wrapMode: Text.Wrap
                    }
                    PlainLabel {
                        objectName: "podcastShow.author"
                        Layout.fillWidth: true
                        visible: text !== ""
                        text: root.viewModel.author
                        color: Theme.textSecondary
                        font.pixelSize: 20
                    }
                    PlainLabel {
                        objectName: "podcastShow.description"
                        Layout.fillWidth: true
                        visible: text !== ""
                        text: root.viewModel.description
                        color: Theme.textSecondary
                        wrapMode: Text.Wrap
                        maximumLineCount: 4
                        elide: Text.ElideRight
                    }
                    Item { Layout.fillHeight: true; width: 1 }
                    RowLayout {
                        spacing: 12

                        CompatGlassProminentButton {
                            objectName: "podcastShow.playLatest"
                            visible: root.viewModel.hasEpisodes
                            text: qsTr("Play Latest")
                            onClicked: root.viewModel.playLatest()
                        }
                        Button {
                            id: libraryToggle
                            objectName: "podcastShow.libraryToggle"
                            visible: root.viewModel.showsLibraryToggle
                            enabled: !root.viewModel.isSubscribing
                            text: root.viewModel.isSubscribed ? qsTr("In Library") : qsTr("Add to Library")
                            onClicked: root.viewModel.requestToggleSubscription()
                            leftPadding: 12
                            rightPadding: 12
                            background: Rectangle {
                                implicitHeight: 28
                                radius: height / 2
                                color: libraryToggle.down ? Theme.separator : Theme.surfaceRaised
                                border.color: Theme.separator
                                opacity: libraryToggle.enabled ? 1 : 0.6
                            }
                            contentItem: Item {
                                implicitWidth: toggleLabel.implicitWidth
                                implicitHeight: toggleLabel.implicitHeight
                                Row {
                                    id: toggleLabel
                                    anchors.centerIn: parent
                                    visible: !root.viewModel.isSubscribing
                                    spacing: 6
                                    SymbolIcon {
                                        anchors.verticalCenter: parent.verticalCenter
                                        name: root.viewModel.isSubscribed ? "checkmark" : "plus"
                                        size: 14
                                        color: Theme.textPrimary
                                    }
                                    Label {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: libraryToggle.text
                                        color: Theme.textPrimary
                                    }
                                }
                                BusyIndicator {
                                    objectName: "podcastShow.subscribing"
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
            }

            Rectangle {
                Layout.fillWidth: true
                height: 1
                color: Theme.separator
            }

            // The episode section.
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 16

                RowLayout {
                    Layout.fillWidth: true
                    PlainLabel {
                        text: qsTr("Episodes")
                        font.pixelSize: 22
                        font.weight: Font.DemiBold
                    }
                    Item { Layout.fillWidth: true; height: 1 }
                    Button {
                        objectName: "podcastShow.showAll"
                        visible: root.viewModel.showsShowAll
                        flat: true
                        text: qsTr("Show All")
                        palette.buttonText: Theme.accent
                        font.weight: Font.Medium
                        onClicked: root.viewModel.showAll()
                    }
                }

                BusyIndicator {
                    objectName: "podcastShow.loading"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.margins: 16
                    visible: root.loadState === PageLoadState.Loading
                    running: visible
                }

                ErrorView {
                    objectName: "podcastShow.error"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 220
                    visible: root.loadState === PageLoadState.Failed
                    title: root.viewModel.errorTitle
                    message: root.viewModel.errorMessage
                    isRetryable: root.viewModel.errorRetryable
                    retryAction: () => root.viewModel.retry()
                }

                Column {
                    objectName: "podcastShow.episodes"
                    Layout.fillWidth: true
                    visible: root.loadState !== PageLoadState.Loading
                    spacing: 12

                    Repeater {
                        model: root.viewModel.episodes

                        delegate: Column {
                            id: entry

                            required property int index
                            required property string title
                            required property string description
                            required property string thumbnailUrl
                            required property string duration
                            required property string publishedDate
                            required property bool isPlayed
                            required property real progress
                            required property bool showsProgress

                            width: parent ? parent.width : 0
                            spacing: 12

                            PodcastEpisodeRow {
                                objectName: "podcastShow.episodeRow"
                                width: parent.width
                                title: entry.title
                                description: entry.description
                                thumbnailUrl: entry.thumbnailUrl
                                duration: entry.duration
                                publishedDate: entry.publishedDate
                                isPlayed: entry.isPlayed
                                progress: entry.progress
                                showsProgress: entry.showsProgress
                                onClicked: root.viewModel.playEpisode(entry.index)
                                onMenuRequested: root.openItemMenu(entry.index)
                            }
                            Rectangle {
                                width: parent.width
                                height: 1
                                color: Theme.separator
                            }
                        }
                    }
                }
            }
        }
    }

    ItemMenuSlot {
        id: itemMenuSlot
        objectName: "podcastShow.itemMenuSlot"
        anchors.fill: parent
        registry: root.registry
    }

    Connections {
        target: root.viewModel

        function onSubscriptionErrorChanged(): void {
            if (root.viewModel.hasSubscriptionError)
                subscriptionAlert.open();
        }
    }

    Dialog {
        id: subscriptionAlert
        objectName: "podcastShow.subscriptionError"
        anchors.centerIn: parent
        // A set width: sized by its wrapped text, the dialog's width would
        // feed back into that text's (a binding loop at each retranslation).
        width: 380
        modal: true
        title: qsTr("Subscription Error")
        onClosed: root.viewModel.dismissSubscriptionError()

        PlainLabel {
            width: subscriptionAlert.availableWidth
            wrapMode: Text.WordWrap
            text: root.viewModel.subscriptionError !== "" ? root.viewModel.subscriptionError
                                                           : qsTr("An unknown error occurred")
        }

        footer: DialogButtons {
            PillButton {
                text: qsTr("OK")
                prominent: true
                onClicked: root.viewModel.dismissSubscriptionError()
            }
        }
    }

    PageSlot {
        id: playerBarSlot

        objectName: "podcastShow.playerBarSlot"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: page ? page.implicitHeight : 0
        registry: root.registry
        kind: root.viewModel.playerBar ? PageKind.PlayerBar : PageKind.None
        viewModel: root.viewModel.playerBar
        pageProperties: ({ audioOutputs: root.viewModel.audioOutputs })
    }
}
