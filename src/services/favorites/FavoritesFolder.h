#pragma once

// The one layer through which the favorites store touches its folder: every
// existence test, read, atomic write, rename, removal, folder creation and
// folder sync goes through here, so a test can stop the store at any single
// file operation and look at what a crash there would leave behind.

#include <QByteArray>
#include <QString>

#include <optional>

namespace tamro {

class FavoritesFolder
{
public:
    enum class Operation { exists, read, write, rename, remove, makeFolder, syncFolder };

    explicit FavoritesFolder(QString directory);
    virtual ~FavoritesFolder();
    FavoritesFolder(const FavoritesFolder &) = delete;
    FavoritesFolder &operator=(const FavoritesFolder &) = delete;

    const QString &directory() const { return m_directory; }
    // A file directly inside the folder.
    QString path(const QString &fileName) const;

    bool exists(const QString &path);
    // The whole file; absent (with `error` set) when it cannot be read or is
    // refused as a store's file is (no regular file, or over the size cap).
    std::optional<QByteArray> read(const QString &path, QString *error);
    // Replaces the file whole (QSaveFile): readers see the old or the new bytes.
    bool write(const QString &path, const QByteArray &bytes, QString *error);
    // Refuses an existing target, which the legacy claim algorithm relies on.
    bool rename(const QString &from, const QString &to, QString *error);
    bool remove(const QString &path, QString *error);
    // The folder itself, with any missing parents.
    bool makeFolder(QString *error);
    // Makes renames, removals and new files inside the folder durable.
    bool syncFolder(QString *error);

protected:
    // Called before each operation; false refuses it (it then fails, and an
    // existence test answers false).
    virtual bool admit(Operation operation, const QString &path);
    // Called after an admitted operation ran.
    virtual void completed(Operation operation, const QString &path);

private:
    QString m_directory;
};

} // namespace tamro
