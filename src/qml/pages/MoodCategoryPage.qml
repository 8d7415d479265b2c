import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// A mood or genre category pushed onto a section's stack: its shelves once
// loaded, or the state of the load; F5 reloads while it shows. Cards have no
// play button: songs play with radio, the rest open their pages.
// Not a bound-components file: the ListView makes its delegates itself,
// outside this file's context (Qt 6.4 refuses bound ones).
Item {
    id: root

    required property MoodCategoryViewModel viewModel
    // Shown in the window's toolbar while the page is on top.
    readonly property string navigationTitle: root.viewModel.title
    property QtObject registry: null
    // What the player bar's glass blurs: the content moving under it.
    readonly property Item glassBackdrop: shelves
    // The category's title as the service gives it, untranslated.
    readonly property string title: root.viewModel.title

    readonly property int loadState: root.viewModel.loadingState
    readonly property bool loaded: root.loadState === PageLoadState.Loaded
                                   || root.loadState === PageLoadState.LoadingMore

    objectName: "moodCategoryPage"
    readonly property bool mirrored: Qt.application.layoutDirection === Qt.RightToLeft

    Component.onCompleted: {
        root.viewModel.setRightToLeft(root.mirrored);
        root.viewModel.appeared();
    }
    LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true
    onMirroredChanged: root.viewModel.setRightToLeft(root.mirrored)

    Shortcut {
        sequence: "F5"
        enabled: root.visible
        onActivated: root.viewModel.requestRefresh()
    }

    LoadingView {
        objectName: "moodCategoryLoading"
        anchors.fill: parent
        visible: root.loadState === PageLoadState.Idle || root.loadState === PageLoadState.Loading
        message: root.viewModel.loadingText
    }

    ErrorView {
        objectName: "errorView"
        anchors.fill: parent
        visible: root.loadState === PageLoadState.Failed
        title: root.viewModel.errorTitle
        message: root.viewModel.errorMessage
        isRetryable: root.viewModel.errorRetryable
        retryAction: () => root.viewModel.requestRefresh()
    }

    Column {
        objectName: "moodCategoryEmpty"
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -playerBarSlot.height / 2
        width: Math.min(parent.width - 48, 420)
        visible: root.loaded && root.viewModel.sectionCount === 0
        spacing: 16

        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "music.note"
            size: 44
            color: Theme.textSecondary
        }
        PlainLabel {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("No Content Available")
            font.pixelSize: 20
            font.weight: Font.DemiBold
        }
        PlainLabel {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("No songs or playlists found in this category.")
            color: Theme.textSecondary
        }
    }

    ListView {
        id: shelves
        objectName: "moodCategory.scrollView"
        anchors.fill: parent
        visible: root.loaded && root.viewModel.sectionCount > 0
        clip: true
        topMargin: 20
        bottomMargin: 20 + playerBarSlot.height
        spacing: 32
        cacheBuffer: 0
        model: root.viewModel.shelves
        ScrollBar.vertical: ScrollBar {}

        delegate: ItemShelf {
            id: section

            required property int index
            required title
            required shelf

            width: shelves.width
            pageFlickable: shelves
            onActivated: item => root.viewModel.activate(section.index, item)
            onLikeToggled: item => root.viewModel.toggleLike(section.index, item)
            onMenuRequested: item => root.openItemMenu(section.index, item)
        }
    }

    // Pulling past the top refreshes, as F5 does.
    PullToRefreshModifier {
        objectName: "pullToRefresh"
        anchors.fill: shelves
        visible: shelves.visible
        flickable: shelves
        controller: root.viewModel.pullToRefresh
    }

    // A card's item menu, made for each secondary click.
    function openItemMenu(section: int, item: int): void {
        const menu = root.viewModel.itemMenu(section, item);
        itemMenuSlot.show(menu, null);
    }

    ItemMenuSlot {
        id: itemMenuSlot
        objectName: "moodCategoryPage.itemMenuSlot"
        anchors.fill: parent
        registry: root.registry
    }

    // The player bar, in every state but a failed load.
    PageSlot {
        id: playerBarSlot

        objectName: "moodCategoryPage.playerBarSlot"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: root.loadState !== PageLoadState.Failed
        height: page && visible ? page.implicitHeight : 0
        registry: root.registry
        kind: root.viewModel.playerBar ? PageKind.PlayerBar : PageKind.None
        viewModel: root.viewModel.playerBar
        pageProperties: ({ audioOutputs: root.viewModel.audioOutputs })
    }
}
