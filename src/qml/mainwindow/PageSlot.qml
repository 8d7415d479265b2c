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

    // A stack hands over kind and view model one after the other before the
    // slot is complete: no page is made for the first alone.
    property bool complete: false

    onKindChanged: if (root.complete) root.rebuild()
    onViewModelChanged: if (root.complete) root.rebuild()
    Component.onCompleted: {
        root.complete = true;
        root.rebuild();
    }

    function rebuild(): void {
        root.page?.destroy();
        const component = root.registry.component(root.kind);
        const properties = Object.assign({ viewModel: root.viewModel, width: root.width, height: root.height },
                                         root.pageProperties);
        root.page = component ? component.createObject(root, properties) : null;
    }

    onWidthChanged: if (root.page) root.page.width = root.width
    onHeightChanged: if (root.page) root.page.height = root.height
}
