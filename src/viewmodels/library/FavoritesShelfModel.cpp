/*
 * Connects the favorites shelf's cards to the store, the player, the navigation stack and the menu
 * builder. Cards are addressed by row, and the row methods check it against the store's current
 * items before using it. A drag begins by recording a content id and handing out JSON; the drop
 * parses that JSON, finds the favorite again by its content id and asks the store for the move.
 * The one piece of state kept here during a drag is that content id, from which isDragging is
 * derived.
 */
#include "FavoritesShelfModel.h"

#include "NavigationPath.h"
#include "async/DiagnosticsLogger.h"
#include "feed/FeedPorts.h"
#include "menus/ContextMenuModel.h"
#include "menus/ItemMenuBuilder.h"
#include "models/JsonValue.h"
#include "models/ModelJson.h"
#include "services/favorites/FavoritesManager.h"

#include <QJsonDocument>
#include <QSet>

#include <cmath>

namespace tamro {

// The answer of canEdit() is computed from both the scope and whether it can be saved, so a change
// of either must announce it. The signal may therefore fire when the answer itself is the same.
FavoritesShelfModel::FavoritesShelfModel(FavoritesShelfServices services, QObject *parent)
    : QObject(parent), m_s(services)
{
    if (FavoritesManager *store = m_s.favorites) {
        connect(store, &FavoritesManager::activeScopeIDChanged, this, &FavoritesShelfModel::canEditChanged);
        connect(store, &FavoritesManager::canPersistActiveSnapshotChanged, this, &FavoritesShelfModel::canEditChanged);
    }
}

QObject *FavoritesShelfModel::items() const
{
    return m_s.favorites ? m_s.favorites->itemsModel() : nullptr;
}

// Callers rely on the first test: once this returns true, the store pointer is known to be
// non-null.
bool FavoritesShelfModel::canEdit() const
{
    return m_s.favorites && m_s.favorites->activeScopeID() && m_s.favorites->canPersistActiveSnapshot();
}

void FavoritesShelfModel::tap(int row)
{
    if (!m_s.favorites || row < 0 || row >= m_s.favorites->items().size())
        return;
    const FavoriteItem::ItemType &item = m_s.favorites->items()[row].itemType;
    if (const Song *song = item.asSong()) {
        // A song needs no navigation stack, so it is handled and left before the stack is looked
        // up.
        if (m_s.actions)
            m_s.actions->playSongWithRadio(*song);
        return;
    }
    NavigationPath *stack = path();
    if (!stack)
        return;
    if (const Album *album = item.asAlbum()) {
        // No library target: the favorite's album opens as itself.
        Playlist playlist = ItemMenuBuilder::albumDetailPlaylist(*album, std::nullopt);
        playlist.libraryTargetId.reset();
        stack->push(playlist);
    } else if (const Playlist *playlist = item.asPlaylist()) {
        stack->push(*playlist);
    } else if (const Artist *artist = item.asArtist()) {
        stack->push(*artist);
    } else if (const PodcastShow *show = item.asPodcastShow()) {
        stack->push(*show);
    }
}

// A stack set through setNavigationPath() wins. The pointer becomes null when that stack is
// destroyed, and the lookup then falls back to the callback, so the result can be null and has to
// be checked.
NavigationPath *FavoritesShelfModel::path() const
{
    if (m_path)
        return m_path;
    return m_s.path ? m_s.path() : nullptr;
}

QString FavoritesShelfModel::dragPayload(int row) const
{
    if (!m_s.favorites || row < 0 || row >= m_s.favorites->items().size())
        return {};
    return QString::fromUtf8(QJsonDocument(m_s.favorites->items()[row].toJson()).toJson(QJsonDocument::Compact));
}

// Signals only when a drag starts or stops, not when the favorite changes: going from one content
// id straight to another updates the field silently, since isDragging stays true.
void FavoritesShelfModel::setDragging(std::optional<QString> contentId)
{
    if (m_dragging == contentId)
        return;
    const bool was = isDragging();
    m_dragging = std::move(contentId);
    if (was != isDragging())
        emit isDraggingChanged();
}

void FavoritesShelfModel::dragStarted(int row)
{
    if (m_s.favorites && row >= 0 && row < m_s.favorites->items().size())
        setDragging(m_s.favorites->items()[row].contentId());
}

// The content id is compared because the row may hold another favorite by now, or a new drag may
// have begun. After a drop the field is already empty, so nothing matches and nothing happens.
void FavoritesShelfModel::dragEnded(int row)
{
    if (!m_s.favorites || row < 0 || row >= m_s.favorites->items().size())
        return;
    if (m_dragging == m_s.favorites->items()[row].contentId())
        setDragging(std::nullopt);
}

// Finds the first item with the dropped id and works out where it goes. Moving down gives one past
// the target row, moving up the target row itself: row 0 dropped on row 2 gives (0, 3), row 3
// dropped on row 1 gives (3, 1). Read as an insertion point in the list before the source is taken
// out, 3 lies just after the card dropped on.
std::optional<std::pair<int, int>> FavoritesShelfModel::dropMove(const QList<FavoriteItem> &items,
                                                                  const QString &droppedContentId, int targetRow)
{
    int source = -1;
    for (int i = 0; i < items.size(); ++i) {
        if (items[i].contentId() == droppedContentId) {
            source = i;
            break;
        }
    }
    if (source < 0 || targetRow < 0 || targetRow >= items.size() || targetRow == source)
        return std::nullopt;
    return std::pair(source, source < targetRow ? targetRow + 1 : targetRow);
}

bool FavoritesShelfModel::drop(const QString &payload, int targetRow)
{
    // Comes before the checks so that each early return below also leaves the drag ended.
    setDragging(std::nullopt);
    if (!canEdit()) {
        qCDebug(lcUI, "Favorites drop ignored: the favorites cannot be edited now");
        return false;
    }
    const JsonDocument document = JsonDocument::parse(payload.toUtf8());
    std::optional<FavoriteItem> dropped;
    if (document.isValid() && document.root().isObject()) {
        // A payload can be valid JSON and still not describe a favorite; decoding then throws, and
        // the drop is refused instead of the exception reaching QML.
        try {
            dropped = FavoriteItem::fromJson(document.root());
        } catch (const ModelDecodeError &) {
            dropped.reset();
        }
    }
    if (!dropped) {
        qCDebug(lcUI, "Favorites drop ignored: not a favorite");
        return false;
    }
    // The payload supplies the identity only. The source row is looked up in the store's present
    // order, so a list reordered during the drag still moves the right favorite.
    const std::optional<std::pair<int, int>> move = dropMove(m_s.favorites->items(), dropped->contentId(), targetRow);
    if (!move)
        return false;
    m_s.favorites->move(QSet<int>{move->first}, move->second);
    return true;
}

// Builds the menu in two stages: the builder makes the entries for the item's kind, then the move
// entries are added to a copy and the whole list is set back. Without a menu environment the first
// stage is skipped, and an editable favorite still gets its move entries in a fresh model. Null
// means there was nothing to show.
QObject *FavoritesShelfModel::itemMenu(int row)
{
    if (!m_s.favorites || row < 0 || row >= m_s.favorites->items().size())
        return nullptr;
    const FavoriteItem favorite = m_s.favorites->items()[row];
    const FavoriteItem::ItemType &item = favorite.itemType;
    ContextMenuModel *menu = nullptr;
    QList<MenuEntry> entries;
    if (m_s.menus) {
        MenuContext context;
        context.environment = m_s.menus;
        context.client = m_s.client;
        context.path = path();
        if (const Song *song = item.asSong()) {
            // The callback may outlive this model, so it holds a guarded pointer and does nothing
            // once the model is gone.
            QPointer<FavoritesShelfModel> self = this;
            context.play = [self, row] {
                if (self)
                    self->tap(row);
            };
            menu = ItemMenuBuilder::songMenu(*song, SongMenuOptions{}, context, this);
        } else if (const Album *album = item.asAlbum()) {
            // Album and playlist menus are made only when there is a client; song, artist and show
            // menus do not require one here.
            if (m_s.client)
                menu = ItemMenuBuilder::albumMenu(*album, false, context, this);
        } else if (const Playlist *playlist = item.asPlaylist()) {
            if (m_s.client)
                menu = ItemMenuBuilder::playlistMenu(*playlist, context, this);
        } else if (const Artist *artist = item.asArtist()) {
            menu = ItemMenuBuilder::artistMenu(*artist, context, this);
        } else if (const PodcastShow *show = item.asPodcastShow()) {
            menu = ItemMenuBuilder::showMenu(*show, context, this);
        }
    }
    if (menu)
        entries = menu->entries();
    if (canEdit()) {
        QPointer<FavoritesManager> store = m_s.favorites;
        // The move actions capture the content id, not the row, so they still name this favorite
        // if the order changes while the menu is open.
        const QString contentId = favorite.contentId();
        entries.append(MenuEntry::separator());
        entries.append(MenuEntry::make(QT_TRANSLATE_NOOP("ItemMenu", "Move to Top"), "arrow.up.to.line",
                                       [store, contentId] {
            if (store)
                store->moveToTop(contentId);
        }));
        entries.append(MenuEntry::make(QT_TRANSLATE_NOOP("ItemMenu", "Move to End"), "arrow.down.to.line",
                                       [store, contentId] {
            if (store)
                store->moveToEnd(contentId);
        }));
    }
    if (entries.isEmpty())
        return nullptr;
    if (!menu)
        menu = new ContextMenuModel(this);
    menu->setEntries(std::move(entries));
    return menu;
}

// The fixed seed 0 makes the result depend on the title alone. The second hue lies a tenth of the
// circle further on, and subtracting the floor wraps it: a hash of 1062 leaves 342, so the first
// hue is 0.95 and the second 1.05 becomes 0.05.
std::pair<double, double> FavoritesShelfModel::huesForTitle(const QString &title)
{
    // Unsigned: the absolute value of the most negative signed hash overflows.
    const quint64 h = quint64(qHash(title, 0));
    const double hue1 = double(h % 360) / 360.0;
    double hue2 = hue1 + 0.1;
    hue2 -= std::floor(hue2);
    return {hue1, hue2};
}

std::pair<QColor, QColor> FavoritesShelfModel::gradientForTitle(const QString &title)
{
    const auto [hue1, hue2] = huesForTitle(title);
    // The end colour is a little more saturated and darker than the start. Both hues must already
    // lie within 0 to 1, the range fromHsvF accepts.
    return {QColor::fromHsvF(float(hue1), 0.6f, 0.5f), QColor::fromHsvF(float(hue2), 0.7f, 0.35f)};
}

} // namespace tamro
