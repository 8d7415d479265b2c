import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The item menu a page's ItemMenu slot shows: any ContextMenuModel, opened
// at once at the pointer (or under `anchor`). The model lives as long as
// this menu does.
Item {
    id: root

    required property ContextMenuModel viewModel
    property Item anchor: null
    readonly property alias menu: menu

    ItemSubmenu {
        id: menu
        objectName: "itemMenu"
        menuModel: root.viewModel
        submenuComponent: Component { ItemSubmenu {} }
    }

    Component.onCompleted: {
        if (!root.viewModel)
            return;
        if (root.anchor)
            menu.popup(root.anchor, 0, root.anchor.height);
        else
            menu.popup();
    }
    Component.onDestruction: root.viewModel?.dispose()
}
