#include "services/sidebar/SidebarPinsFile.h"

#include "async/DiagnosticsLogger.h"
#include "models/ModelJson.h"
#include "platform/storage/KeptFileNotices.h"
#include "platform/storage/SnapshotFileWriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tamro {

namespace {

// Renames the unreadable file to "<name>.unreadable-<UTC stamp>" so the
// write that follows does not destroy the only copy of the user's pins.
void setAside(const QString &filePath)
{
    if (!QFileInfo::exists(filePath))
        return;
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString aside = filePath + QStringLiteral(".unreadable-") + stamp;
    for (int n = 1; QFileInfo::exists(aside); ++n)
        aside = filePath + QStringLiteral(".unreadable-") + stamp + u'-' + QString::number(n);
    if (QFile::rename(filePath, aside)) {
        qCCritical(lcUI, "Unreadable sidebar pins file kept as %s", qUtf8Printable(QFileInfo(aside).fileName()));
        KeptFileNotices::shared().report(aside);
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
}

SidebarPinsFile::~SidebarPinsFile() = default;

SidebarPinsStore::Loaded SidebarPinsFile::load()
{
    Loaded loaded;
    QFile file(m_filePath);
    if (!file.exists())
        return loaded;
    loaded.exists = true;
    if (!file.open(QIODevice::ReadOnly)) {
        loaded.error = file.errorString();
        m_setAsideOnWrite = true;
        return loaded;
    }
    try {
        loaded.items = decode(file.readAll());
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
