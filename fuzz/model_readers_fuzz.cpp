// libFuzzer target: arbitrary bytes through the readers of the stored models'
// JSON forms (favorites lists, the saved session, drag payloads) and of the
// stores' own files: favorites files, the sidebar's pins (its encoder too),
// the scrobble queue, the settings file, the cookie archive (the keyring's and
// the legacy cookies.dat, one format), its cookie blobs, the equalizer
// settings and the playback session.
// A reader either returns a value or refuses; whatever it returns must write
// back to a form that reads as the same value and writes the same bytes again.
//
// With TAMRO_FUZZ_WRITE_SEEDS=<folder> the binary writes one seed per store
// file through the app's own writers into that folder and exits (the seeds
// committed in fuzz/model-corpus come from there).

#include "models/DragPayload.h"
#include "models/FavoriteItem.h"
#include "models/NavigationDestination.h"
#include "models/JsonValue.h"
#include "models/JsonWriter.h"
#include "models/ModelJson.h"
#include "platform/cookies/CookieArchive.h"
#include "platform/settings/JsonSettings.h"
#include "services/equalizer/EQModel.h"
#include "services/favorites/FavoritesList.h"
#include "services/player/PlaybackSessionRecord.h"
#include "services/scrobbling/ScrobbleTypes.h"
#include "services/sidebar/SidebarPinsFile.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QMimeData>
#include <QSettings>
#include <QStringDecoder>
#include <QTimeZone>
#include <QUuid>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

using namespace tamro;

namespace {

void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Written, read and written again gives the same bytes.
template<class T>
void requireStableForm(const T &value)
{
    const QByteArray written = toCompactJson(value.toJson());
    try {
        require(toCompactJson(decodeModelJson<T>(written).toJson()) == written);
    } catch (const ModelDecodeError &) {
        require(false);
    }
}

template<class T>
void readStrict(const JsonValue &root)
{
    try {
        requireStableForm(T::fromJson(root));
    } catch (const ModelDecodeError &error) {
        // A refusal must say where; building the text walks the key path.
        require(!error.reason().isEmpty());
        (void)error.keyPath();
    }
}

void readFavoritesList(const JsonValue &root)
{
    try {
        const QList<FavoriteItem> items = FavoriteItem::listFromJson(root);
        const QByteArray written = toCompactJson(FavoriteItem::listToJson(items));
        const JsonDocument again = JsonDocument::parse(written);
        require(again.isValid());
        require(toCompactJson(FavoriteItem::listToJson(FavoriteItem::listFromJson(again.root()))) == written);
    } catch (const ModelDecodeError &) {
    }
}

// The sidebar's pins file through the file's own decoder and encoder: one
// bad pin refuses the whole list; what reads writes bytes that read as the
// same list and write the same bytes again.
void readSidebarPinsFile(const QByteArray &bytes)
{
    QList<SidebarPinnedItem> items;
    try {
        items = SidebarPinsFile::decode(bytes);
    } catch (const ModelDecodeError &error) {
        require(!error.reason().isEmpty());
        return;
    }
    const QByteArray written = SidebarPinsFile::encode(items);
    try {
        const QList<SidebarPinnedItem> again = SidebarPinsFile::decode(written);
        require(again == items);
        require(SidebarPinsFile::encode(again) == written);
    } catch (const ModelDecodeError &) {
        require(false);
    }
    for (const SidebarPinnedItem &pin : items) {
        require(pin.isSameContent(pin));
        (void)pin.playlistRoute();
    }
}

// A pin's text comes from pages unchecked, lone surrogates included: the
// pins file's encoder writes bytes its decoder takes back, whatever the text
// (the bytes read as UTF-16).
void writeSidebarPinText(const std::uint8_t *data, std::size_t size)
{
    QString text(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(text.data(), data, size / 2 * sizeof(char16_t));
    Playlist playlist;
    playlist.id = QStringLiteral("PLfuzz");
    playlist.title = text;
    const QByteArray written = SidebarPinsFile::encode({SidebarPinnedItem{playlist}});
    try {
        const QList<SidebarPinnedItem> read = SidebarPinsFile::decode(written);
        // Each lone half reads as one replacement character; a leading U+FEFF stays.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        require(read.size() == 1 && read.first().title() == QString(utf8.decode(text.toUtf8())));
        require(SidebarPinsFile::encode(read) == written);
    } catch (const ModelDecodeError &) {
        require(false);
    }
}

// The drag readers swallow every refusal and answer nothing.
void readDragPayloads(const std::uint8_t *data, std::size_t size)
{
    QMimeData mimeData;
    mimeData.setData(kModelDragMimeType, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (const auto song = songFromDragPayload(mimeData))
        requireStableForm(*song);
    if (const auto favorite = favoriteFromDragPayload(mimeData))
        requireStableForm(*favorite);
}

// The saved playback session's reader takes any bytes (a file cut short is
// read up to the cut); what it returns writes back to a form it reads whole,
// as the same record.
void readPlaybackSession(const std::uint8_t *data, std::size_t size)
{
    QString error;
    QStringList refusals;
    const auto record = PlaybackSessionRecord::decode(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)),
                                                      &error, &refusals);
    if (!record) {
        require(!error.isEmpty());
        return;
    }
    const QByteArray written = record->encode(false);
    QStringList again;
    const auto reread = PlaybackSessionRecord::decode(written, &error, &again);
    require(reread && again.isEmpty() && reread->hasSameContent(*record) && reread->encode(false) == written);
}

// A favorites file as the favorites store reads it: elements that do not read
// are kept as text and written back after the items.
void readFavoritesFile(const QByteArray &bytes)
{
    const std::optional<FavoritesList> list = FavoritesList::decode(bytes);
    if (!list)
        return;
    const QByteArray written = list->encode();
    const std::optional<FavoritesList> again = FavoritesList::decode(written);
    require(again.has_value());
    require(again->hasSameContent(*list));
    require(again->encode() == written);
}

// The scrobble queue's file: entry by entry, a bad entry skipped.
QList<ScrobbleTrack> scrobbleEntries(const JsonValue &root)
{
    QList<ScrobbleTrack> tracks;
    for (const JsonValue entry : root.elements()) {
        try {
            tracks.append(ScrobbleTrack::fromJson(entry));
        } catch (const Error &) {
        }
    }
    return tracks;
}

QByteArray scrobbleFile(const QList<ScrobbleTrack> &tracks)
{
    QJsonArray array;
    for (const ScrobbleTrack &track : tracks)
        array.append(track.toJson());
    return toCompactJson(array);
}

void readScrobbleQueue(const JsonValue &root)
{
    if (!root.isArray())
        return;
    const QList<ScrobbleTrack> tracks = scrobbleEntries(root);
    const QByteArray written = scrobbleFile(tracks);
    const JsonDocument again = JsonDocument::parse(written);
    require(again.isValid() && again.root().isArray());
    const QList<ScrobbleTrack> reread = scrobbleEntries(again.root());
    require(reread == tracks);
    require(scrobbleFile(reread) == written);
}

std::optional<QSettings::SettingsMap> readSettings(const QByteArray &bytes)
{
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    QSettings::SettingsMap map;
    if (!readJsonSettings(device, map))
        return std::nullopt;
    return map;
}

QByteArray writeSettings(const QSettings::SettingsMap &map)
{
    QBuffer device;
    device.open(QIODevice::WriteOnly);
    require(writeJsonSettings(device, map));
    return device.data();
}

// The settings file: what it reads writes to bytes that read again and
// write the same bytes.
void readSettingsFile(const QByteArray &bytes)
{
    const std::optional<QSettings::SettingsMap> map = readSettings(bytes);
    if (!map)
        return;
    const QByteArray written = writeSettings(*map);
    const std::optional<QSettings::SettingsMap> again = readSettings(written);
    require(again.has_value());
    require(again->keys() == map->keys());
    require(writeSettings(*again) == written);
}

const QDateTime &cookieClock()
{
    static const QDateTime now = QDateTime(QDate(2026, 12, 17), QTime(4, 0), QTimeZone::utc());
    return now;
}

// A cookie written as a blob reads back equal.
void requireCookieRoundTrip(const HttpCookie &cookie)
{
    const QByteArray blob = encodeCookieBlob(cookie);
    const std::optional<HttpCookie> again = decodeCookieBlob(blob);
    require(again.has_value());
    require(*again == cookie);
}

// The keyring's cookie archive and the legacy cookies.dat share one format;
// the migration keeps the valid sign-in cookies and writes a new archive.
void readCookieArchive(const QByteArray &bytes)
{
    if (const std::optional<HttpCookie> cookie = decodeCookieBlob(bytes))
        requireCookieRoundTrip(*cookie);

    const std::optional<QList<HttpCookie>> cookies = decodeArchive(bytes);
    if (!cookies)
        return;
    for (const HttpCookie &cookie : *cookies)
        requireCookieRoundTrip(cookie);
    const AuthCookieDomains domains;
    const CookieArchiveEncodingResult archive = makeArchiveResult(*cookies, cookieClock(), domains);
    if (archive.kind != CookieArchiveEncodingResult::Kind::archive)
        return;
    const std::optional<QList<HttpCookie>> stored = decodeArchive(archive.data);
    require(stored.has_value());
    require(stored->size() == archive.cookieCount);
    const CookieArchiveEncodingResult again = makeArchiveResult(*stored, cookieClock(), domains);
    require(again.kind == CookieArchiveEncodingResult::Kind::archive);
    require(again.data == archive.data);
}

// The equalizer's stored settings: strict, never clamped on the way in.
void readEqualizerSettings(const QByteArray &bytes)
{
    try {
        const EQSettings settings = EQSettings::fromJson(bytes);
        const QByteArray written = settings.toJson();
        const EQSettings again = EQSettings::fromJson(written);
        require(again == settings);
        require(again.toJson() == written);
        EQSettings clamped = settings;
        clamped.clampGains();
        require(EQSettings::fromJson(clamped.toJson()) == clamped);
    } catch (const ModelDecodeError &) {
    }
}

// ---- seeds ----------------------------------------------------------------

void writeSeed(const QDir &folder, const char *name, const QByteArray &bytes)
{
    QFile file(folder.filePath(QString::fromLatin1(name)));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "could not write seed %s\n", name);
        std::exit(1);
    }
}

HttpCookie seedCookie(const char *name, const char *domain, std::optional<qint64> expires,
                      std::optional<CookieSameSite> sameSite)
{
    HttpCookie cookie;
    cookie.name = name;
    cookie.value = QByteArray("v\x01\xff=") + name;
    cookie.domain = QString::fromLatin1(domain);
    cookie.path = QStringLiteral("/");
    cookie.expires = expires;
    cookie.secure = true;
    cookie.httpOnly = expires.has_value();
    cookie.sameSite = sameSite;
    return cookie;
}

// One file per store, written by the code that writes it in the app.
void writeSeeds(const QDir &folder)
{
    const qint64 inAYear = cookieClock().toSecsSinceEpoch() + 365 * 24 * 3600;
    const QList<HttpCookie> cookies{
        seedCookie("SAPISID", ".youtube.com", inAYear, std::nullopt),
        seedCookie("__Secure-3PAPISID", ".youtube.com", inAYear, CookieSameSite::none),
        seedCookie("SID", ".google.com", inAYear, CookieSameSite::lax),
        seedCookie("LOGIN_INFO", ".youtube.com", std::nullopt, CookieSameSite::strict),
    };
    const CookieArchiveEncodingResult archive = makeArchiveResult(cookies, cookieClock(), AuthCookieDomains());
    writeSeed(folder, "cookie-archive.json", archive.data);
    writeSeed(folder, "cookie-blob.json", encodeCookieBlob(cookies.first()));
    // The legacy file: the same writer, with an expired and a foreign cookie
    // the migration drops.
    QList<HttpCookie> legacy = cookies;
    legacy.append(seedCookie("HSID", ".youtube.com", 1000, std::nullopt));
    legacy.append(seedCookie("SAPISID", "example.com", inAYear, std::nullopt));
    QList<QByteArray> blobs;
    for (const HttpCookie &cookie : std::as_const(legacy))
        blobs.append(encodeCookieBlob(cookie));
    writeSeed(folder, "cookies.dat", encodeCookieArchive(blobs));

    QFile models(QStringLiteral(TAMRO_FUZZ_MODEL_CORPUS "/favorites.json"));
    if (!models.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "could not read the favorites seed\n");
        std::exit(1);
    }
    const JsonDocument favoritesSeed = JsonDocument::parse(models.readAll());
    FavoritesList favorites;
    favorites.items = FavoriteItem::listFromJson(favoritesSeed.root());
    favorites.kept.append(R"({"id":"kept","pinnedAt":1,"itemType":{"station":{"_0":{}}}})");
    writeSeed(folder, "favorites-file.json", favorites.encode());

    QList<ScrobbleTrack> scrobbles{
        {QUuid(QStringLiteral("{6f9619ff-8b86-d011-b42d-00cf4fc964ff}")), QStringLiteral("Señorita"),
         QStringLiteral("First, Second"), QStringLiteral("The Album"), 215.5, 1765944000.25, QStringLiteral("abc123")},
        {QUuid(QStringLiteral("{00000000-0000-0000-0000-000000000001}")), QStringLiteral("Live"),
         QStringLiteral("Band"), std::nullopt, std::nullopt, 1765940000, std::nullopt},
    };
    writeSeed(folder, "scrobble-queue.json", scrobbleFile(scrobbles));

    EQSettings equalizer = EQSettings::flat();
    equalizer.isEnabled = true;
    equalizer.preampDB = -3.5f;
    equalizer.bandGainsDB = eqpreset::bandGainsDB(EQPreset::bassBooster);
    equalizer.preset = EQPreset::bassBooster;
    writeSeed(folder, "equalizer.json", equalizer.toJson());

    QSettings::SettingsMap settings;
    settings.insert(QStringLiteral("settings.hapticFeedbackEnabled"), true);
    settings.insert(QStringLiteral("playerVolume"), 0.75);
    settings.insert(QStringLiteral("playerShuffleMode"), QStringLiteral("off"));
    settings.insert(QStringLiteral("tamro.saved.queueIndex"), qint64(3));
    settings.insert(QStringLiteral("settings.enabledServices"),
                    QVariantMap{{QStringLiteral("lastFM"), true}, {QStringLiteral("@odd"), false}});
    settings.insert(QStringLiteral("equalizer.settings"), equalizer.toJson());
    settings.insert(QStringLiteral("large"), 18446744073709551616.0);
    settings.insert(QStringLiteral("unsigned"), std::numeric_limits<quint64>::max());
    settings.insert(QStringLiteral("infinite"), std::numeric_limits<double>::infinity());
    settings.insert(QStringLiteral("float"), std::numeric_limits<float>::quiet_NaN());
    settings.insert(QStringLiteral("list"), QVariantList{1, QStringLiteral("x"), QVariant()});
    writeSeed(folder, "settings.json", writeSettings(settings));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The readers log every entry they skip; at fuzzing rates that is most
    // of the time spent.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    if (const char *folder = std::getenv("TAMRO_FUZZ_WRITE_SEEDS")) {
        writeSeeds(QDir(QString::fromLocal8Bit(folder)));
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The stores' file readers take the bytes as they are, invalid JSON too.
    readFavoritesFile(bytes);
    readSettingsFile(bytes);
    readCookieArchive(bytes);
    readEqualizerSettings(bytes);
    readPlaybackSession(data, size);
    readSidebarPinsFile(bytes);
    writeSidebarPinText(data, size);

    const JsonDocument document = JsonDocument::parse(bytes);
    if (!document.isValid())
        return 0;
    const JsonValue root = document.root();

    // Every model with a stored form; the stores' own file readers join here.
    readStrict<Song>(root);
    readStrict<FeedbackTokens>(root);
    readStrict<Album>(root);
    readStrict<Artist>(root);
    readStrict<Playlist>(root);
    readStrict<MoodCategoryEndpoint>(root);
    readStrict<AddToPlaylistOption>(root);
    readStrict<AddToPlaylistMenu>(root);
    readStrict<PodcastShow>(root);
    readStrict<FavoriteItem::ItemType>(root);
    readStrict<FavoriteItem>(root);
    readFavoritesList(root);
    readScrobbleQueue(root);
    readDragPayloads(data, size);
    return 0;
}
