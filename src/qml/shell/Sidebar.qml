import QtQuick
import QtQuick.Controls
import Tamro
import Tamro.ViewModels

// Not `ComponentBehavior: Bound`: the list makes its section headers
// outside this file's context (Qt 6.4 refuses bound ones).
// The music mode's sidebar: the section groups and the pinned playlists
// (right click or the Menu key for their menu, drag to reorder), with the
// profile row and the source switch at its foot.
Item {
    id: root

    objectName: "sidebar"
    required property SidebarViewModel viewModel

    ListView {
        id: list

        objectName: "sidebar.list"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: footer.top
        topMargin: 6
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.viewModel
        section.property: "section"
        section.delegate: sectionHeader
        footer: (root.viewModel?.showsPlaylists ?? false) && root.viewModel.pinCount === 0 ? emptyPlaylists : null
        ScrollBar.vertical: ScrollBar {}

        delegate: TamroSidebarRow {
            id: row

            required property int index
            required property bool isPin
            required property string rowTitle
            required property string rowIcon
            required property string rowName
            required property bool rowSelected
            required property int pinIndex
            readonly property string pinId: row.isPin ? root.viewModel.pinId(row.pinIndex) : ""

            // Pinned rows have no identifier of their own; their place names them.
            objectName: row.isPin ? "sidebar.pin." + row.pinIndex : row.rowName
            width: ListView.view.width
            title: row.rowTitle
            systemImage: row.rowIcon
            isSelected: row.rowSelected
            z: drag.active ? 2 : 1
            onClicked: root.viewModel.clickRow(row.index)
            Keys.onMenuPressed: if (row.isPin) row.openMenu(20, row.height)

            function openMenu(x: real, y: real): void {
                menu.pinId = row.pinId;
                menu.popup(row, x, y);
            }

            transform: Translate { y: drag.active ? drag.translation.y : 0 }

            SecondaryTapHandler {
                // The row, a button, takes the press itself and would cancel
                // an exclusive grab; a passive one still sees the release.
                gesturePolicy: TapHandler.DragThreshold
                enabled: row.isPin
                onTapped: (point) => row.openMenu(point.position.x, point.position.y)
            }

            // A drop lands before the pin it covers; the manager moves it.
            DragHandler {
                id: drag

                objectName: "sidebar.pinDrag"
                enabled: row.isPin
                target: null
                xAxis.enabled: false
                onActiveChanged: {
                    if (drag.active)
                        return;
                    const steps = Math.round(drag.translation.y / row.height);
                    if (steps === 0)
                        return;
                    const to = steps < 0 ? row.pinIndex + steps : row.pinIndex + steps + 1;
                    root.viewModel.movePin(row.pinIndex,
                                           Math.max(0, Math.min(root.viewModel.pinCount, to)));
                }
            }
        }
    }

    Component {
        id: sectionHeader

        SidebarSectionHeader {
            width: list.width
            viewModel: root.viewModel
        }
    }

    // With no pins there is no row for the Playlists header to sit above:
    // signed in, the list ends with it all the same.
    Component {
        id: emptyPlaylists

        SidebarSectionHeader {
            width: list.width
            viewModel: root.viewModel
            section: root.viewModel.playlistsTitle
        }
    }

    // One menu for every pinned row; it acts on the row it opened for.
    Menu {
        id: menu

        property string pinId

        objectName: "sidebar.pinMenu"

        // The theme's colours, whatever the platform palette says.
        background: Rectangle {
            implicitWidth: 200
            color: Theme.surfaceRaised
            radius: 6
            border.width: Theme.hairlineWidth
            border.color: Theme.hairline
        }

        Instantiator {
            model: root.viewModel?.pinMenu ?? []
            onObjectAdded: (index, object) => menu.insertItem(index, object)
            onObjectRemoved: (index, object) => menu.removeItem(object)

            delegate: MenuItem {
                id: entry

                required property var modelData

                objectName: "sidebar.pinMenu." + (modelData.divider ? "divider" : modelData.action)
                text: modelData.divider ? "" : modelData.title
                enabled: !modelData.divider
                height: modelData.divider ? 9 : implicitHeight
                onTriggered: root.viewModel.pinMenuAction(menu.pinId, modelData.action)

                background: Rectangle {
                    color: entry.highlighted && !entry.modelData.divider ? Theme.quaternaryFill : "transparent"
                    radius: 4
                }
                contentItem: Item {
                    implicitWidth: entryLabel.implicitWidth + 30
                    implicitHeight: entryLabel.implicitHeight

                    Rectangle {
                        visible: modelData.divider
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width
                        height: 1
                        color: Theme.separator
                    }
                    Row {
                        visible: !modelData.divider
                        spacing: 8

                        SymbolIcon {
                            name: modelData.icon ?? ""
                            size: 14
                            color: modelData.action === "remove" ? Theme.errorRed : Theme.textSecondary
                        }
                        PlainLabel {
                            id: entryLabel

                            text: modelData.divider ? "" : modelData.title
                            color: modelData.action === "remove" ? Theme.errorRed : Theme.textPrimary
                        }
                    }
                }
            }
        }
    }

    SidebarFooterView {
        id: footer

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        profile: root.viewModel?.profile ?? null
        sourceToggle: root.viewModel?.sourceToggle ?? null
    }
}
