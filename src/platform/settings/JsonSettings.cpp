#include "platform/settings/JsonSettings.h"

#include "async/DiagnosticsLogger.h"
#include "models/JsonValue.h"
#include "models/JsonWriter.h"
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
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>
#include <QtEndian>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sys/stat.h>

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

void moveAsideIfUnreadable(const QString &filePath)
{
    // QSettings opens and reads the file without a check: a FIFO there would
    // block the start, a link to /dev/zero fill the memory.
    const StoredFileRead read = readStoredFile(filePath);
    if (read.outcome == StoredFileRead::Outcome::read && parseSettings(read.bytes))
        return;
    if (read.outcome == StoredFileRead::Outcome::missing || read.outcome == StoredFileRead::Outcome::failed)
        return;
    const QString why = read.outcome == StoredFileRead::Outcome::refused ? read.reason : QStringLiteral("not JSON");
    if (const std::optional<QString> aside = setAsideUnreadable(filePath))
        qCWarning(lcApp, "Settings file was unreadable (%s); moved aside as %s", qUtf8Printable(why),
                  qUtf8Printable(QFileInfo(*aside).fileName()));
    else
        qCWarning(lcApp, "Settings file is unreadable (%s) and could not be moved aside", qUtf8Printable(why));
}

// QSettings takes "<file>.lock" with a QLockFile at each save and waits
// for it without end. QLockFile opens and reads whatever lies there without a
// check: a FIFO blocks the save (on the main thread) for good, a link to
// /dev/zero fills the memory, and a folder is retried without end. A lock it
// wrote is five short lines in a regular file; it waits out one of another
// machine (a synced folder) until it is 30 s old.
// So before every save the lock is looked at: anything else at the path, and
// a lock no process of this machine holds, is set aside; one that a live
// process of this machine holds keeps the save for later.
enum class LockLook { takable, heldElsewhere };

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
        return LockLook::takable;
    if (!S_ISREG(status.st_mode) || status.st_size > lockSizeLimit) {
        warnSetAside(lockPath, (S_ISREG(status.st_mode) ? QStringLiteral("%1 bytes long").arg(qint64(status.st_size))
                                                          : fileKindName(status.st_mode))
                                   + QStringLiteral(", not a lock file"));
        // Still there: QSettings would hang on it.
        return ::lstat(QFile::encodeName(lockPath).constData(), &status) == 0 ? LockLook::heldElsewhere
                                                                              : LockLook::takable;
    }
    // QLockFile's own judgement, without its wait: a stale lock of this
    // machine goes here and now.
    QLockFile probe(lockPath);
    if (probe.tryLock(0)) {
        probe.unlock();
        return LockLook::takable;
    }
    if (probe.error() != QLockFile::LockFailedError)
        return LockLook::takable; // QSettings meets the same error and says so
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
        return LockLook::heldElsewhere;
    return ::lstat(QFile::encodeName(lockPath).constData(), &status) == 0 ? LockLook::heldElsewhere
                                                                          : LockLook::takable;
}

// How soon a save kept back by a held lock is tried again.
constexpr int kHeldLockRetryMs = 500;

// One retry at a time per settings object, however many saves wait; the
// guard below looks at the lock again when the update comes.
void syncLater(QSettings &settings)
{
    static const QString name = QStringLiteral("settingsLockRetry");
    auto *retry = settings.findChild<QTimer *>(name, Qt::FindDirectChildrenOnly);
    if (!retry) {
        retry = new QTimer(&settings);
        retry->setObjectName(name);
        retry->setSingleShot(true);
        retry->setInterval(kHeldLockRetryMs);
        QObject::connect(retry, &QTimer::timeout, &settings,
                         [target = &settings] { QCoreApplication::postEvent(target, new QEvent(QEvent::UpdateRequest)); });
    }
    if (!retry->isActive())
        retry->start();
}

// QSettings saves by itself on the update it posts after a change; the
// guard looks at the lock first and keeps the save for later while another
// process holds it.
class SettingsLockGuard : public QObject
{
public:
    explicit SettingsLockGuard(QSettings &settings)
        : QObject(&settings)
        , m_settings(settings)
    {
        settings.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != &m_settings || event->type() != QEvent::UpdateRequest)
            return false;
        if (lookAtLock(m_settings.fileName()) == LockLook::takable)
            return false;
        syncLater(m_settings);
        return true;
    }

private:
    QSettings &m_settings;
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
    QJsonObject root;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        root.insert(it.key(), encodeValue(it.value()));
    const QByteArray bytes = toCompactJson(root);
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
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    moveAsideIfUnreadable(filePath);
    lookAtLock(filePath);
    auto settings = std::make_unique<QSettings>(filePath, format);
    settings->setAtomicSyncRequired(true);
    new SettingsLockGuard(*settings);
    return settings;
}

void syncSettings(QSettings &settings)
{
    if (lookAtLock(settings.fileName()) == LockLook::takable)
        settings.sync();
    else
        syncLater(settings);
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
