import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// Like and more, only for a signed-in user outside guest mode.
Row {
    id: root

    required property MiniPlayerModel model

    spacing: 5
    visible: root.model.showsTrackActions

    MiniPlayerIconButton {
        objectName: AccessibilityID.miniPlayerLike
        systemName: root.model.likeSymbol
        isActive: root.model.isLiked
        size: 23
        fontSize: 12
        label: root.model.likeLabel
        accessibilityValue: root.model.likeValue
        enabled: root.model.hasTrack
        onClicked: root.model.like()
    }
    MiniPlayerIconButton {
        id: more
        objectName: "miniPlayer.more"
        systemName: "ellipsis"
        size: 23
        fontSize: 12
        label: qsTr("More")
        ToolTip.visible: false
        // The menu is made on first use: most opens never show it.
        property Menu menu: null
        onClicked: {
            if (!more.menu)
                more.menu = menuComponent.createObject(more) as Menu;
            more.menu.opened ? more.menu.close() : more.menu.popup(more, 0, more.height);
        }

        Component {
            id: menuComponent
            Menu {
                MenuItem {
                    objectName: "miniPlayer.more.library"
                    text: root.model.libraryItemTitle
                    icon.name: root.model.libraryItemSymbol
                    enabled: root.model.hasTrack
                    onTriggered: root.model.toggleLibrary()
                }
                MenuItem {
                    objectName: "miniPlayer.more.dislike"
                    text: root.model.dislikeItemTitle
                    icon.name: root.model.dislikeItemSymbol
                    enabled: root.model.hasTrack
                    onTriggered: root.model.dislike()
                }
            }
        }
    }
}
