pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The profile row: the account (photo, name, handle), a loading
// placeholder, a fetch error to tap, a retry row, guest mode or signed out.
// The account and guest faces open the account switcher above the row.
Item {
    id: root

    property SidebarProfileModel model: null
    readonly property int face: root.model?.face ?? SidebarProfileModel.SignedOut
    readonly property bool usesGuestLabel: root.face === SidebarProfileModel.Retry
                                           || root.face === SidebarProfileModel.Guest
                                           || root.face === SidebarProfileModel.SignedOut

    implicitHeight: button.implicitHeight

    AbstractButton {
        id: button

        objectName: root.model?.identifier ?? ""
        width: root.width
        hoverEnabled: true
        enabled: root.face !== SidebarProfileModel.Loading
        leftPadding: 12
        rightPadding: 12
        topPadding: 8
        bottomPadding: 8
        onClicked: root.model?.activate()

        Accessible.role: Accessible.Button
        Accessible.name: root.model?.accessibilityLabel ?? ""
        Accessible.description: root.model?.accessibilityHint ?? ""

        background: Rectangle {
            color: button.hovered ? Theme.quaternaryFill : "transparent"
        }

        contentItem: Row {
            spacing: 10

            // Avatar, placeholder disc, warning or guest symbol.
            Item {
                anchors.verticalCenter: parent.verticalCenter
                width: root.usesGuestLabel ? 24 : 32
                height: width

                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: Theme.quaternaryFill
                    visible: root.face === SidebarProfileModel.Profile || root.face === SidebarProfileModel.Loading
                }
                SymbolIcon {
                    anchors.centerIn: parent
                    visible: root.face === SidebarProfileModel.Profile && !photo.showsImage
                    name: "person.fill"
                    size: 14
                    color: Theme.textSecondary
                }
                // The photo over the disc, which shows until it arrives.
                RoundedArtwork {
                    id: photo

                    objectName: "sidebarProfile.avatar"
                    anchors.fill: parent
                    visible: root.face === SidebarProfileModel.Profile
                    url: root.face === SidebarProfileModel.Profile ? (root.model?.avatarURL ?? "") : ""
                    radius: width / 2
                    targetSize: Qt.size(32, 32)
                    placeholder: Component { Item {} }
                }
                SymbolIcon {
                    anchors.centerIn: parent
                    visible: root.face === SidebarProfileModel.Error
                    name: "exclamationmark.triangle.fill"
                    size: 20
                    color: Theme.warning
                }
                SymbolIcon {
                    anchors.centerIn: parent
                    visible: root.usesGuestLabel
                    name: "person.crop.circle"
                    size: 24
                    color: Theme.textSecondary
                }
            }

            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: button.availableWidth - 32 - 10 - 20
                spacing: 2

                // Loading: two grey bars.
                Rectangle {
                    visible: root.face === SidebarProfileModel.Loading
                    width: 80
                    height: 12
                    radius: 2
                    color: Theme.quaternaryFill
                }
                Rectangle {
                    visible: root.face === SidebarProfileModel.Loading
                    width: 60
                    height: 10
                    radius: 2
                    color: Theme.quaternaryFill
                }
                PlainLabel {
                    objectName: "sidebarProfile.title"
                    visible: root.face !== SidebarProfileModel.Loading
                    width: parent.width
                    text: root.face === SidebarProfileModel.Profile ? (root.model?.name ?? "")
                        : root.face === SidebarProfileModel.Error ? qsTr("Failed to load") : qsTr("Guest Mode")
                    font.weight: Font.Medium
                }
                PlainLabel {
                    objectName: "sidebarProfile.subtitle"
                    width: parent.width
                    // A longer language's words go on a second line before any is cut.
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    visible: text !== "" && root.face !== SidebarProfileModel.Loading
                    text: root.face === SidebarProfileModel.Profile ? (root.model?.handle ?? "")
                        : root.face === SidebarProfileModel.Error ? qsTr("Tap to retry") : (root.model?.subtitle ?? "")
                    font.pixelSize: Theme.captionSize
                    color: Theme.textSecondary
                }
            }

            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.face === SidebarProfileModel.Profile && (root.model?.showsChevron ?? false)
                name: "chevron.up.chevron.down"
                size: 12
                color: Theme.textSecondary
            }
        }
    }

    Instantiator {
        active: (root.model?.showingAccountSwitcher ?? false) && root.model?.accountSwitcher !== null

        delegate: Popup {
            id: popup

            objectName: "accountSwitcherPopup"
            parent: button
            x: 8
            // Set, not bound: the popup moves itself to stay in the window,
            // and a bound y would then loop.
            onHeightChanged: popup.y = -popup.height - 4
            Component.onCompleted: popup.y = -popup.height - 4
            padding: 0
            visible: true
            focus: true
            background: null
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
            onClosed: if (root.model) root.model.showingAccountSwitcher = false

            // By file: the panel and its effects load on the first click.
            contentItem: Loader {
                id: panel

                Component.onCompleted: panel.setSource(Qt.resolvedUrl("../accounts/AccountSwitcherPopover.qml"),
                                                       { model: root.model.accountSwitcher })

                Connections {
                    target: panel.item
                    function onDismissRequested() { popup.close(); }
                }
            }
        }
    }
}
