import QtQuick
import QtQuick.Layouts
import Tamro
import Tamro.ViewModels

// The split view: sidebar and detail columns, the toolbar and the right
// lyrics or queue panel above them.
Item {
    id: root

    required property MainWindowController controller
    required property PageRegistry registry
    // The music sidebar's rows, profile row and source switch.
    property SidebarViewModel sidebar: null
    // The shown page's title, set from inside the split's component.
    property string navigationTitle: ""
    // The stack on screen, music's or video's; null where the page keeps
    // none. Its back navigation is the toolbar's, Alt+Left's and the
    // pointer's back button's.
    property DetailStack stack: null
    // The page on top draws its background through the toolbar; set from
    // inside the split's component.
    property bool hidesToolbarBackground: false
    // Where the detail column starts.
    readonly property real detailLeft: !root.controller.allColumnsVisible ? 0
                                       : (root.controller.videoMode ? Theme.videoSidebarWidth : Theme.sidebarWidth) + 1
    // What the right panel's glass blurs: the columns under it.
    readonly property Item glassBackdrop: columns

    function goBack(): void {
        root.stack?.goBack();
    }

    ColumnLayout {
        id: columns

        anchors.fill: parent
        spacing: 0

        // Above the columns: a page that hides the toolbar's background
        // draws its own up through it, under the toolbar's controls.
        Item {
            objectName: "toolbar"
            z: 1
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.toolbarHeight

            Rectangle {
                objectName: "toolbarBackground"
                anchors.fill: parent
                anchors.leftMargin: root.hidesToolbarBackground ? parent.width : 0
                color: Theme.surface
            }
            // Over the sidebar the band always keeps its colour.
            Rectangle {
                width: root.detailLeft
                height: parent.height
                visible: root.hidesToolbarBackground
                color: Theme.surface
            }

            ToolbarButton {
                id: sidebarToggle

                objectName: "sidebarToggle"
                anchors.left: parent.left
                glyph: "☰"
                onClicked: root.controller.allColumnsVisible = !root.controller.allColumnsVisible
            }

            ToolbarButton {
                objectName: "navigationBack"
                anchors.left: sidebarToggle.right
                visible: root.stack?.canGoBack ?? false
                symbol: "chevron.left"
                toolTip: root.stack?.backTitle ?? ""
                accessibleName: toolTip !== "" ? toolTip : qsTr("Back")
                onClicked: root.goBack()
            }

            // Centred, clear of the two buttons on the leading edge.
            PlainLabel {
                objectName: "navigationTitle"
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 4 * Theme.toolbarHeight - 32)
                text: root.navigationTitle
                font.bold: true
                elide: Text.ElideRight
            }

            // The top page's own item at the trailing end (the primary
            // action's place), lent by the page while it is on top: the
            // page keeps owning it and takes it back when covered.
            Item {
                id: pageToolbarItems

                objectName: "toolbarPageItems"
                anchors.right: commandBarButton.visible ? commandBarButton.left : parent.right
                anchors.rightMargin: 4
                height: parent.height
                width: shown?.visible ? shown.width : 0

                property Item shown: root.stack?.toolbarItem ?? null
                property Item lent: null
                property Item lentFrom: null

                onShownChanged: {
                    if (pageToolbarItems.lent && pageToolbarItems.lentFrom)
                        pageToolbarItems.lent.parent = pageToolbarItems.lentFrom;
                    pageToolbarItems.lent = pageToolbarItems.shown;
                    pageToolbarItems.lentFrom = pageToolbarItems.shown?.parent ?? null;
                    if (pageToolbarItems.shown)
                        pageToolbarItems.shown.parent = pageToolbarItems;
                }
            }

            ToolbarButton {
                id: commandBarButton
                objectName: AccessibilityID.mainWindowAiButton
                anchors.right: parent.right
                visible: root.controller.supportsCommandBarUI
                glyph: "✦"
                toolTip: root.controller.commandBarTooltip
                onClicked: root.controller.openCommandBar()
            }
        }

        // A new reset id rebuilds the sidebar and every page below it.
        Loader {
            id: split

            Layout.fillWidth: true
            Layout.fillHeight: true
            property string resetID: root.controller.contentResetID
            onResetIDChanged: { split.active = false; split.active = true; }

            sourceComponent: RowLayout {
                spacing: 0

                // The video sidebar's column is narrower (200 to 300, 220 ideal).
                Rectangle {
                    Layout.preferredWidth: !root.controller.allColumnsVisible ? 0
                                           : root.controller.videoMode ? Theme.videoSidebarWidth : Theme.sidebarWidth
                    Layout.fillHeight: true
                    visible: root.controller.allColumnsVisible
                    color: Theme.surface

                    PageSlot {
                        objectName: "sidebarSlot"
                        anchors.fill: parent
                        registry: root.registry
                        kind: root.controller.videoMode ? PageKind.VideoSidebar
                                                        : root.sidebar ? PageKind.MusicSidebar : PageKind.None
                        viewModel: root.controller.videoMode ? root.controller.videoSidebar : root.sidebar
                        // The video sidebar's foot is the music sidebar's.
                        pageProperties: root.controller.videoMode
                                        ? { profile: root.sidebar?.profile ?? null, sourceToggle: root.sidebar?.sourceToggle ?? null }
                                        : ({})
                    }
                }

                Rectangle {
                    Layout.preferredWidth: 1
                    Layout.fillHeight: true
                    visible: root.controller.allColumnsVisible
                    color: Theme.separator
                }

                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    PageSlot {
                        id: video

                        anchors.fill: parent
                        visible: root.controller.videoMode
                        registry: root.registry
                        kind: root.controller.videoMode ? PageKind.VideoContent : PageKind.None
                        viewModel: root.controller.videoContent
                    }

                    // A stack only where the window keeps a path (Liked
                    // Music, a pin); a section page keeps its own. Pages
                    // slide inside the column, clipped by a frame that
                    // reaches up through the toolbar.
                    Item {
                        objectName: "detailClip"
                        y: -Theme.toolbarHeight
                        width: parent.width
                        height: parent.height + Theme.toolbarHeight
                        clip: true
                        visible: !root.controller.videoMode

                        Loader {
                            id: detail

                            y: Theme.toolbarHeight
                            width: parent.width
                            height: parent.height - Theme.toolbarHeight
                            sourceComponent: root.controller.detailKeepsStack ? stack : single
                        }
                    }
                    Binding {
                        target: root
                        property: "stack"
                        value: root.controller.videoMode ? (video.page?.navigationStack ?? null)
                                                         : detail.item as DetailStack
                    }
                    Binding {
                        target: root
                        property: "hidesToolbarBackground"
                        value: root.controller.videoMode ? (root.stack?.hidesToolbarBackground ?? false)
                                                         : (detail.item?.hidesToolbarBackground ?? false)
                    }
                    Binding {
                        target: root
                        property: "navigationTitle"
                        value: root.controller.videoMode ? (root.stack?.navigationTitle ?? "")
                                                         : (detail.item?.navigationTitle ?? "")
                    }

                    Loader {
                        anchors.centerIn: parent
                        active: root.controller.detailPlaceholder !== ""

                        sourceComponent: PlainLabel {
                            objectName: "detailPlaceholder"
                            text: root.controller.detailPlaceholder
                            color: Theme.textSecondary
                        }
                    }
                }
            }
        }
    }

    Component {
        id: stack

        DetailStack {
            objectName: "detailStack"
            clipsPages: false
            registry: root.registry
            rootEntry: root.controller.detailRoot
            path: root.controller.detailPath
        }
    }

    Component {
        id: single

        PageSlot {
            objectName: "detailPage"
            registry: root.registry
            kind: root.controller.detailRoot?.kind ?? PageKind.None
            viewModel: root.controller.detailRoot?.viewModel ?? null
            pageProperties: root.controller.detailRoot?.title
                            ? { title: root.controller.detailRoot.title, message: root.controller.detailRoot.message }
                            : ({})
        }
    }

    // One page back.
    Shortcut {
        sequences: ["Alt+Left", "Back"]
        enabled: root.stack?.canGoBack ?? false
        onActivated: root.goBack()
    }

    // Lyrics win over the queue; the panel slides in from the trailing edge.
    PageSlot {
        id: rightPanel

        objectName: "rightPanel"
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        anchors.topMargin: Theme.toolbarHeight + Theme.rightPanelTop
        anchors.bottomMargin: Theme.rightPanelBottom
        anchors.rightMargin: shown ? Theme.rightPanelTrailing : -width
        // The queue's side panel is wider than the lyrics and the popup.
        width: kind === PageKind.QueueSidePanel ? Theme.queueSidePanelWidth : Theme.rightPanelWidth
        readonly property bool shown: root.controller.rightPanel !== PageKind.None
        readonly property bool showsQueue: kind === PageKind.QueueSidePanel || kind === PageKind.QueuePopup
        opacity: shown ? 1 : 0
        registry: root.registry
        kind: root.controller.rightPanel
        viewModel: root.controller.rightPanelViewModel
        // The video bar has no queue button: there the queue closes itself.
        pageProperties: showsQueue ? { showsCloseButton: root.controller.videoMode } : ({})

        Behavior on anchors.rightMargin { NumberAnimation { duration: Theme.panelDuration; easing.type: Easing.InOutQuad } }
        Behavior on opacity { NumberAnimation { duration: Theme.panelDuration; easing.type: Easing.InOutQuad } }
    }

    // Escape hides the queue in either mode; the command bar, when up,
    // takes Escape first.
    Shortcut {
        sequence: "Escape"
        enabled: rightPanel.showsQueue && !root.controller.commandBarPresented
        onActivated: (rightPanel.viewModel as QueueListController)?.close()
    }

    // The pointer's back button anywhere in the window: above everything,
    // taking that button only, so every other press and the wheel pass
    // through to what lies beneath.
    MouseArea {
        objectName: "navigationBackButtonArea"
        anchors.fill: parent
        acceptedButtons: Qt.BackButton
        enabled: root.stack?.canGoBack ?? false
        onClicked: root.goBack()
    }
}
