pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The account switcher's panel: the accounts, guest mode and sign-out over
// the model, which runs every action. Emits `dismissRequested` after an
// action succeeded; the presenter closes it. Owns the sign-out alert.
CompatGlassContainer {
    id: root

    required property AccountSwitcherModel model

    signal dismissRequested()

    readonly property int hoverDuration: DesktopPreferences.reduceMotion ? 0 : Theme.hoverDuration

    objectName: "accountSwitcher"
    spacing: 8
    // At least the minimum; wider when the guest row's texts need it.
    implicitWidth: Math.max(Theme.accountSwitcherMinWidth,
                            16 + 24 + Theme.avatarSize + 12 + guestTexts.neededWidth + 12 + guestCheck.implicitWidth)
    implicitHeight: stack.implicitHeight + 16

    // Each presentation starts without the alert of an earlier one.
    Component.onCompleted: root.model.closeSignOutFailure()

    Connections {
        target: root.model
        function onDismissRequested() { root.dismissRequested(); }
        function onSignOutFailurePresentedChanged() {
            if (root.model.signOutFailurePresented)
                alert.open();
            else
                alert.close();
        }
    }

    CompatGlass {
        width: root.width
        height: root.height
        radius: Theme.accountSwitcherRadius
        interactive: true
        takesInput: true
    }

    Column {
        id: stack
        x: 8
        y: 8
        width: root.width - 16
        spacing: 4

        // Header: the title, and a small spinner while the list loads.
        Item {
            objectName: "accountSwitcher.header"
            width: parent.width
            implicitWidth: title.implicitWidth + 24 + spinner.width
            height: Math.max(title.implicitHeight, spinner.height) + 12

            PlainLabel {
                id: title
                x: 12
                y: 8
                text: qsTr("Switch Account")
                font.pixelSize: Theme.subheadlineSize
                font.weight: Font.DemiBold
            }
            BusyIndicator {
                id: spinner
                objectName: "accountSwitcher.progress"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: title.verticalCenter
                width: 16
                height: 16
                padding: 0
                visible: root.model.isLoading
                running: root.model.isLoading
            }
        }

        ListView {
            id: list
            objectName: "accountSwitcher.accountsList"
            width: parent.width
            height: Math.min(list.contentHeight + 4, Theme.accountListMaxHeight)
            topMargin: 2
            bottomMargin: 2
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: root.model
            ScrollBar.vertical: ScrollBar {
                policy: list.contentHeight + 4 > Theme.accountListMaxHeight ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }

            delegate: Column {
                id: entry

                required property int index
                required property string name
                required property string handle
                required property string kind
                required property url thumbnail
                required property bool selected

                width: ListView.view.width

                AccountRowView {
                    objectName: "accountSwitcher.account." + entry.index
                    width: parent.width
                    name: entry.name
                    handle: entry.handle
                    kind: entry.kind
                    thumbnail: entry.thumbnail
                    isSelected: entry.selected
                    enabled: !root.model.isLoading
                    onSelectRequested: root.model.selectAccount(entry.index)
                }
                // Between rows only, indented past the photo.
                Item {
                    width: parent.width
                    height: 1
                    visible: entry.index < list.count - 1
                    Rectangle {
                        objectName: "accountSwitcher.divider"
                        x: 56
                        width: parent.width - 56
                        height: 1
                        color: Theme.separator
                        opacity: 0.3
                    }
                }
            }
        }

        AbstractButton {
            id: guestRow

            objectName: "accountSwitcher.guestMode"
            width: parent.width
            hoverEnabled: true
            leftPadding: 12
            rightPadding: 12
            topPadding: 9
            bottomPadding: 9
            onClicked: root.model.enterGuestMode()

            readonly property bool isGuest: root.model.isGuestModeEnabled

            Accessible.role: Accessible.Button
            Accessible.name: qsTr("Guest Mode, browse without personalization")
            Accessible.selectable: true
            Accessible.selected: guestRow.isGuest

            background: Rectangle {
                radius: Theme.accountRowRadius
                color: guestRow.isGuest
                       ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, guestRow.hovered ? 0.12 : 0.08)
                       : Qt.rgba(Theme.textPrimary.r, Theme.textPrimary.g, Theme.textPrimary.b, guestRow.hovered ? 0.05 : 0)
                border.width: guestRow.isGuest ? Theme.hairlineWidth : 0
                border.color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.18)
                antialiasing: true
                Behavior on color { ColorAnimation { duration: root.hoverDuration; easing.type: Easing.InOutQuad } }
            }

            contentItem: Item {
                implicitHeight: guestLine.implicitHeight

                Row {
                    id: guestLine
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    spacing: 12

                    Rectangle {
                        width: Theme.avatarSize
                        height: Theme.avatarSize
                        radius: width / 2
                        color: Theme.quaternaryFill
                        SymbolIcon {
                            anchors.centerIn: parent
                            name: "person.crop.circle"
                            size: 19
                            color: Theme.textTertiary
                        }
                    }
                    Column {
                        id: guestTexts
                        readonly property real neededWidth: Math.max(guestTitle.implicitWidth, guestSubtitle.implicitWidth)
                        anchors.verticalCenter: parent.verticalCenter
                        width: guestLine.width - Theme.avatarSize - guestLine.spacing
                               - (guestCheck.visible ? guestCheck.width + guestLine.spacing : 0)
                        spacing: 2
                        PlainLabel {
                            id: guestTitle
                            width: parent.width
                            text: qsTr("Guest Mode")
                            font.weight: guestRow.isGuest ? Font.DemiBold : Font.Normal
                        }
                        PlainLabel {
                            id: guestSubtitle
                            width: parent.width
                            text: qsTr("Browse without personalization")
                            font.pixelSize: Theme.captionSize
                            color: Theme.textSecondary
                        }
                    }
                    SymbolIcon {
                        id: guestCheck
                        objectName: "accountSwitcher.guestMode.checkmark"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: guestRow.isGuest
                        name: "checkmark"
                        size: 12
                        font.weight: Font.DemiBold
                        color: Theme.accent
                        Accessible.name: qsTr("Selected")
                    }
                }
            }
        }

        Item {
            width: parent.width
            height: 3
            Rectangle {
                x: 12
                y: 2
                width: parent.width - 24
                height: 1
                color: Theme.separator
                opacity: 0.18
            }
        }

        AbstractButton {
            id: signOutButton

            objectName: "accountSwitcher.signOut"
            width: parent.width
            hoverEnabled: true
            enabled: !root.model.isSigningOut
            leftPadding: 12
            rightPadding: 12
            topPadding: 9
            bottomPadding: 9
            onClicked: root.model.signOut()

            readonly property color tone: signOutButton.hovered ? Theme.signOutRed : Theme.textSecondary

            Accessible.role: Accessible.Button
            Accessible.name: qsTr("Sign Out")

            background: Rectangle {
                radius: 8
                color: Qt.rgba(Theme.signOutRed.r, Theme.signOutRed.g, Theme.signOutRed.b, signOutButton.hovered ? 0.1 : 0)
                Behavior on color { ColorAnimation { duration: root.hoverDuration; easing.type: Easing.InOutQuad } }
            }

            contentItem: Row {
                spacing: 10
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 18
                    name: "rectangle.portrait.and.arrow.right"
                    size: 14
                    font.weight: Font.Medium
                    color: signOutButton.tone
                    Behavior on color { ColorAnimation { duration: root.hoverDuration; easing.type: Easing.InOutQuad } }
                }
                PlainLabel {
                    objectName: "accountSwitcher.signOut.label"
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Sign Out")
                    font.pixelSize: Theme.calloutSize
                    color: signOutButton.tone
                    Behavior on color { ColorAnimation { duration: root.hoverDuration; easing.type: Easing.InOutQuad } }
                }
            }
        }
    }

    // A sign-out that could not remove the saved sign-in data.
    Dialog {
        id: alert

        objectName: "accountSwitcher.signOutAlert"
        parent: Overlay.overlay
        anchors.centerIn: parent
        // A set width: sized by its parts, the dialog's width fed back into
        // its title's and footer's at each retranslation (a binding loop).
        width: 320
        modal: true
        title: qsTr("Sign Out Incomplete")
        // Escape or a click outside closes it like OK; Retry has already
        // started the next sign-out.
        onClosed: {
            if (!root.model.isSigningOut)
                root.model.closeSignOutFailure();
        }

        PlainLabel {
            width: alert.availableWidth
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            //: Sign-out durable storage failure message
            text: qsTr("Tamro could not remove saved sign-in data. Try signing out again before quitting.")
        }

        footer: DialogButtons {
            PillButton {
                objectName: "accountSwitcher.signOutAlert.ok"
                text: qsTr("OK")
                onClicked: {
                    root.model.closeSignOutFailure();
                    alert.close();
                }
            }
            PillButton {
                objectName: "accountSwitcher.signOutAlert.retry"
                text: qsTr("Retry")
                prominent: true
                onClicked: {
                    root.model.closeSignOutFailure();
                    alert.close();
                    root.model.signOut();
                }
            }
        }
    }
}
