#pragma once

// The app's own stored files read as the instance lock is: whatever lies at
// the path is looked at before it is opened, opened without blocking, and
// never read past a size cap. A FIFO would block a plain open for good, a
// link to /dev/zero would be read until memory runs out, and a folder or a
// device is no store's file.

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/types.h>

namespace tamro {

// The cap for a store's file of settings or lists, read and written alike
// (a save over it is refused); the playback session, which holds whole
// queues, has a cap of its own.
constexpr qint64 kStoredFileSizeLimit = qint64(8) << 20;

struct StoredFileRead
{
    enum class Outcome {
        missing,
        read,
        // No file a store wrote: not a regular file, a file of the kernel's
        // (/proc, /sys), or over the cap. The store sets it aside (the link,
        // never a copy of what it leads to) and starts without it.
        refused,
        // A regular file the system would not read (permissions, I/O).
        failed,
    };
    Outcome outcome = Outcome::missing;
    QByteArray bytes;
    // For the log: "a FIFO", "a link to a device", "a link to a file of the
    // kernel's proc file system", "more than 8388608 bytes long",
    // "unreadable (Permission denied)".
    QString reason;
    // The read file's permission bits: a copy of it keeps at most these.
    mode_t mode = 0;

    bool wasRead() const { return outcome == Outcome::read; }
};

// What a file of this mode is, for a log line: "a FIFO", "a folder", ...
QString fileKindName(mode_t mode);

// A link is followed to a regular file only; a dangling one is missing.
StoredFileRead readStoredFile(const QString &path, qint64 sizeLimit = kStoredFileSizeLimit);

// Renames what lies at `path` (a link itself, not its target) to
// "<asideBase>.unreadable-<UTC stamp>", numbered when that is taken;
// `asideBase` is `path` unless given. The new path, or absent when the
// rename failed.
std::optional<QString> setAsideUnreadable(const QString &path, const QString &asideBase = {});

} // namespace tamro
