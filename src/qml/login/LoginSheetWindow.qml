import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamro
import Tamro.ViewModels

// The sign-in sheet: a fixed 500 × 650 window-modal window over the main
// window. Its content is exactly one of recovery, the sign-in page and a
// progress indicator; leaving the sign-in page deletes its web view. Not a
// bound component file: Qt 6.4 refuses a Loader its bound components.
Window {
    id: root

    required property LoginSheetController controller

    objectName: "loginSheet"
    title: qsTr("Sign in to YouTube Music")
    modality: Qt.WindowModal
    flags: Qt.Dialog
    width: Theme.loginSheetWidth
    height: Theme.loginSheetHeight
    minimumWidth: Theme.loginSheetWidth
    minimumHeight: Theme.loginSheetHeight
    maximumWidth: Theme.loginSheetWidth
    maximumHeight: Theme.loginSheetHeight
    color: Theme.background
    Component.onCompleted: root.controller.followVisibility(root)
    // Closing the window by the window manager is a dismiss like the button.
    onClosing: close => {
        close.accepted = false;
        root.controller.close();
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            objectName: "loginSheetHeader"
            Layout.fillWidth: true
            Layout.margins: Theme.spacing * 2
            spacing: Theme.spacing

            PlainLabel {
                text: qsTr("Sign in to YouTube Music")
                font.bold: true
                Layout.fillWidth: true
            }
            BusyIndicator {
                objectName: "loginCheckIndicator"
                visible: root.controller.isCheckingLogin
                running: visible
                implicitWidth: 13
                implicitHeight: 13
                padding: 0
                scale: 0.8
                // The theme's dark is the background: the dots need a colour.
                palette.dark: Theme.textSecondary
            }
            ToolButton {
                objectName: "loginSheetClose"
                flat: true
                text: Theme.glyphCloseCircle
                font.pixelSize: 16
                palette.buttonText: Theme.textSecondary
                background: null
                Accessible.name: qsTr("Close")
                onClicked: root.controller.close()
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.separator
        }

        Loader {
            objectName: "loginSheetContent"
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: {
                switch (root.controller.content) {
                case LoginSheetController.Recovery:
                    return recoveryContent;
                case LoginSheetController.SignInPage:
                    return signInPage;
                default:
                    return preparing;
                }
            }
        }
    }

    Component {
        id: preparing

        Item {
            objectName: "loginPreparing"
            BusyIndicator {
                anchors.centerIn: parent
                running: true
                palette.dark: Theme.textSecondary
            }
        }
    }

    Component {
        id: signInPage

        LoginWebView {
            objectName: "loginWebView"
            source: root.controller.webViewSource
            pageColor: Theme.background
            textColor: Theme.textPrimary
            onNavigationToYouTubeMusic: root.controller.navigationToYouTubeMusic()
        }
    }

    Component {
        id: recoveryContent

        Item {
            objectName: "loginRecovery"

            ColumnLayout {
                anchors.centerIn: parent
                width: parent.width - 64
                spacing: 16

                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: Theme.glyphWarningTriangle
                    color: Theme.warning
                    font.pixelSize: 32
                    Accessible.ignored: true
                }
                PlainLabel {
                    objectName: "loginRecoveryTitle"
                    Layout.alignment: Qt.AlignHCenter
                    font.bold: true
                    text: root.controller.restoreUnavailableMode ? qsTr("Sign-In Temporarily Unavailable")
                                                                 : qsTr("Sign-In Cleanup Required")
                }
                PlainLabel {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.maximumWidth: 340
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    elide: Text.ElideNone
                    color: Theme.textSecondary
                    text: root.controller.restoreUnavailableMode
                          ? qsTr("Tamro could not read saved sign-in data. Retry to restore your session.")
                          //: Failed login cleanup explanation
                          : qsTr("Tamro could not safely clear saved sign-in data. Retry before signing in again.")
                }
                PillButton {
                    id: retryButton

                    readonly property bool busy: root.controller.isRetryingRecovery
                                                 || root.controller.isLoginCleanupInProgress

                    objectName: "loginRecoveryRetry"
                    Layout.alignment: Qt.AlignHCenter
                    text: busy ? "" : qsTr("Retry")
                    prominent: true
                    Accessible.name: qsTr("Retry")
                    enabled: !root.controller.isRetryingRecovery && !root.controller.isSigningOut
                             && !root.controller.isLoginCleanupInProgress
                    onClicked: root.controller.retryLoginRecovery()

                    BusyIndicator {
                        anchors.centerIn: parent
                        visible: retryButton.busy
                        running: visible
                        implicitWidth: 16
                        implicitHeight: 16
                        palette.dark: Theme.textSecondary
                    }
                }
                PillButton {
                    objectName: "loginRecoverySignOut"
                    Layout.alignment: Qt.AlignHCenter
                    visible: root.controller.restoreUnavailableMode
                    text: qsTr("Sign Out")
                    enabled: !root.controller.isSigningOut && !root.controller.isLoginCleanupInProgress
                    onClicked: root.controller.signOutForRecovery()
                }
            }
        }
    }

    Dialog {
        id: signOutFailure

        objectName: "signOutIncomplete"
        anchors.centerIn: parent
        width: 380
        modal: true
        title: qsTr("Sign Out Incomplete")
        visible: root.controller.signOutFailurePresented
        closePolicy: Popup.NoAutoClose
        onClosed: root.controller.signOutFailurePresented = false

        PlainLabel {
            width: signOutFailure.availableWidth
            wrapMode: Text.WordWrap
            elide: Text.ElideNone
            //: Sign-out durable storage failure message
            text: qsTr("Tamro could not remove saved sign-in data. Try signing out again before quitting.")
        }

        footer: DialogButtons {
            PillButton {
                objectName: "signOutIncompleteOK"
                text: qsTr("OK")
                onClicked: signOutFailure.close()
            }
            PillButton {
                objectName: "signOutIncompleteRetry"
                text: qsTr("Retry")
                prominent: true
                onClicked: {
                    signOutFailure.close();
                    root.controller.signOutForRecovery();
                }
            }
        }
    }
}
