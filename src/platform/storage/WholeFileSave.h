#pragma once

#include <QByteArray>
#include <QString>

namespace tamro {

// Writes `bytes` as the whole new content of `path` through QSaveFile: the
// old file stays until the new one is complete. Qt 6.4's QSaveFile misses a
// write error of its buffer's last flush (a full disk) and then renames an
// empty or short file over the old one; written unbuffered, every write's
// error is seen and nothing is renamed. False (with the reason) on failure.
bool saveWholeFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace tamro
