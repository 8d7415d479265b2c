pragma ComponentBehavior: Bound
import QtQuick
import Tamro.ViewModels

// Shows the registered page of a kind on its view model, or nothing.
// Registered components may declare `property QtObject registry`.
Item {
    id: root

    // A PageRegistry; typed loosely because pages place slots too, and a
    // page naming the registry's type would make the types a cycle.
    required property QtObject registry
    property int kind: PageKind.None
    property QtObject viewModel: null
    // The stack entry this slot shows, when it is one.
    property PageEntry entry: null
    // Extra initial properties of the page (a placeholder's texts).
    property var pageProperties: ({})
    property Item page: null
    // The page's title for the window's toolbar; empty when it has none.
    readonly property string navigationTitle: root.page?.navigationTitle ?? ""
    // Pages made while the slot itself is still being made are never
    // destroyed (the engine holds them until its own creation ends): the
    // first page waits for completion.
    property bool completed: false

    // Whichever of the three changes last makes the page with all of them.
    onKindChanged: root.rebuild()
    onViewModelChanged: root.rebuild()
    onPagePropertiesChanged: root.rebuild()
    onRegistryChanged: root.rebuild()
    Component.onCompleted: {
        root.completed = true;
        root.rebuild();
    }

    function rebuild(): void {
        if (!root.completed)
            return;
        root.page?.destroy();
        const component = root.registry?.component(root.kind) ?? null;
        const properties = Object.assign({ viewModel: root.viewModel, width: root.width, height: root.height },
                                         root.pageProperties);
        root.page = component ? component.createObject(root, properties) : null;
        // A page placing slots of its own gets the registry.
        if (root.page && "registry" in root.page)
            root.page.registry = root.registry;
    }

    onWidthChanged: if (root.page) root.page.width = root.width
    onHeightChanged: if (root.page) root.page.height = root.height
}
