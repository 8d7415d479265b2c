pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tamro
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
    readonly property Item page: keeper.page
    // The page's title for the window's toolbar; empty when it has none.
    readonly property string navigationTitle: root.page?.navigationTitle ?? ""
    // The page's item for the window toolbar's trailing end; null when none.
    readonly property Item toolbarItem: root.page?.toolbarItem ?? null
    // The page draws its own background up through the window's toolbar.
    readonly property bool hidesToolbarBackground: root.page?.hidesToolbarBackground ?? false
    // Whether this is the page its stack shows (or it is in no stack). A
    // stack made anew under a pushed page (back from the other mode) draws
    // the page beneath during the push's slide: a page taking the keys then
    // keeps them hidden.
    readonly property bool isShownPage: root.StackView.view === null || root.StackView.status === StackView.Active
                                        || root.StackView.status === StackView.Activating
    // Pages made while the slot itself is still being made are never
    // destroyed (the engine holds them until its own creation ends): the
    // first page waits for completion.
    property bool completed: false

    // The first page is made on completion with everything the slot was
    // given. Later changes come in bursts (a navigation step sets kind, view
    // model and properties one after the other): they make one page, with
    // all of them, once the burst is over, so no page is made on a kind with
    // the last kind's model or properties.
    onKindChanged: keeper.scheduleRebuild()
    onViewModelChanged: keeper.scheduleRebuild()
    onPagePropertiesChanged: keeper.scheduleRebuild()
    onRegistryChanged: keeper.scheduleRebuild()
    Component.onCompleted: {
        root.completed = true;
        root.rebuild();
    }

    // Takes the page away the moment its view model goes, before the page
    // can read it as null; the slot then shows nothing until it gets a new one.
    PageKeeper {
        id: keeper
        onRebuildDue: root.rebuild()
        onReleased: root._releasedKind = root.kind
    }
    // The kind whose page went with its model; -1 when none did.
    property int _releasedKind: -1

    function rebuild(): void {
        keeper.cancelRebuild();
        if (!root.completed)
            return;
        // The model's loss nulls the slot's model too: no page on nothing.
        if (root._releasedKind === root.kind && root.viewModel === null)
            return;
        root._releasedKind = -1;
        keeper.retirePage();
        const component = root.registry?.component(root.kind) ?? null;
        if (!component)
            return;
        const properties = Object.assign({ viewModel: root.viewModel, width: root.width, height: root.height },
                                         root.pageProperties);
        const page = component.createObject(root, properties);
        keeper.viewModel = root.viewModel;
        keeper.page = page;
        // A page placing slots of its own gets the registry.
        if (page && "registry" in page)
            page.registry = root.registry;
    }

    onWidthChanged: if (root.page) root.page.width = root.width
    onHeightChanged: if (root.page) root.page.height = root.height
}
