#pragma once

// The folders a bench's web engine makes, removed when the program ends:
// after `main` returns, so after the engine's own shutdown (in the
// application's destructor), which still writes a profile's files on its way
// out and so made a temporary profile folder again once it was removed.

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <cstdlib>

namespace tamro::bench {

inline QStringList &foldersRemovedAtExit()
{
    static QStringList folders;
    return folders;
}

// `folder` and everything in it go when the program ends.
inline void removeAtExit(const QString &folder)
{
    // The list first, so that it is destroyed after the handler has run.
    QStringList &folders = foldersRemovedAtExit();
    static const bool registered = std::atexit([] {
        for (const QString &path : foldersRemovedAtExit())
            QDir(path).removeRecursively();
    }) == 0;
    (void)registered;
    if (!folders.contains(folder))
        folders.append(folder);
}

// The program's own data folder, where the engine keeps its default
// profile, unless it was there before. Call with the application built (its
// name names the folder) and before the first web view or profile.
inline void removeDataFolderAtExit()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!folder.isEmpty() && !QFileInfo::exists(folder))
        removeAtExit(folder);
}

} // namespace tamro::bench
