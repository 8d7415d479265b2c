#pragma once

// The sidebar's pinned albums and playlists, in order, kept in
// "sidebar-pins.json". One list for the installation, whatever account is
// active. Main thread only; a change schedules one write 0.1 s later (a burst
// of changes writes once, with the last list) and flush() writes what is
// pending at quit.

#include "async/Clock.h"
#include "async/Task.h"
#include "models/NavigationDestination.h"
#include "services/library/LibraryPorts.h"
#include "services/sidebar/SidebarPinsFile.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>

#include <memory>

namespace tamro {

class SidebarPinnedItemsManager : public QAbstractListModel, public SidebarPinsPort
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY itemsChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, SystemImageRole, IsAlbumRole };

    struct Options
    {
        // Null, or with skipPersistence: nothing is read or written.
        std::unique_ptr<SidebarPinsStore> store;
        bool skipPersistence = false;
        Clock *clock = nullptr;
    };

    // Loads the file at once unless persistence is skipped.
    explicit SidebarPinnedItemsManager(Options options, QObject *parent = nullptr);
    ~SidebarPinnedItemsManager() override;

    const QList<SidebarPinnedItem> &items() const { return m_items; }
    // Replaces the list without saving.
    void setItems(QList<SidebarPinnedItem> items);
    int count() const { return int(m_items.size()); }
    const QHash<QString, quint64> &committedRemovalGenerations() const { return m_generations; }
    // Notifies only on a different map.
    void setCommittedRemovalGenerations(QHash<QString, quint64> generations);

    void load();
    bool isPinned(const SidebarPinnedItem &item) const;
    void add(const SidebarPinnedItem &item);
    void toggle(const SidebarPinnedItem &item);
    void remove(const QString &contentId);
    // Moves the pins at `offsets` before the pin at `destination` (offsets
    // taken before the move; the count moves them to the end). Offsets
    // outside the list are ignored; the destination is clamped.
    void move(QList<int> offsets, int destination);
    void moveUp(const QString &contentId);
    void moveDown(const QString &contentId);
    void moveToTop(const QString &contentId);
    void moveToEnd(const QString &contentId);
    // The pin with that exact id, if any.
    std::optional<SidebarPinnedItem> pin(const QString &contentId) const;

    // SidebarPinsPort
    QList<RemovedPin> removePlaylistPins(const QString &playlistId, bool recordsCommittedRemoval) override;
    void commitPlaylistPinRemoval(const QList<RemovedPin> &pins) override;
    void restore(const QList<RemovedPin> &pins) override;

    // Writes a pending change now and waits for the disk.
    void flush();

    // QAbstractListModel
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void itemsChanged();
    void committedRemovalGenerationsChanged();

private:
    qsizetype indexOf(const QString &contentId) const;
    void replaceItems(QList<SidebarPinnedItem> items);
    void save();
    void recordCommittedRemoval(const QList<SidebarPinnedItem> &pins);
    static Task<void> runDelayedSave(QPointer<SidebarPinnedItemsManager> self, ClockRef clock);

    std::unique_ptr<SidebarPinsStore> m_store;
    const bool m_skipPersistence;
    Clock &m_clock;
    QList<SidebarPinnedItem> m_items;
    QHash<QString, quint64> m_generations;
    TaskHandle<void> m_saveTask;
    bool m_dirty = false;
};

} // namespace tamro
