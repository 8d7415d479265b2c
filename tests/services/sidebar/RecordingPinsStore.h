#pragma once

#include "services/sidebar/SidebarPinsFile.h"

namespace tamro::test {

// A pins store that keeps what it is handed; the test owns the records
// through a shared pointer, since the manager owns the store.
struct PinsStoreRecord
{
    SidebarPinsStore::Loaded toLoad;
    int loads = 0;
    int flushes = 0;
    QList<QList<SidebarPinnedItem>> writes;
};

class RecordingPinsStore final : public SidebarPinsStore
{
public:
    explicit RecordingPinsStore(std::shared_ptr<PinsStoreRecord> record) : m_record(std::move(record)) {}
    Loaded load() override
    {
        ++m_record->loads;
        return m_record->toLoad;
    }
    void write(const QList<SidebarPinnedItem> &snapshot) override { m_record->writes.append(snapshot); }
    void flush() override { ++m_record->flushes; }

private:
    std::shared_ptr<PinsStoreRecord> m_record;
};

} // namespace tamro::test
