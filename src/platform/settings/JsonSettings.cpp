#include "platform/settings/JsonSettings.h"

#include "async/DiagnosticsLogger.h"
#include "models/JsonValue.h"
#include "models/JsonWriter.h"
#include "platform/storage/KeptFileNotices.h"
#include "platform/storage/SnapshotFileWriter.h"
#include "platform/storage/StoredFileRead.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonObject>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>
#include <QtEndian>

#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <thread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamro {

namespace {

const QString bytesTag = QStringLiteral("@bytes");
const QString variantTag = QStringLiteral("@variant");
const QString mapTag = QStringLiteral("@map");

QJsonObject tagged(const QString &tag, const QJsonValue &value)
{
    QJsonObject object;
    object.insert(tag, value);
    return object;
}

// The only values written as @variant: non-finite floating numbers and
// unsigned ones beyond qint64, each a QDataStream (Qt 6.4) of a QVariant: type
// id (32 bits), null flag (8 bits), 64-bit payload (float is written as a
// double), big-endian.
constexpr qsizetype kVariantSize = 4 + 1 + 8;
static_assert(sizeof(ulong) == sizeof(quint64));

QJsonValue encodeAsVariant(const QVariant &value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_6_4);
    stream << value;
    return tagged(variantTag, QString::fromLatin1(bytes.toBase64()));
}

QJsonValue encodeValue(const QVariant &value);

QJsonObject encodeMap(const QVariantMap &map)
{
    QJsonObject object;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        object.insert(it.key(), encodeValue(it.value()));
    return object;
}

QJsonValue encodeValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return QJsonValue(QJsonValue::Null);
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return QJsonValue(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        if (value.toULongLong() <= quint64(std::numeric_limits<qint64>::max()))
            return QJsonValue(value.toLongLong());
        return encodeAsVariant(value);
    case QMetaType::Float:
    case QMetaType::Double:
        if (std::isfinite(value.toDouble()))
            return value.toDouble();
        return encodeAsVariant(value);
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QStringList: {
        QJsonArray array;
        for (const QString &item : value.toStringList())
            array.append(item);
        return array;
    }
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const QVariant &item : value.toList())
            array.append(encodeValue(item));
        return array;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        QJsonObject object = encodeMap(map);
        if (map.size() == 1 && map.firstKey().startsWith(u'@'))
            return tagged(mapTag, object);
        return object;
    }
    case QMetaType::QByteArray:
        return tagged(bytesTag, QString::fromLatin1(value.toByteArray().toBase64()));
    default:
        // Nothing the app stores; the reader would refuse any other @variant.
        qCWarning(lcApp) << "Settings value of type" << value.typeName() << "is not stored";
        return QJsonValue(QJsonValue::Null);
    }
}

std::optional<QByteArray> strictBase64(const JsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    const std::string_view text = value.stringView();
    auto decoded = QByteArray::fromBase64Encoding(QByteArray(text.data(), qsizetype(text.size())),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

// Decodes exactly the forms encodeAsVariant writes, by hand: file bytes never
// reach QDataStream's QVariant reader (a forged length there allocates
// gigabytes before failing).
std::optional<QVariant> decodeVariant(const JsonValue &encoded)
{
    // Base64 of the 13 bytes, padded.
    if (!encoded.isString() || encoded.stringView().size() != 20)
        return std::nullopt;
    const std::optional<QByteArray> data = strictBase64(encoded);
    if (!data || data->size() != kVariantSize || data->at(4) != 0)
        return std::nullopt;
    const auto *bytes = reinterpret_cast<const uchar *>(data->constData());
    const quint32 type = qFromBigEndian<quint32>(bytes);
    const quint64 payload = qFromBigEndian<quint64>(bytes + 5);
    switch (type) {
    case QMetaType::Double:
        return QVariant(std::bit_cast<double>(payload));
    case QMetaType::Float: {
        const double number = std::bit_cast<double>(payload);
        if (std::isfinite(number) && std::fabs(number) > double(std::numeric_limits<float>::max()))
            return std::nullopt;
        return QVariant(float(number));
    }
    case QMetaType::ULongLong:
        return QVariant::fromValue<qulonglong>(payload);
    case QMetaType::ULong:
        return QVariant::fromValue<ulong>(ulong(payload));
    default:
        return std::nullopt;
    }
}

std::optional<QVariant> decodeValue(const JsonValue &value);

std::optional<QVariantMap> decodeMap(const JsonValue &object)
{
    QVariantMap map;
    for (auto [key, member] : object.members()) {
        std::optional<QVariant> decoded = decodeValue(member);
        if (!decoded)
            return std::nullopt;
        const QString name = jsonText(key);
        if (!map.contains(name)) // of repeated keys the first wins, as in JsonValue
            map.insert(name, *decoded);
    }
    return map;
}

std::optional<QVariant> decodeValue(const JsonValue &value)
{
    if (value.isNull())
        return QVariant();
    if (value.isBool())
        return QVariant(*value.boolean());
    if (value.isNumber()) {
        if (const std::optional<qint64> integer = value.integer())
            return QVariant::fromValue<qint64>(*integer);
        return QVariant(*value.number());
    }
    if (value.isString())
        return QVariant(*value.string());
    if (value.isArray()) {
        QVariantList list;
        list.reserve(value.size());
        for (const JsonValue &element : value.elements()) {
            std::optional<QVariant> decoded = decodeValue(element);
            if (!decoded)
                return std::nullopt;
            list.append(*decoded);
        }
        return QVariant(list);
    }
    if (!value.isObject())
        return std::nullopt;
    if (value.size() == 1) {
        if (const JsonValue bytes = value["@bytes"]) {
            const std::optional<QByteArray> decoded = strictBase64(bytes);
            return decoded ? std::optional<QVariant>(QVariant(*decoded)) : std::nullopt;
        }
        if (const JsonValue variant = value["@variant"])
            return decodeVariant(variant);
        if (const JsonValue wrapped = value["@map"]) {
            if (!wrapped.isObject())
                return std::nullopt;
            std::optional<QVariantMap> map = decodeMap(wrapped);
            return map ? std::optional<QVariant>(QVariant(*map)) : std::nullopt;
        }
    }
    std::optional<QVariantMap> map = decodeMap(value);
    return map ? std::optional<QVariant>(QVariant(*map)) : std::nullopt;
}

bool isBlank(const QByteArray &bytes)
{
    return bytes.trimmed().isEmpty();
}

std::optional<QSettings::SettingsMap> parseSettings(const QByteArray &bytes)
{
    if (isBlank(bytes))
        return QSettings::SettingsMap();
    const JsonDocument document = JsonDocument::parse(bytes);
    const JsonValue root = document.root();
    if (!document.isValid() || !root.isObject())
        return std::nullopt;
    return decodeMap(root);
}

// What lies at the settings' path set aside, as the start and a save do.
void setAsideUnreadableSettings(const QString &filePath, const QString &why)
{
    if (const std::optional<QString> aside = setAsideUnreadable(filePath))
        qCWarning(lcApp, "Settings file was unreadable (%s); moved aside as %s", qUtf8Printable(why),
                  qUtf8Printable(QFileInfo(*aside).fileName()));
    else
        qCWarning(lcApp, "Settings file is unreadable (%s) and could not be moved aside", qUtf8Printable(why));
}

void moveAsideIfUnreadable(const QString &filePath)
{
    // QSettings opens and reads the file without a check: a FIFO there would
    // block the start, a link to /dev/zero fill the memory.
    const StoredFileRead read = readStoredFile(filePath);
    if (read.outcome == StoredFileRead::Outcome::read && parseSettings(read.bytes))
        return;
    if (read.outcome == StoredFileRead::Outcome::missing || read.outcome == StoredFileRead::Outcome::failed)
        return;
    setAsideUnreadableSettings(filePath,
                               read.outcome == StoredFileRead::Outcome::refused ? read.reason : QStringLiteral("not JSON"));
}

// Whether the file a link leads to is a settings file of this app's: one
// that reads as settings under the settings file's own name ("Tamro.json"),
// or holds nothing. Settings bear no mark of their own: any JSON object
// (another program's configuration, /etc/docker/daemon.json) reads as
// settings.
bool readsAsOwnSettings(const QString &name, const QString &target, const QByteArray &bytes)
{
    if (isBlank(bytes))
        return true;
    const std::optional<QSettings::SettingsMap> map = parseSettings(bytes);
    return map && (map->isEmpty() || QFileInfo(target).fileName() == name);
}

// Every save takes "<file>.lock" with a QLockFile, as QSettings in another
// process does. QLockFile opens and reads whatever lies there without a
// check: a FIFO blocks for good, a link to /dev/zero fills the memory, and a
// folder is retried without end. A lock it wrote is five short lines in a
// regular file; it waits out one of another machine (a synced folder) until
// it is 30 s old.
// So before every save the lock is looked at: anything else at the path, and
// a lock no process of this machine holds, is set aside; one that a live
// process of this machine holds keeps the save for later.
// A lock that cannot be made (a full or read-only folder) is no other
// process's: the save fails with its cause.
struct LockLook
{
    enum Kind { takable, heldElsewhere, unmakable } kind = takable;
    QString cause;
};

// Why QLockFile could not make the lock: it names no cause, so a nameless
// file is made in the folder and written as a lock would be.
QString lockFailure(const QString &lockPath, QLockFile::LockError error)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(lockPath).absolutePath());
    int cause = 0;
    const int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        cause = errno;
    } else {
        const QByteArray lines(256, '\n');
        const ssize_t written = ::write(fd, lines.constData(), size_t(lines.size()));
        if (written != lines.size())
            cause = written < 0 ? errno : ENOSPC;
        ::close(fd);
    }
    if (cause == 0 || cause == EOPNOTSUPP || cause == EISDIR)
        cause = error == QLockFile::PermissionError ? EACCES : EIO;
    return QStringLiteral("the lock %1 cannot be made: %2")
        .arg(lockPath, QString::fromLocal8Bit(std::strerror(cause)));
}

// `what` ends "…, not a lock file" or "…, which nothing here holds".
void warnSetAside(const QString &lockPath, const QString &what)
{
    if (const std::optional<QString> aside = setAsideUnreadable(lockPath))
        qCWarning(lcApp, "The settings file's lock was %s: set it aside as %s", qUtf8Printable(what),
                  qUtf8Printable(QFileInfo(*aside).fileName()));
    else
        qCWarning(lcApp, "The settings file's lock is %s, and could not be set aside", qUtf8Printable(what));
}

LockLook lookAtLock(const QString &filePath)
{
    constexpr qint64 lockSizeLimit = 4096;
    const QString lockPath = filePath + QStringLiteral(".lock");
    struct stat status {};
    if (::lstat(QFile::encodeName(lockPath).constData(), &status) != 0)
        return {};
    if (!S_ISREG(status.st_mode) || status.st_size > lockSizeLimit) {
        warnSetAside(lockPath, (S_ISREG(status.st_mode) ? QStringLiteral("%1 bytes long").arg(qint64(status.st_size))
                                                          : fileKindName(status.st_mode))
                                   + QStringLiteral(", not a lock file"));
        // Still there: QSettings would hang on it.
        return {::lstat(QFile::encodeName(lockPath).constData(), &status) == 0 ? LockLook::heldElsewhere
                                                                               : LockLook::takable, {}};
    }
    // QLockFile's own judgement, without its wait: a stale lock of this
    // machine goes here and now.
    QLockFile probe(lockPath);
    if (probe.tryLock(0)) {
        probe.unlock();
        return {};
    }
    if (probe.error() != QLockFile::LockFailedError)
        return {LockLook::unmakable, lockFailure(lockPath, probe.error())};
    qint64 pid = 0;
    QString hostName;
    QString application;
    const bool named = probe.getLockInfo(&pid, &hostName, &application);
    if (!named)
        warnSetAside(lockPath, QStringLiteral("no lock QLockFile wrote, not a lock file"));
    else if (!hostName.isEmpty() && hostName != QSysInfo::machineHostName())
        warnSetAside(lockPath, QStringLiteral("a lock of another machine (%1), which nothing here holds")
                                   .arg(logSafeText(hostName)));
    else if (pid == QCoreApplication::applicationPid())
        warnSetAside(lockPath, QStringLiteral("a lock naming this process, which holds none"));
    else
        return {LockLook::heldElsewhere, {}};
    return {::lstat(QFile::encodeName(lockPath).constData(), &status) == 0 ? LockLook::heldElsewhere
                                                                           : LockLook::takable, {}};
}

// How soon a save kept back by a held lock is tried again.
constexpr int kHeldLockRetryMs = 500;

QByteArray encodeSettings(const QSettings::SettingsMap &map)
{
    QJsonObject root;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        root.insert(it.key(), encodeValue(it.value()));
    return toCompactJson(root);
}

// QSettings opened on a path no file can have (nothing is made below a
// device node): it keeps the values in memory and its own saves fail there
// without a look at the disk. Each object has a path of its own, so no two
// share Qt's cache.
QString inMemoryPath()
{
    static std::atomic<quint64> serial = 0;
    return QStringLiteral("/dev/null/tamro-settings-%1.json").arg(++serial);
}

// The settings' saves, made as every store's: on a writer thread, through
// `saveWholeFile`, under QSettings' lock so that another process using the
// same file (which merges what it changed into what is there) and this one
// keep each other's changes. Each save reads what is on disk, puts over it
// what this process changed since its last save that landed, and writes it.
class SettingsFile : public QObject
{
public:
    SettingsFile(QSettings &settings, QString path)
        : QObject(&settings)
        , m_settings(settings)
        , m_path(std::move(path))
        , m_shared(std::make_shared<Shared>())
        , m_writer(std::make_unique<SnapshotFileWriter>(m_path, QStringLiteral("settings")))
    {
        m_shared->saved = snapshot();
        m_writer->setOwnContent([name = QFileInfo(m_path).fileName()](const QString &target, const QByteArray &bytes) {
            return readsAsOwnSettings(name, target, bytes);
        });
        m_retry.setSingleShot(true);
        m_retry.setInterval(kHeldLockRetryMs);
        connect(&m_retry, &QTimer::timeout, this, [this] { save(); });
        // A run of failures is told once; a save that lands ends the run.
        m_writer->setFailureHandler([shared = m_shared, path = m_path](const QString &reason) {
            {
                std::lock_guard lock(shared->mutex);
                shared->failure = reason;
            }
            if (!shared->told.exchange(true))
                KeptFileNotices::shared().reportUnsaved(path, reason);
        });
        settings.installEventFilter(this);
    }

    static SettingsFile *of(const QSettings &settings)
    {
        return settings.findChild<SettingsFile *>(QString(), Qt::FindDirectChildrenOnly);
    }

    const QString &path() const { return m_path; }

    // Hands what changed since the last save that landed to the writer and
    // waits for it at most `wait`.
    void save(std::chrono::milliseconds wait = {})
    {
        m_retry.stop();
        const QSettings::SettingsMap current = snapshot();
        Changes changes;
        {
            std::lock_guard lock(m_shared->mutex);
            changes = changesBetween(m_shared->saved, current);
        }
        // Nothing changed, and nothing older still on its way to undo.
        if (changes.empty() && m_writer->completedCount() + m_writer->droppedCount() == m_handed)
            return;
        ++m_handed;
        auto lockFile = std::make_shared<std::unique_ptr<QLockFile>>();
        QPointer<SettingsFile> self(this);
        m_writer->write(
            [path = m_path, changes, current, shared = m_shared, lockFile, self,
             writer = m_writer.get()]() -> std::optional<QByteArray> {
                LockLook look = lookAtLock(path);
                if (look.kind == LockLook::takable)
                    look = takeLock(path, *lockFile);
                {
                    std::lock_guard lock(shared->mutex);
                    shared->keptBack = look.kind == LockLook::heldElsewhere;
                }
                if (look.kind == LockLook::heldElsewhere) {
                    QMetaObject::invokeMethod(
                        self, [self] { if (self) self->m_retry.start(); }, Qt::QueuedConnection);
                    return std::nullopt;
                }
                // Kept for the next save, which tries the lock again.
                if (look.kind == LockLook::unmakable) {
                    writer->encodingFailed(look.cause);
                    return std::nullopt;
                }
                const QByteArray bytes = encodeSettings(merged(path, changes, current));
                // The lock goes with this encoder, once the save is done.
                return bytes;
            },
            [shared = m_shared, current] {
                std::lock_guard lock(shared->mutex);
                shared->saved = current;
                shared->failure.clear();
                shared->told = false;
            });
        if (wait.count() > 0)
            m_writer->flushFor(wait);
    }

    // Saves what is unsaved and waits for it; a lock another process holds
    // is waited for at most `bound`. Absent when all is on disk, else why not.
    std::optional<QString> saveAndWait(std::chrono::milliseconds bound)
    {
        const auto end = std::chrono::steady_clock::now() + bound;
        for (;;) {
            save();
            m_writer->flush();
            m_retry.stop();
            {
                std::lock_guard lock(m_shared->mutex);
                if (changesBetween(m_shared->saved, snapshot()).empty())
                    return std::nullopt;
                if (!m_shared->keptBack)
                    return m_shared->failure.isEmpty() ? QStringLiteral("the save failed") : m_shared->failure;
            }
            if (std::chrono::steady_clock::now() >= end)
                return QStringLiteral("another process holds %1").arg(m_path + QStringLiteral(".lock"));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The update QSettings posts after a change: its own save of it
        // (in memory only) goes on, and this one is handed over.
        if (watched == &m_settings && event->type() == QEvent::UpdateRequest)
            save();
        return false;
    }

private:
    struct Changes
    {
        QSettings::SettingsMap set;
        QStringList removed;
        bool empty() const { return set.isEmpty() && removed.isEmpty(); }
    };

    struct Shared
    {
        std::mutex mutex;
        // What this process last had on disk.
        QSettings::SettingsMap saved;
        bool keptBack = false;
        QString failure;
        std::atomic_bool told = false;
    };

    static LockLook takeLock(const QString &path, std::unique_ptr<QLockFile> &slot)
    {
        const QString lockPath = path + QStringLiteral(".lock");
        slot = std::make_unique<QLockFile>(lockPath);
        if (slot->tryLock(0))
            return {};
        // Another process took it since the look.
        if (slot->error() == QLockFile::LockFailedError)
            return {LockLook::heldElsewhere, {}};
        return {LockLook::unmakable, lockFailure(lockPath, slot->error())};
    }

    static Changes changesBetween(const QSettings::SettingsMap &saved, const QSettings::SettingsMap &current)
    {
        Changes changes;
        for (auto it = current.cbegin(); it != current.cend(); ++it) {
            const auto was = saved.constFind(it.key());
            if (was == saved.cend() || was.value() != it.value())
                changes.set.insert(it.key(), it.value());
        }
        for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
            if (!current.contains(it.key()))
                changes.removed.append(it.key());
        }
        return changes;
    }

    // What is on disk with this process's changes over it; when the file
    // is missing or no settings file, this process's values alone. A file
    // that is no settings file (an editor's broken save while the app runs)
    // is set aside first, as at a start, not written over.
    static QSettings::SettingsMap merged(const QString &path, const Changes &changes,
                                         const QSettings::SettingsMap &current)
    {
        const StoredFileRead read = readStoredFile(path);
        std::optional<QSettings::SettingsMap> onDisk = read.wasRead() ? parseSettings(read.bytes) : std::nullopt;
        if (read.wasRead() && !onDisk)
            setAsideUnreadableSettings(path, QStringLiteral("not JSON"));
        if (!onDisk)
            return current;
        for (auto it = changes.set.cbegin(); it != changes.set.cend(); ++it)
            onDisk->insert(it.key(), it.value());
        for (const QString &key : changes.removed)
            onDisk->remove(key);
        return *onDisk;
    }

    QSettings::SettingsMap snapshot() const
    {
        QSettings::SettingsMap map;
        for (const QString &key : m_settings.allKeys())
            map.insert(key, m_settings.value(key));
        return map;
    }

    QSettings &m_settings;
    const QString m_path;
    const std::shared_ptr<Shared> m_shared;
    QTimer m_retry;
    // Jobs handed to the writer.
    quint64 m_handed = 0;
    // Last: destroyed first, writing what still waits.
    std::unique_ptr<SnapshotFileWriter> m_writer;
};

} // namespace

bool readJsonSettings(QIODevice &device, QSettings::SettingsMap &map)
{
    std::optional<QSettings::SettingsMap> parsed = parseSettings(device.readAll());
    if (!parsed)
        return false;
    map = std::move(*parsed);
    return true;
}

bool writeJsonSettings(QIODevice &device, const QSettings::SettingsMap &map)
{
    const QByteArray bytes = encodeSettings(map);
    // The next start would set a file over the reader's cap aside, every
    // setting with it: the old file stays instead.
    if (bytes.size() > kStoredFileSizeLimit) {
        qCCritical(lcApp,
                   "Failed to save the settings: they take %lld bytes, more than the %lld a read of the file takes",
                   qlonglong(bytes.size()), qlonglong(kStoredFileSizeLimit));
        return false;
    }
    return device.write(bytes) == bytes.size();
}

QSettings::Format jsonSettingsFormat()
{
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("json"), &readJsonSettings, &writeJsonSettings);
    return format;
}

std::unique_ptr<QSettings> openJsonSettings(const QString &filePath)
{
    const QSettings::Format format = jsonSettingsFormat();
    const QString path = QFileInfo(filePath).absoluteFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // What this process handed over for the file first: a reopen reads it.
    SnapshotFileWriter::flushWritersOf(path);
    moveAsideIfUnreadable(path);
    lookAtLock(path);
    auto settings = std::make_unique<QSettings>(inMemoryPath(), format);
    const StoredFileRead read = readStoredFile(path);
    if (read.wasRead()) {
        if (const std::optional<QSettings::SettingsMap> loaded = parseSettings(read.bytes)) {
            for (auto it = loaded->cbegin(); it != loaded->cend(); ++it)
                settings->setValue(it.key(), it.value());
        }
    }
    new SettingsFile(*settings, path);
    return settings;
}

void syncSettings(QSettings &settings)
{
    // Write-through as far as the disk allows: a crash right after a change
    // keeps it, and a disk that does not answer holds the thread no longer.
    constexpr std::chrono::milliseconds waitForTheDisk(200);
    if (SettingsFile *file = SettingsFile::of(settings))
        file->save(waitForTheDisk);
    else
        settings.sync();
}

std::optional<QString> saveSettingsForQuit(QSettings &settings, std::chrono::milliseconds lockBound)
{
    if (SettingsFile *file = SettingsFile::of(settings))
        return file->saveAndWait(lockBound);
    settings.sync();
    return std::nullopt;
}

QString settingsFilePath(const QSettings &settings)
{
    const SettingsFile *file = SettingsFile::of(settings);
    return file ? file->path() : settings.fileName();
}

QString userDefaultsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/Tamro.json");
}

QSettings &openUserDefaults()
{
    static const std::unique_ptr<QSettings> defaults = openJsonSettings(userDefaultsPath());
    return *defaults;
}

} // namespace tamro
