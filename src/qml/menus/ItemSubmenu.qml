import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// A menu drawn from a ContextMenuModel: its visible rows in order, a
// submenu for each submenu entry, and rebuilt whenever the model's entries
// change. Labels are plain text: a title never becomes markup.
Menu {
    id: menu

    property ContextMenuModel menuModel: null
    // Makes the nested submenus; set by the menu that owns this one.
    property Component submenuComponent: null
    property var made: []

    title: menu.menuModel?.title ?? ""
    cascade: true
    // As wide as its widest row (a menu keeps its background's width
    // otherwise, and a longer language's label was cut at its edge).
    width: {
        let widest = 0;
        for (let i = 0; i < menu.count; ++i)
            widest = Math.max(widest, menu.itemAt(i)?.implicitWidth ?? 0);
        return Math.max(menu.implicitWidth, widest + menu.leftPadding + menu.rightPadding);
    }

    background: Rectangle {
        implicitWidth: 220
        color: Theme.surfaceRaised
        radius: 6
        border.width: Theme.hairlineWidth
        border.color: Theme.hairline
    }

    // The entry that opens a submenu, drawn like the others.
    delegate: MenuItem {
        id: opener

        readonly property var openedModel: opener.subMenu ? opener.subMenu.menuModel : null

        background: Rectangle {
            color: opener.highlighted ? Theme.quaternaryFill : "transparent"
            radius: 4
        }
        contentItem: Row {
            spacing: 8

            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: opener.openedModel?.symbol ?? ""
                size: 14
                color: Theme.textSecondary
            }
            PlainLabel {
                objectName: "itemMenu.label"
                anchors.verticalCenter: parent.verticalCenter
                text: opener.subMenu?.title ?? ""
            }
        }
    }

    onAboutToShow: menu.menuModel?.appeared()
    onMenuModelChanged: menu.rebuild()
    Component.onCompleted: menu.rebuild()

    Connections {
        target: menu.menuModel
        function onEntriesChanged() { menu.rebuild(); }
    }

    function rebuild(): void {
        for (const object of menu.made) {
            if (object instanceof Menu)
                menu.removeMenu(object);
            else
                menu.removeItem(object);
        }
        const made = [];
        const rows = menu.menuModel ? menu.menuModel.visibleRows() : [];
        for (const row of rows) {
            const entry = menu.menuModel.entry(row);
            if (entry.kind === MenuEntryKind.Separator) {
                const separator = separatorComponent.createObject(null);
                menu.addItem(separator);
                made.push(separator);
            } else if (entry.kind === MenuEntryKind.Submenu) {
                if (!menu.submenuComponent || !entry.submenu)
                    continue;
                const submenu = menu.submenuComponent.createObject(null, {
                    menuModel: entry.submenu,
                    submenuComponent: menu.submenuComponent
                });
                submenu.objectName = "itemMenu.submenu." + entry.key;
                menu.addMenu(submenu);
                const opener = menu.itemAt(menu.count - 1);
                if (opener)
                    opener.objectName = "itemMenu.entry." + entry.key;
                made.push(submenu);
            } else {
                const item = entryComponent.createObject(null, { row: row, entry: entry });
                menu.addItem(item);
                made.push(item);
            }
        }
        menu.made = made;
    }

    Component {
        id: separatorComponent
        MenuSeparator {
            objectName: "itemMenu.separator"
            contentItem: Rectangle {
                implicitWidth: 200
                implicitHeight: 1
                color: Theme.separator
            }
        }
    }

    Component {
        id: entryComponent
        MenuItem {
            id: item

            property int row: -1
            property var entry: ({})
            readonly property bool isNote: item.entry.kind === MenuEntryKind.Note

            objectName: "itemMenu.entry." + item.entry.key
            text: item.entry.label ?? ""
            enabled: item.entry.enabled ?? false
            onTriggered: menu.menuModel.trigger(item.row)

            background: Rectangle {
                color: item.highlighted && item.enabled ? Theme.quaternaryFill : "transparent"
                radius: 4
            }
            contentItem: Row {
                spacing: 8
                opacity: item.enabled || item.isNote ? 1 : 0.45

                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: item.entry.symbol ?? ""
                    size: 14
                    color: item.entry.destructive ? Theme.errorRed : Theme.textSecondary
                }
                PlainLabel {
                    objectName: "itemMenu.label"
                    anchors.verticalCenter: parent.verticalCenter
                    text: item.entry.label ?? ""
                    color: item.entry.destructive ? Theme.errorRed
                                                  : item.isNote ? Theme.textSecondary : Theme.textPrimary
                }
            }
        }
    }
}
