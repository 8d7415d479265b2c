import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// The detail column's page and the stack pushed above it, kept in step with
// the controller's navigation path.
StackView {
    id: root

    // A push or pop slides pages sideways: they stay inside the column, not
    // drawn over the sidebar.
    clip: root.clipsPages

    // A PageRegistry, typed loosely: the video root places a stack too, and
    // naming the registry's type there would make the types a cycle.
    required property QtObject registry
    property PageEntry rootEntry: null
    property NavigationPath path: null
    // Extra initial properties of the root page.
    property var rootProperties: ({})
    // The top page's title.
    readonly property string navigationTitle: root.currentItem?.navigationTitle ?? ""
    // The top page's toolbar item (the watch page's Ask button).
    readonly property Item toolbarItem: root.currentItem?.toolbarItem ?? null
    readonly property bool hidesToolbarBackground: root.currentItem?.hidesToolbarBackground ?? false
    // The window's music stack clips in a taller frame of its own, so that
    // a page can draw up through the toolbar.
    property bool clipsPages: true
    // Back pops one pushed page off the controller's path; the page beneath
    // was kept alive by the stack, scrolled where the user left it.
    readonly property bool canGoBack: (root.path?.depth ?? 0) > 0 && root.depth > 1
    // The title of the page a step back shows.
    readonly property string backTitle: root.canGoBack ? (root.get(root.depth - 2)?.navigationTitle ?? "") : ""

    // Built once complete: a push while the stack is still being made leaves
    // a page that a later clear does not remove (a second page drawn at the
    // stack's corner).
    property bool _complete: false

    // Entry and properties change one after the other for one step: one
    // rebuild once both are in, never a page on the other's properties.
    onRootEntryChanged: if (root._complete) later.scheduleRebuild()
    // The video root gets its registry after it is made, its entry before.
    onRegistryChanged: if (root._complete) later.scheduleRebuild()
    onRootPropertiesChanged: if (root._complete) later.scheduleRebuild()
    PageKeeper {
        id: later
        onRebuildDue: root.rebuild()
    }
    onPathChanged: if (root._complete) root.sync()
    Component.onCompleted: {
        root._complete = true;
        root.rebuild();
    }

    Connections {
        target: root.path

        function onChanged(): void {
            root.sync();
        }
    }

    // Not bound: the StackView instantiates it in its own context.
    Component {
        id: slot

        PageSlot {}
    }

    function pageOf(entry: PageEntry): var {
        const texts = entry.title !== "" ? { title: entry.title, message: entry.message } : {};
        return { registry: root.registry, kind: entry.kind, viewModel: entry.viewModel, pageProperties: texts };
    }

    function rebuild(): void {
        // The stack takes its pages out of the window as it lets them go: a
        // page still meant to show would show there (and report itself shown)
        // on its way out, as a hidden stack's top page does. Hidden first, a
        // page leaves as it is, already gone from the user's eyes.
        for (let i = 0; i < root.depth; ++i) {
            const page = root.get(i, StackView.DontLoad);
            if (page)
                page.visible = false;
        }
        root.clear(StackView.Immediate);
        if (root.rootEntry) {
            const page = root.pageOf(root.rootEntry);
            page.pageProperties = Object.assign(page.pageProperties, root.rootProperties);
            root.push(slot, page, StackView.Immediate);
        }
        root.sync();
    }

    function goBack(): void {
        if (root.canGoBack)
            root.path.pop();
    }

    // Pops what left the path, then pushes what is new on it.
    function sync(): void {
        const entries = root.path?.entries ?? [];
        let kept = 1;
        while (kept < root.depth && root.get(kept).entry === entries[kept - 1])
            ++kept;
        if (kept < root.depth)
            root.pop(root.get(kept - 1));
        for (let i = root.depth - 1; root.depth > 0 && i < entries.length; ++i)
            root.push(slot, Object.assign(root.pageOf(entries[i]), { entry: entries[i] }));
    }
}
