pragma ComponentBehavior: Bound
import QtQuick
import Tamro.ViewModels

// Shows the registered page of a kind on its view model, or nothing.
Item {
    id: root

    required property PageRegistry registry
    property int kind: PageKind.None
    property QtObject viewModel: null
    // The stack entry this slot shows, when it is one.
    property PageEntry entry: null
    // Extra initial properties of the page (a placeholder's texts).
    property var pageProperties: ({})
    property Item page: null
    // Pages made while the slot itself is still being made are never
    // destroyed (the engine holds them until its own creation ends): the
    // first page waits for completion.
    property bool completed: false

    // Whichever of the three changes last makes the page with all of them.
    onKindChanged: root.rebuild()
    onViewModelChanged: root.rebuild()
    onPagePropertiesChanged: root.rebuild()
    Component.onCompleted: {
        root.completed = true;
        root.rebuild();
    }

    function rebuild(): void {
        if (!root.completed)
            return;
        root.page?.destroy();
        const component = root.registry.component(root.kind);
        const properties = Object.assign({ viewModel: root.viewModel, width: root.width, height: root.height },
                                         root.pageProperties);
        root.page = component ? component.createObject(root, properties) : null;
    }

    onWidthChanged: if (root.page) root.page.width = root.width
    onHeightChanged: if (root.page) root.page.height = root.height
}
