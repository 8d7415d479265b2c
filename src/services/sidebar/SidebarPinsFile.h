#pragma once

// "sidebar-pins.json": the pinned items' file. Reads on the caller's thread;
// writes go to one background writer that keeps only the newest snapshot, so
// an older list never lands after a newer one.

#include "models/NavigationDestination.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tamro {

class SnapshotFileWriter;

class SidebarPinsStore
{
public:
    struct Loaded
    {
        // False: no file yet.
        bool exists = false;
        QList<SidebarPinnedItem> items;
        // Set when the file exists but does not read.
        std::optional<QString> error;
    };

    virtual ~SidebarPinsStore() = default;
    virtual Loaded load() = 0;
    // Hands the whole list over; returns at once.
    virtual void write(const QList<SidebarPinnedItem> &snapshot) = 0;
    // Blocks until every handed-over list is on disk (or failed).
    virtual void flush() = 0;
};

class SidebarPinsFile final : public SidebarPinsStore
{
public:
    static constexpr const char *fileName = "sidebar-pins.json";

    // `beforeWrite` runs on the writer thread before each write (tests hold
    // a write there).
    explicit SidebarPinsFile(QString folder, std::function<void()> beforeWrite = {});
    ~SidebarPinsFile() override;

    QString filePath() const { return m_filePath; }
    Loaded load() override;
    void write(const QList<SidebarPinnedItem> &snapshot) override;
    void flush() override;

    static QByteArray encode(const QList<SidebarPinnedItem> &items);
    // Throws ModelDecodeError.
    static QList<SidebarPinnedItem> decode(QByteArrayView bytes);

private:
    const QString m_filePath;
    const std::function<void()> m_beforeWrite;
    // Set by a load that failed: the first write sets the old bytes aside
    // before it hands its list over.
    bool m_setAsideOnWrite = false;
    std::unique_ptr<SnapshotFileWriter> m_writer;
};

} // namespace tamro
