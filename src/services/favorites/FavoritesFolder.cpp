/*
 * Runs the favorites store's file operations one at a time, each between two virtual hooks. An
 * operation asks admit() first, does its work through Qt, a storage helper or POSIX calls, and
 * then calls completed() whether the work succeeded or not. A refused operation returns its
 * failure value at once and never reaches completed(). The caller's error string is written only
 * on failure, so a successful call leaves its old text in place.
 */
#include "services/favorites/FavoritesFolder.h"
#include "platform/storage/PrivateFolder.h"
#include "platform/storage/StoredFileRead.h"
#include "platform/storage/WholeFileSave.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tamro {

namespace {

// Reported by the operations that take an error string; a refused exists() has no way to tell and
// just answers false.
const QString kRefused = QStringLiteral("The operation was not carried out");

// Accepts a null pointer, so callers that don't want the reason can pass none.
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

// cleanPath drops a trailing slash, so "/data/fav/" is stored as "/data/fav" and path() can add
// exactly one separator.
FavoritesFolder::FavoritesFolder(QString directory)
    : m_directory(QDir::cleanPath(std::move(directory)))
{
}

FavoritesFolder::~FavoritesFolder() = default;

QString FavoritesFolder::path(const QString &fileName) const
{
    return m_directory + QLatin1Char('/') + fileName;
}

// Admits everything by default; a subclass overrides it to refuse. FavoritesManager also runs
// makeFolder() and write() on its save thread, so an override must cope with calls from there.
bool FavoritesFolder::admit(Operation, const QString &)
{
    return true;
}

void FavoritesFolder::completed(Operation, const QString &) {}

bool FavoritesFolder::exists(const QString &path)
{
    if (!admit(Operation::exists, path))
        return false;
    const bool found = QFile::exists(path);
    completed(Operation::exists, path);
    return found;
}

std::optional<QByteArray> FavoritesFolder::read(const QString &path, QString *error)
{
    if (!admit(Operation::read, path)) {
        setError(error, kRefused);
        return std::nullopt;
    }
    // A missing file gets a fixed text here, other failures pass on the reader's own reason.
    StoredFileRead read = readStoredFile(path);
    std::optional<QByteArray> bytes;
    if (read.wasRead())
        bytes = std::move(read.bytes);
    else
        setError(error,
                 read.outcome == StoredFileRead::Outcome::missing ? QStringLiteral("No such file or directory")
                                                                  : read.reason);
    completed(Operation::read, path);
    return bytes;
}

bool FavoritesFolder::write(const QString &path, const QByteArray &bytes, QString *error)
{
    if (!admit(Operation::write, path)) {
        setError(error, kRefused);
        return false;
    }
    QString reason;
    const bool ok = saveWholeFile(path, bytes, &reason);
    if (!ok)
        setError(error, reason);
    completed(Operation::write, path);
    return ok;
}

bool FavoritesFolder::rename(const QString &from, const QString &to, QString *error)
{
    if (!admit(Operation::rename, from)) {
        setError(error, kRefused);
        return false;
    }
    // An object instead of the static QFile::rename, because errorString() is needed when it
    // fails. The hooks are told only the old path.
    QFile file(from);
    const bool ok = file.rename(to);
    if (!ok)
        setError(error, file.errorString());
    completed(Operation::rename, from);
    return ok;
}

bool FavoritesFolder::remove(const QString &path, QString *error)
{
    if (!admit(Operation::remove, path)) {
        setError(error, kRefused);
        return false;
    }
    QFile file(path);
    const bool ok = file.remove();
    if (!ok)
        setError(error, file.errorString());
    completed(Operation::remove, path);
    return ok;
}

bool FavoritesFolder::makeFolder(QString *error)
{
    if (!admit(Operation::makeFolder, m_directory)) {
        setError(error, kRefused);
        return false;
    }
    // The helper answers only yes or no, so the error text names the folder instead of a cause.
    const bool ok = makePrivateFolder(m_directory);
    if (!ok)
        setError(error, QStringLiteral("Cannot create the folder %1").arg(m_directory));
    completed(Operation::makeFolder, m_directory);
    return ok;
}

bool FavoritesFolder::syncFolder(QString *error)
{
    if (!admit(Operation::syncFolder, m_directory)) {
        setError(error, kRefused);
        return false;
    }
    bool ok = false;
    // O_DIRECTORY makes the open fail on anything but a folder, and O_CLOEXEC keeps the descriptor
    // out of programs started meanwhile.
    const int fd = ::open(QFile::encodeName(m_directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ok = ::fsync(fd) == 0;
        // errno is turned into text before close(), which could overwrite it.
        if (!ok)
            setError(error, QString::fromLocal8Bit(std::strerror(errno)));
        ::close(fd);
    } else {
        setError(error, QString::fromLocal8Bit(std::strerror(errno)));
    }
    completed(Operation::syncFolder, m_directory);
    return ok;
}

} // namespace tamro
