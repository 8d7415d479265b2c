import QtQuick
import Tamro
import Tamro.ViewModels

// The Home page's favorites shelf: one card per favorite in the store's
// order. A click plays a song with its radio or opens the item's page;
// cards dragged onto each other reorder the favorites (internal drags
// only); a secondary click opens the card's menu. Registered as
// PageKind.FavoritesShelf: the host's slot gives the FavoritesShelfModel.
// Not a bound-components file: the carousel makes its cards outside this
// file's context.
CarouselShelfSection {
    id: root

    required property FavoritesShelfModel viewModel
    property QtObject registry: null
    readonly property string dragKey: "application/x-tamro-favorite"

    objectName: "favoritesShelf"
    title: qsTr("Favorites")
    accessibilityLabel: qsTr("Favorites")
    model: root.viewModel.items
    sectionSpacing: 12
    itemSpacing: 16
    pageFraction: 0.85
    contentInset: 24
    rowHeight: 160 + 8 + 36 + 20
    showsControls: !root.viewModel.isDragging
    header: Component {
        PlainLabel {
            text: qsTr("Favorites")
            font.pixelSize: 22
            font.weight: Font.DemiBold
        }
    }

    delegate: Item {
        id: cell

        required property int index
        required property string title
        required property string subtitle
        required property string kind
        required property url thumbnailUrl
        property string payload: ""

        width: 160
        height: card.height

        FavoriteItemCard {
            id: card
            index: cell.index
            title: cell.title
            subtitle: cell.subtitle
            kind: cell.kind
            thumbnailUrl: cell.thumbnailUrl
            gradientStart: root.viewModel.gradientStart(cell.title)
            gradientEnd: root.viewModel.gradientEnd(cell.title)
            opacity: drag.active ? 0.8 : 1
            z: drag.active ? 10 : 0
            onClicked: root.viewModel.tap(cell.index)

            Drag.active: drag.active
            Drag.dragType: Drag.Internal
            Drag.keys: [root.dragKey]
            Drag.source: cell
            Drag.hotSpot.x: 80
            Drag.hotSpot.y: 80

            DragHandler {
                id: drag
                enabled: root.viewModel.canEdit
                onActiveChanged: {
                    if (drag.active) {
                        cell.payload = root.viewModel.dragPayload(cell.index);
                        root.viewModel.dragStarted(cell.index);
                    } else {
                        card.Drag.drop();
                        root.viewModel.dragEnded(cell.index);
                        card.x = 0;
                        card.y = 0;
                    }
                }
            }
            SecondaryTapHandler {
                onTapped: root.openItemMenu(cell.index)
            }
        }
        DropArea {
            anchors.fill: parent
            keys: [root.dragKey]
            onDropped: drop => {
                const payload = drop.source && drop.source.payload !== undefined ? drop.source.payload : "";
                if (root.viewModel.drop(payload, cell.index))
                    drop.accept();
            }
        }
    }

    // A card's menu, made for each secondary click.
    function openItemMenu(row: int): void {
        menuSlot.show(root.viewModel.itemMenu(row), null);
    }

    ItemMenuSlot {
        id: menuSlot
        objectName: "favoritesShelf.itemMenuSlot"
        width: root.width
        height: 0
        registry: root.registry
    }
}
