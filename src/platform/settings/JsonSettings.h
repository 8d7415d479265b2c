#pragma once

// User defaults on Linux: QSettings over a JSON file of our own format.
//
// INI reads every scalar back as a string, which would break the typed load
// rules of the settings store, so every QSettings the app uses is opened here.
// The file is one JSON object with one member per full key ("group/key").
// Bool, 64-bit integer, finite double, string, list and map are JSON's own;
// a byte array is {"@bytes": base64}; a non-finite double or float and an
// unsigned integer beyond qint64 are {"@variant": base64 of a QDataStream
// (Qt 6.4)}; a map whose only key starts with "@" is wrapped as {"@map": ...}
// so that it cannot pass for one of those. Values of other types are not
// stored (written as null, with a warning); an @variant of any other type
// makes the file unreadable.

#include <QSettings>
#include <QString>

#include <memory>

class QIODevice;

namespace tamro {

// The format, registered once per process.
QSettings::Format jsonSettingsFormat();

// The format's codec, exposed for tests and tools.
bool readJsonSettings(QIODevice &device, QSettings::SettingsMap &map);
bool writeJsonSettings(QIODevice &device, const QSettings::SettingsMap &map);

// Opens a settings file in the JSON format with atomic syncs. A file the
// reader rejects is first moved aside as "<name>.unreadable-<UTC stamp>"
// (QSettings would overwrite it at the next sync) and a warning is logged;
// so is whatever lies at QSettings' lock, "<name>.lock", unless it is a small
// regular file (a FIFO or a link to /dev/zero there would hang every save).
// The lock is looked at again before each of its saves: one no process of
// this machine holds (another machine's, a stale one) is set aside too, and a
// save while another process holds it waits, on a timer, never on the thread.
std::unique_ptr<QSettings> openJsonSettings(const QString &filePath);

// settings.sync() with the lock looked at first, as above; a save the lock
// keeps back is made later.
void syncSettings(QSettings &settings);

// The path of the user defaults: the app's config folder + "/Tamro.json".
QString userDefaultsPath();

// The one process-wide user-defaults QSettings every service is given.
QSettings &openUserDefaults();

} // namespace tamro
