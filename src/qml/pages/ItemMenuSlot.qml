import QtQuick
import Tamro
import Tamro.ViewModels

// The slot a page shows its rows' and cards' item menus in. A menu opened
// from the keyboard sits under its row (the anchor); from the pointer, at it.
PageSlot {
    id: root

    // A fresh menu from the page view model (null: none), opened at once.
    function show(menu: QtObject, anchor: Item): void {
        root.kind = PageKind.None;
        root.viewModel = menu;
        root.pageProperties = anchor ? { anchor: anchor } : {};
        root.kind = menu && root.registry ? PageKind.ItemMenu : PageKind.None;
        root.rebuild();
    }
}
