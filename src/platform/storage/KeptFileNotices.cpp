/*
 * Collects reports about files from different threads in two mutex-guarded lists and announces
 * them with one queued signal. A listener empties the lists with the two take calls; as the signal
 * does not say which list grew, it has to ask both.
 */
#include "platform/storage/KeptFileNotices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>

namespace tamro {

KeptFileNotices &KeptFileNotices::shared()
{
    // Made once, even when threads race for it, and not destroyed at exit, so a late report still
    // finds it.
    static KeptFileNotices *const notices = [] {
        auto *made = new KeptFileNotices;
        // A store's loading thread may be the first to report: the signal
        // belongs to the main thread all the same.
        if (QCoreApplication *app = QCoreApplication::instance())
            made->moveToThread(app->thread());
        return made;
    }();
    return *notices;
}

void KeptFileNotices::report(const QString &keptPath)
{
    {
        std::lock_guard lock(m_mutex);
        m_pending.append(keptPath);
    }
    // Queued even on the notices' own thread, so listeners do not run inside the reporter's call.
    // Two quick reports send two signals; the first take may empty the list and the second find
    // nothing.
    QMetaObject::invokeMethod(this, &KeptFileNotices::reported, Qt::QueuedConnection);
}

QStringList KeptFileNotices::takeAll()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_pending, {});
}

void KeptFileNotices::reportUnsaved(const QString &filePath, const QString &reason)
{
    {
        std::lock_guard lock(m_mutex);
        m_unsaved.append({filePath, reason});
    }
    QMetaObject::invokeMethod(this, &KeptFileNotices::reported, Qt::QueuedConnection);
}

QList<KeptFileNotices::Unsaved> KeptFileNotices::takeUnsaved()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_unsaved, {});
}

QStringList KeptFileNotices::keptCopiesOf(const QString &filePath)
{
    const QFileInfo info(filePath);
    QStringList copies;
    // For "a.json" this matches "a.json.unreadable-1" and the like, sorted by name.
    const QStringList names = QDir(info.absolutePath())
                                  .entryList({info.fileName() + QStringLiteral(".unreadable-*")}, QDir::Files, QDir::Name);
    for (const QString &name : names)
        copies.append(QDir(info.absolutePath()).filePath(name));
    return copies;
}

} // namespace tamro
