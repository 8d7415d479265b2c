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

#include <chrono>
#include <memory>
#include <optional>

class QIODevice;

namespace tamro {

// The format, registered once per process.
QSettings::Format jsonSettingsFormat();

// The format's codec, exposed for tests and tools.
bool readJsonSettings(QIODevice &device, QSettings::SettingsMap &map);
bool writeJsonSettings(QIODevice &device, const QSettings::SettingsMap &map);

// Opens a settings file in the JSON format. A file the reader rejects is
// first moved aside as "<name>.unreadable-<UTC stamp>" and a warning is
// logged; so is whatever lies at the lock, "<name>.lock", unless it is a
// small regular file (a FIFO or a link to /dev/zero there would hang every
// save). The returned object holds the values in memory and never touches
// the file itself (its fileName() is no file's, its status() none of the
// file's): the update QSettings posts after a change, and syncSettings(),
// hand what changed to a writer thread that saves it as every store saves
// its file (through `saveWholeFile`: a link's target only when it is a
// regular file of this user's, a failure logged and the change kept for the
// next save), under the lock, merged into what is on disk. The lock is
// looked at before each save: one no process of this machine holds is set
// aside, a save while another process holds it is tried again on a timer,
// never waited for, and one that cannot be made (a full or read-only
// folder) fails the save with its cause. Through a link only a settings
// file of the settings file's name, or an empty one, is written over; a
// file a save finds that is no settings file is first set aside.
std::unique_ptr<QSettings> openJsonSettings(const QString &filePath);

// Hands what changed to the settings' writer (settings.sync() for a
// QSettings openJsonSettings did not make) and waits for it a moment: on
// disk before the return unless the disk takes longer.
void syncSettings(QSettings &settings);

// At the quit: saves what is unsaved and waits for it, waiting at most
// `lockBound` for a lock another process holds. Absent once everything is
// on disk; else why not.
std::optional<QString> saveSettingsForQuit(QSettings &settings, std::chrono::milliseconds lockBound);

// The file the settings are saved in.
QString settingsFilePath(const QSettings &settings);

// The path of the user defaults: the app's config folder + "/Tamro.json".
QString userDefaultsPath();

// The one process-wide user-defaults QSettings every service is given.
QSettings &openUserDefaults();

} // namespace tamro
