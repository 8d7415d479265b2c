#pragma once

#include "platform/storage/StoredFileRead.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

namespace tamro {

// Whether the bytes of `target`, the file a link leads to, are the store's
// own file.
using OwnContent = std::function<bool(const QString &target, const QByteArray &bytes)>;

// Writes `bytes` as the whole new content of `path`: into a new file beside
// it, written, synced and closed with each step's result checked, then
// renamed over the old one and the folder synced. On any failure the old file
// stays as it was and the new one is removed. False, with the failing call
// and its cause ("write failed: No space left on device"), on failure.
// The new file has no name until it is whole where the file system allows
// (O_TMPFILE); elsewhere it is "<target>.tamro-save~<16 hex digits>.tmp",
// and the first save of a target in a process removes such files of that
// target an earlier run left, unless a process holds one open. Through a link the link's target is written, created when it does
// not exist, as the kernel resolves the link. An existing file of another
// user is refused, whatever path leads to it: it keeps its owner. Content
// over `sizeLimit`, the cap its reader reads to (`readStoredFile`), is
// refused: the old file stays readable. With `ownContent`, a file a link
// leads to that is not empty and whose bytes it does not take for the
// store's own is refused: a link may lead anywhere, and only the store's own
// file is written over. Only a regular file there lends the new one its mode.
bool saveWholeFile(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                   qint64 sizeLimit = kStoredFileSizeLimit,
                   const OwnContent &ownContent = {});

// When a save last finished a sync or a rename, in whole seconds of
// CLOCK_MONOTONIC (0 before the first): a quit's deadline counts from it, so
// a slow disk that still answers is waited for. Safe in a signal handler.
std::int64_t lastSaveStepSeconds();

// Removes the file a save of `path` writes: through a link, the file it
// leads to (a regular file of this user only), the link kept, so the next
// save writes there again; a dangling link is left as it is. True when
// nothing is left there; else false with the reason.
bool removeWholeFile(const QString &path, QString *error = nullptr);

} // namespace tamro
