#include "services/sidebar/SidebarPinsFile.h"

#include "async/DiagnosticsLogger.h"
#include "models/ModelJson.h"
#include "platform/storage/KeptFileNotices.h"
#include "platform/storage/SnapshotFileWriter.h"
#include "platform/storage/StoredFileRead.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace tamro {

namespace {

// Renames the unreadable file to "<name>.unreadable-<UTC stamp>" so the
// write that follows does not destroy the only copy of the user's pins.
void setAside(const QString &filePath)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(filePath).constData(), &status) != 0)
        return;
    if (const std::optional<QString> aside = setAsideUnreadable(filePath)) {
        qCCritical(lcUI, "Unreadable sidebar pins file kept as %s", qUtf8Printable(QFileInfo(*aside).fileName()));
        KeptFileNotices::shared().report(*aside);
    } else {
        qCCritical(lcUI, "Unreadable sidebar pins file could not be kept aside");
    }
}

} // namespace

SidebarPinsFile::SidebarPinsFile(QString folder, std::function<void()> beforeWrite)
    : m_filePath(QDir(folder).filePath(QString::fromLatin1(fileName)))
    , m_beforeWrite(std::move(beforeWrite))
    , m_writer(std::make_unique<SnapshotFileWriter>(m_filePath, QStringLiteral("sidebar pins")))
{
    // Through a link, only a list of pins (or nothing) is written over.
    m_writer->setOwnContent([](const QString &, const QByteArray &bytes) {
        try {
            decode(bytes);
            return true;
        } catch (const Error &) {
            return false;
        }
    });
}

SidebarPinsFile::~SidebarPinsFile() = default;

SidebarPinsStore::Loaded SidebarPinsFile::load()
{
    Loaded loaded;
    const StoredFileRead read = readStoredFile(m_filePath);
    if (read.outcome == StoredFileRead::Outcome::missing)
        return loaded;
    loaded.exists = true;
    if (!read.wasRead()) {
        loaded.error = read.reason;
        m_setAsideOnWrite = true;
        return loaded;
    }
    try {
        loaded.items = decode(read.bytes);
    } catch (const Error &error) {
        loaded.error = QString::fromUtf8(error.what());
        m_setAsideOnWrite = true;
    }
    return loaded;
}

void SidebarPinsFile::write(const QList<SidebarPinnedItem> &snapshot)
{
    // Set aside here, before the writer gets any list: a pending list can be
    // replaced by a newer one before it starts, and whatever rode with it
    // would be lost with it. Anything already handed over lands first.
    if (std::exchange(m_setAsideOnWrite, false)) {
        m_writer->flush();
        setAside(m_filePath);
    }
    m_writer->write([snapshot, before = m_beforeWrite]() -> std::optional<QByteArray> {
        if (before)
            before();
        QByteArray bytes = encode(snapshot);
        qCDebug(lcUI, "Saved %ld sidebar pinned items", long(snapshot.size()));
        return bytes;
    });
}

void SidebarPinsFile::flush()
{
    m_writer->flush();
}

} // namespace tamro
