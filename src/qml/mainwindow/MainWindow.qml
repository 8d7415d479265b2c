import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The main window's content: what each sign-in state shows, the sheets and
// the overlays. Layout and bindings only; the controller decides.
Item {
    id: root

    required property MainWindowController controller
    required property PageRegistry registry
    // Both may be null: an empty sidebar, no toast.
    property SidebarViewModel sidebar: null
    property AccountErrorToastController accountErrorToast: null
    // Null: files set aside are only logged.
    property KeptFileToastController keptFileToast: null
    // What the command bar's glass blurs: the content under the overlays.
    readonly property Item glassBackdrop: content

    Component.onCompleted: root.controller.windowAppeared()

    Loader {
        id: content

        objectName: "windowContent"
        anchors.fill: parent
        sourceComponent: {
            switch (root.controller.content) {
            case MainWindowController.SignInUnavailable: return signInUnavailable;
            case MainWindowController.SignedInContent: return signedInContent;
            case MainWindowController.MainContent: return mainContent;
            default: return initializing;
            }
        }
        onLoaded: root.controller.contentAppeared()
    }

    Component {
        id: signInUnavailable

        PageSlot {
            registry: root.registry
            kind: PageKind.SignInRequired
            pageProperties: ({ title: root.controller.signInUnavailableTitle,
                               message: root.controller.signInUnavailableMessage })
        }
    }

    Component {
        id: initializing

        InitializingView {}
    }

    // The same content as a separate component, so moving between the two
    // rows builds it afresh.
    Component {
        id: signedInContent

        MainContent {
            controller: root.controller
            registry: root.registry
            sidebar: root.sidebar
        }
    }

    Component {
        id: mainContent

        MainContent {
            controller: root.controller
            registry: root.registry
            sidebar: root.sidebar
        }
    }

    // Ctrl+K belongs to the application shortcuts: a second claim here would
    // make the key ambiguous, and Qt fires neither.

    // The command bar: a click anywhere outside it closes it. Built only
    // while shown or fading out.
    Loader {
        id: commandBar

        readonly property bool shown: root.controller.supportsCommandBarUI && root.controller.commandBarPresented
        // The overlay's opacity as it last reported it: read from the item
        // itself, `active` would depend on what it makes (a binding loop).
        property real overlayOpacity: 0

        anchors.fill: parent
        active: commandBar.shown || commandBar.overlayOpacity > 0

        sourceComponent: Item {
            id: overlay

            objectName: AccessibilityID.mainWindowCommandBarOverlay
            opacity: 0
            Component.onCompleted: overlay.opacity = Qt.binding(() => commandBar.shown ? 1 : 0)
            Behavior on opacity { NumberAnimation { duration: Theme.overlayDuration; easing.type: Easing.InOutQuad } }
            onOpacityChanged: commandBar.overlayOpacity = overlay.opacity

            MouseArea {
                anchors.fill: parent
                onClicked: root.controller.commandBarPresented = false
            }

            PageSlot {
                anchors.top: parent.top
                anchors.topMargin: Theme.commandBarTop
                anchors.horizontalCenter: parent.horizontalCenter
                width: 500
                height: parent.height / 2
                scale: 0.95 + 0.05 * overlay.opacity
                registry: root.registry
                kind: PageKind.CommandBar
                viewModel: root.controller.commandBarViewModel
            }
        }
    }

    // The account-error toast, centred at the top.
    Loader {
        objectName: "accountErrorToastSlot"
        anchors.top: parent.top
        anchors.topMargin: Theme.toastTop
        anchors.horizontalCenter: parent.horizontalCenter
        active: root.accountErrorToast !== null

        sourceComponent: AccountErrorToast {
            width: implicitWidth
            controller: root.accountErrorToast
        }
    }

    // Files kept aside as unreadable, below the account-error toast.
    Loader {
        objectName: "keptFileToastSlot"
        anchors.top: parent.top
        anchors.topMargin: Theme.toastTop + 72
        anchors.horizontalCenter: parent.horizontalCenter
        active: root.keptFileToast !== null && root.keptFileToast.isVisible

        sourceComponent: ToastView {
            // At its widest: the message names a file and its folder.
            width: Theme.toastMaxWidth
            message: root.keptFileToast.message
            maximumLineCount: 6
            isError: true
            dismissible: true
            onDismissRequested: root.keptFileToast.dismiss()
        }
    }

    // The sheets exist only once their pages are registered.
    Loader {
        active: root.registry.has(PageKind.LoginSheet)
        anchors.fill: parent

        sourceComponent: Item {
            Popup {
                id: loginSheet

                objectName: "loginSheet"
                anchors.centerIn: parent
                modal: true
                visible: root.controller.showLoginSheet
                // Closing by Escape or a click outside drops the binding: restore it.
                onClosed: {
                    root.controller.showLoginSheet = false;
                    loginSheet.visible = Qt.binding(() => root.controller.showLoginSheet);
                }

                contentItem: PageSlot {
                    registry: root.registry
                    kind: PageKind.LoginSheet
                    viewModel: root.controller
                }
            }
        }
    }

    // The sheet's "Continue" is its only way out: it records the version.
    // Built the first time it is presented, then kept: most starts show none.
    Loader {
        property bool presented: false

        active: presented && root.registry.has(PageKind.WhatsNewSheet)
        anchors.fill: parent
        Binding on presented {
            when: root.controller.whatsNewPresented
            value: true
            restoreMode: Binding.RestoreNone
        }

        sourceComponent: Item {
            Popup {
                id: whatsNewSheet

                objectName: "whatsNewSheet"
                anchors.centerIn: parent
                modal: true
                closePolicy: Popup.NoAutoClose
                padding: 0
                width: Theme.whatsNewWidth
                height: Math.min(Theme.whatsNewMaxHeight, parent.height)
                visible: root.controller.whatsNewPresented
                onOpened: whatsNewSlot.page?.forceActiveFocus()

                contentItem: PageSlot {
                    id: whatsNewSlot
                    registry: root.registry
                    kind: PageKind.WhatsNewSheet
                    viewModel: root.controller.whatsNewSheetModel
                }
            }
        }
    }
}
