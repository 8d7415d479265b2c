/*
 * Checks whether the favorites can be edited, looks up the item's pin state by its content id and
 * returns an entry whose action adds or removes that item. The action carries its own copy of the
 * item and a guarded pointer to the store.
 */
#include "FavoritesContextMenu.h"

#include "ItemMenuEnvironment.h"
#include "services/favorites/FavoritesManager.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <QThread>

namespace tamro::FavoritesContextMenu {

std::optional<MenuEntry> menuItem(const FavoriteItem::ItemType &item, ItemMenuEnvironment *environment)
{
    if (!environment || !environment->isSignedIn())
        return std::nullopt;
    FavoritesManager *manager = environment->favoritesManager();
    if (!manager || !manager->activeScopeID() || !manager->canPersistActiveSnapshot())
        return std::nullopt;
    // This temporary favorite has an empty id and time. The content id has to depend on the item
    // alone, because the action compares it through a favorite with a fresh id.
    const QString contentId = FavoriteItem{{}, {}, item}.contentId();
    const bool isPinned = manager->isPinned(contentId);
    QPointer<FavoritesManager> target = manager;
    Clock *clock = &environment->clock();
    auto toggle = [target, clock, item] {
        Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
        // The store may be destroyed while the menu is open; the action then does nothing.
        if (!target)
            return;
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(qint64(clock->wallMilliseconds()), Qt::UTC);
        const FavoriteItem favorite{QUuid::createUuid(), Timestamp::fromDateTime(now), item};
        // Asked again: the menu may be older than the last pin or unpin.
        if (target->isPinned(favorite.contentId()))
            target->remove(favorite.contentId());
        else
            target->add(favorite);
    };
    return isPinned ? MenuEntry::make(QT_TRANSLATE_NOOP("ItemMenu", "Remove from Favorites"), "heart.slash", toggle)
                    : MenuEntry::make(QT_TRANSLATE_NOOP("ItemMenu", "Add to Favorites"), "heart", toggle);
}

} // namespace tamro::FavoritesContextMenu
