import QtQuick

// The object of a QML file, made while `active` and destroyed when not. Only
// then is the file's type loaded, with its imports: a type named in a
// delegate loads with the file that names it, even while nothing is made.
// Like an Instantiator's object it is no child of a window (no transient
// parent); unlike one, it takes required properties (`properties`, read at
// each making). With a `parentItem` it is that item's child instead, for
// content placed in a window.
QtObject {
    id: root

    // Absolute: Qt.resolvedUrl("…") in the caller's file.
    property url source
    property bool active: false
    property var properties: ({})
    property Item parentItem: null
    readonly property QtObject object: root.made

    property QtObject made: null

    onActiveChanged: root.sync()
    Component.onCompleted: root.sync()

    function sync(): void {
        if (root.active && root.made === null) {
            const component = Qt.createComponent(root.source);
            if (component.status !== Component.Ready) {
                console.warn(component.errorString());
                return;
            }
            // Parented here, so it is no window's child and the collector
            // leaves it alone.
            root.made = component.createObject(root.parentItem ?? root, root.properties);
        } else if (!root.active && root.made !== null) {
            const old = root.made;
            root.made = null;
            old.destroy();
        }
    }
}
