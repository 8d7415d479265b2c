/*
 * Turns script commands into player calls and writes the player and queue state as JSON. A command
 * passes three stages: its parameters are checked, the player is looked up, and then it runs or,
 * when it is not a query and start-up is unfinished, waits in a list. Held commands later run in
 * the order they came. Most playback work is spawned, so a result without an error means the
 * command was accepted, not that the player has finished it.
 */
#include "services/scripting/ScriptCommands.h"

#include "async/DiagnosticsLogger.h"
#include "models/ServiceId.h"
#include "services/player/PlayerService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tamro {

namespace {

const QString playerMissingMessage =
    QStringLiteral("Player service not initialized. Please wait for the app to fully launch.");
// A complete JSON document, so a script that parses a query's text gets an object even when there
// is no player.
const QString playerMissingDocument = QStringLiteral("{\"error\": \"Player not available\"}");
const QString videoIdMessage = QStringLiteral("Video ID must be 1 to 128 letters, digits, - and _.");
const QString videoIdListMessage =
    QStringLiteral("Video IDs must be a non-empty list of video IDs (1 to 128 letters, digits, - and _ each).");

// Leaves the text unset; a caller that has an answer to give beside the error sets it afterwards.
ScriptResult failure(int number, const QString &message)
{
    return ScriptResult{std::nullopt, ScriptError{number, message}};
}

// Keeps order and duplicates, so a position in the id list is the same position in the song list.
QList<Song> placeholders(const QStringList &ids)
{
    QList<Song> songs;
    songs.reserve(ids.size());
    for (const QString &id : ids)
        songs.append(Song::placeholder(id));
    return songs;
}

// Optional named arguments: absent gives the default, present must convert.
template<class T, class Convert>
std::optional<T> optionalArgument(const QVariantMap &arguments, const QString &key, T fallback, Convert convert)
{
    const auto it = arguments.constFind(key);
    if (it == arguments.cend())
        return fallback;
    return convert(it.value());
}

// Checks the type first because QVariant would convert numbers and strings as well, and a 1 would
// pass for true.
std::optional<bool> scriptBoolean(const QVariant &value)
{
    if (value.userType() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

// A one-based position as a zero-based one, or the error that reports it.
std::optional<qsizetype> zeroBasedIndex(qint64 oneBased, qsizetype count, const QString &countDescription,
                                        const char *commandName, ScriptResult &failed)
{
    // Compared at 64 bits before any narrowing. With a count of 5, position 5 becomes 4, while 0
    // and 6 are refused; with a count of 0 every position is.
    if (oneBased >= 1 && oneBased <= qint64(count))
        return qsizetype(oneBased - 1);
    qCCritical(lcScripting, "%s command failed: index %lld out of bounds (1..%lld)", commandName,
               static_cast<long long>(oneBased), static_cast<long long>(count));
    failed = failure(ScriptError::notFound, QStringLiteral("Index out of bounds. ") + countDescription);
    return std::nullopt;
}

// Numbers the writer can take; a non-finite one fails the whole document.
struct DocumentNumbers
{
    // Once false it stays false, so the caller can build the whole document and check this a
    // single time, after the last number.
    bool ok = true;
    QJsonValue number(double value)
    {
        if (!std::isfinite(value)) {
            ok = false;
            return QJsonValue();
        }
        return QJsonValue(value);
    }
};

// Percent-encoded, so spaces and non-ASCII characters do not reach the script raw.
QString absoluteText(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded);
}

// Compact, keys sorted (QJsonObject keeps them so), and a solidus escaped as
// the platform writer does.
QString writeDocument(const QJsonObject &object)
{
    QString text = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    // Done on the finished text: JSON has no slash outside its strings, so the replacement touches
    // string contents alone, and a parser reads "\/" back as "/".
    text.replace(QLatin1Char('/'), QLatin1String("\\/"));
    return text;
}

QString likeStatusText(LikeStatus status)
{
    switch (status) {
    case LikeStatus::like:
        return QStringLiteral("liked");
    case LikeStatus::dislike:
        return QStringLiteral("disliked");
    case LikeStatus::indifferent:
        break;
    }
    return QStringLiteral("none");
}

QString repeatText(RepeatMode mode)
{
    switch (mode) {
    case RepeatMode::all:
        return QStringLiteral("all");
    case RepeatMode::one:
        return QStringLiteral("one");
    case RepeatMode::off:
        break;
    }
    return QStringLiteral("off");
}

} // namespace

ScriptCommands::ScriptCommands(PlayerProvider player)
    : m_player(std::move(player))
{
}

// Asked anew for each use, as the answer can change between calls and may be null. A provider that
// answers null is not backed up by the shared player.
PlayerService *ScriptCommands::player() const
{
    return m_player ? m_player() : PlayerService::shared;
}

// Gives the trimmed id, so callers must go on with this result and not with the raw parameter: "
// abc " passes as "abc". A number is refused even though it could be converted to text.
std::optional<QString> ScriptCommands::scriptVideoId(const QVariant &value)
{
    if (value.userType() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString();
    const QStringView trimmed = QStringView(text).trimmed();
    if (!isServiceId(trimmed))
        return std::nullopt;
    return trimmed.toString();
}

// A lone string counts as a list of one. One bad element refuses the whole list instead of being
// skipped, which would shift the positions a starting index refers to.
std::optional<QStringList> ScriptCommands::videoIdList(const QVariant &value)
{
    QVariantList elements;
    if (value.userType() == QMetaType::QString) {
        elements.append(value);
    } else if (value.userType() == QMetaType::QStringList) {
        for (const QString &element : value.toStringList())
            elements.append(element);
    } else if (value.userType() == QMetaType::QVariantList) {
        elements = value.toList();
    } else {
        return std::nullopt;
    }
    QStringList ids;
    for (const QVariant &element : std::as_const(elements)) {
        const std::optional<QString> id = scriptVideoId(element);
        if (!id)
            return std::nullopt;
        ids.append(*id);
    }
    if (ids.isEmpty())
        return std::nullopt;
    return ids;
}

// Takes numeric types whose value fits 64 signed bits without loss. Strings and booleans are
// refused, though QVariant could convert them.
std::optional<qint64> ScriptCommands::scriptInteger(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::SChar:
        return value.toLongLong();
    case QMetaType::ULongLong: {
        const qulonglong unsignedValue = value.toULongLong();
        // Without this test a value above the signed maximum would come out negative.
        if (unsignedValue > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(unsignedValue);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // 2^63 is exact as a double; it and above do not fit.
        constexpr double limit = 9223372036854775808.0;
        // 3.0 passes as 3 and 3.5 is refused. The lower bound itself is allowed, as -2^63 does
        // fit. The test must come before the cast, which is undefined for a value out of range.
        if (!std::isfinite(number) || std::trunc(number) != number || number < -limit || number >= limit)
            return std::nullopt;
        return qint64(number);
    }
    default:
        return std::nullopt;
    }
}

std::optional<QString> ScriptCommands::playerDocument(const PlayerService &player)
{
    DocumentNumbers numbers;
    QJsonObject document;
    // Other states exist besides these two, so both flags can be false at once.
    const PlaybackState::Kind state = player.state().kind();
    document.insert(QStringLiteral("isPlaying"), state == PlaybackState::Kind::playing);
    document.insert(QStringLiteral("isPaused"), state == PlaybackState::Kind::paused);
    document.insert(QStringLiteral("position"), numbers.number(player.progress()));
    document.insert(QStringLiteral("duration"), numbers.number(player.duration()));
    const double volume = player.volume() * 100;
    // Checked here because the value is cast to an integer, and casting a NaN or an infinity is
    // undefined.
    if (!std::isfinite(volume))
        numbers.ok = false;
    else
        document.insert(QStringLiteral("volume"), qint64(volume));
    document.insert(QStringLiteral("shuffling"), player.shuffleMode() != ShuffleMode::off);
    document.insert(QStringLiteral("repeating"), repeatText(player.repeatMode()));
    document.insert(QStringLiteral("muted"), player.volume() == 0);
    document.insert(QStringLiteral("likeStatus"), likeStatusText(player.currentTrackLikeStatus()));
    // With no current track the key is left out, not written as null. Within a track, an unknown
    // duration or artwork is null.
    if (const std::optional<Song> &track = player.currentTrack()) {
        QJsonObject current;
        current.insert(QStringLiteral("name"), track->title);
        current.insert(QStringLiteral("artist"), track->artistsDisplay());
        current.insert(QStringLiteral("album"), track->album ? track->album->title : QString());
        current.insert(QStringLiteral("duration"), track->duration ? numbers.number(*track->duration) : QJsonValue());
        current.insert(QStringLiteral("videoId"), track->videoId);
        current.insert(QStringLiteral("artworkURL"),
                       track->thumbnailURL ? QJsonValue(absoluteText(*track->thumbnailURL)) : QJsonValue());
        document.insert(QStringLiteral("currentTrack"), current);
    }
    if (!numbers.ok)
        return std::nullopt;
    return writeDocument(document);
}

std::optional<QString> ScriptCommands::queueDocument(const PlayerService &player)
{
    DocumentNumbers numbers;
    const QList<QueueEntry> &entries = player.queueEntries();
    // One-based, like the positions scripts pass in: row 4 is written as 5, and 0 means that no
    // queue entry owns the playback.
    qint64 currentIndex = 0;
    if (const std::optional<QUuid> owner = player.queueEntryIDOwningCurrentPlayback()) {
        if (const std::optional<int> row = player.queueIndexOfEntry(*owner))
            currentIndex = qint64(*row) + 1;
    }
    // A queue of any length answers in bounded time: the first tracks, and
    // how many there are in all.
    const qsizetype shown = std::min<qsizetype>(entries.size(), queueDocumentTrackLimit);
    QJsonArray tracks;
    for (qsizetype row = 0; row < shown; ++row) {
        const Song &song = entries.at(row).song;
        QJsonObject track;
        track.insert(QStringLiteral("name"), song.title);
        track.insert(QStringLiteral("artist"), song.artistsDisplay());
        track.insert(QStringLiteral("album"), song.album ? song.album->title : QString());
        // An unknown duration is 0 here and missing artwork an empty string, unlike the nulls of
        // the player document.
        track.insert(QStringLiteral("duration"), numbers.number(song.duration.value_or(0)));
        track.insert(QStringLiteral("videoId"), song.videoId);
        // Falls back to the video's own id, so the key always holds one.
        track.insert(QStringLiteral("audioVideoId"), song.audioTrackVideoId.value_or(song.videoId));
        track.insert(QStringLiteral("artworkURL"), song.thumbnailURL ? absoluteText(*song.thumbnailURL) : QString());
        tracks.append(track);
    }
    if (!numbers.ok)
        return std::nullopt;
    QJsonObject document;
    document.insert(QStringLiteral("currentIndex"), currentIndex);
    document.insert(QStringLiteral("totalCount"), qint64(entries.size()));
    document.insert(QStringLiteral("tracks"), tracks);
    // Tells a script that the track list is shorter than the total count beside it.
    document.insert(QStringLiteral("truncated"), shown < entries.size());
    return writeDocument(document);
}

// Checks parameters before it looks for a player, so a malformed command gets its parameter error
// even during launch. It also means that a held command has passed these checks, and the later
// code can unpack the same parameters without testing them again.
ScriptResult ScriptCommands::perform(ScriptCommand command, const QVariant &directParameter,
                                     const QVariantMap &arguments)
{
    // Kept in a named array because constData points into it, and the pointer is used by log lines
    // throughout the function.
    const QByteArray name = shortName(command).toLatin1();
    // The checks that come before the player's, in each command's order.
    switch (command) {
    case ScriptCommand::playVideo:
    case ScriptCommand::removeFromQueue:
        if (!scriptVideoId(directParameter)) {
            qCCritical(lcScripting, "%s command failed: invalid or empty video ID", name.constData());
            return failure(ScriptError::invalidParameter, videoIdMessage);
        }
        break;
    case ScriptCommand::setVolume:
        if (!scriptInteger(directParameter)) {
            qCCritical(lcScripting, "SetVolume command failed: invalid volume parameter");
            return failure(ScriptError::invalidParameter, QStringLiteral("Volume must be an integer between 0 and 100."));
        }
        break;
    // Just the type is checked here. The range depends on the queue, which can change while the
    // command is held, so it is tested when the command runs.
    case ScriptCommand::playTrackAtIndex:
        if (!scriptInteger(directParameter)) {
            qCCritical(lcScripting, "PlayTrackAtIndex command failed: invalid index parameter");
            return failure(ScriptError::invalidParameter, QStringLiteral("Track index must be an integer."));
        }
        break;
    case ScriptCommand::playVideos: {
        const std::optional<QStringList> ids = videoIdList(directParameter);
        if (!ids) {
            qCCritical(lcScripting, "PlayVideos command failed: invalid or empty video ID list");
            return failure(ScriptError::invalidParameter, videoIdListMessage);
        }
        const std::optional<qint64> startingAt =
            optionalArgument<qint64>(arguments, QStringLiteral("startingAt"), 1, &ScriptCommands::scriptInteger);
        if (!startingAt) {
            qCCritical(lcScripting, "PlayVideos command failed: invalid starting index parameter");
            return failure(ScriptError::invalidParameter, QStringLiteral("Starting index must be an integer."));
        }
        // The range can be tested this early because the list comes with the command: 3 is refused
        // for two videos. The later conversion to an int index relies on it.
        ScriptResult failed;
        if (!zeroBasedIndex(*startingAt, ids->size(),
                            QStringLiteral("The list contains %1 videos.").arg(ids->size()), "PlayVideos", failed))
            return failed;
        break;
    }
    case ScriptCommand::addToQueue:
        if (!videoIdList(directParameter)) {
            qCCritical(lcScripting, "AddToQueue command failed: invalid or empty video ID list");
            return failure(ScriptError::invalidParameter, videoIdListMessage);
        }
        if (!optionalArgument<bool>(arguments, QStringLiteral("next"), false, &scriptBoolean)) {
            qCCritical(lcScripting, "AddToQueue command failed: invalid next parameter");
            return failure(ScriptError::invalidParameter, QStringLiteral("The next parameter must be a boolean."));
        }
        break;
    default:
        break;
    }

    PlayerService *target = player();
    if (!target) {
        qCCritical(lcScripting, "%s command failed: PlayerService.shared is nil", name.constData());
        ScriptResult missing = failure(ScriptError::notFound, playerMissingMessage);
        // Queries carry a document as well as the error, for scripts that read just the text.
        if (command == ScriptCommand::getPlayerInfo || command == ScriptCommand::getPlayQueue)
            missing.text = playerMissingDocument;
        return missing;
    }
    // Queries are neither held nor do they release what is held, so they answer at once with the
    // state as it is, without the effect of waiting commands.
    const bool isQuery = command == ScriptCommand::getPlayerInfo || command == ScriptCommand::getPlayQueue;
    if (!isQuery) {
        // The script gets an empty result now. An error found when the command finally runs goes
        // to the log, since nobody waits for its result.
        if (m_isReady && !m_isReady()) {
            qCInfo(lcScripting, "%s command held until start-up playback clean-up completes", name.constData());
            m_held.append({command, directParameter, arguments});
            return {};
        }
        // Any still held go first.
        releaseHeldCommands();
    }
    return performWithPlayer(command, *target, directParameter, arguments);
}

// Stores the test and runs nothing. Once it turns true, the held commands wait for a call to
// releaseHeldCommands or for the next command that is not a query. An empty function means nothing
// is held.
void ScriptCommands::holdUntil(std::function<bool()> isReady)
{
    m_isReady = std::move(isReady);
}

// Does nothing while the test still answers false, so it may be called at any moment.
void ScriptCommands::releaseHeldCommands()
{
    if (m_isReady && !m_isReady())
        return;
    while (!m_held.isEmpty()) {
        // Taken off the list before it runs, so a nested call cannot run the same command twice.
        const HeldCommand held = m_held.takeFirst();
        // The player may have gone meanwhile: the command is dropped as it
        // would have been refused.
        PlayerService *target = player();
        if (!target) {
            qCCritical(lcScripting, "%s command failed: PlayerService.shared is nil",
                       qPrintable(shortName(held.command)));
            continue;
        }
        performWithPlayer(held.command, *target, held.directParameter, held.arguments);
    }
}

// Expects a command whose parameters have passed the checks in perform; it dereferences the parsed
// values directly. The part before a spawn works on the reference, while the coroutines use the
// guarded pointer, as the player may be destroyed before they run or resume.
ScriptResult ScriptCommands::performWithPlayer(ScriptCommand command, PlayerService &target,
                                               const QVariant &directParameter, const QVariantMap &arguments)
{
    QPointer<PlayerService> player(&target);
    switch (command) {
    case ScriptCommand::play:
        qCInfo(lcScripting, "Executing play command");
        spawn([player]() -> Task<void> {
            if (!player)
                co_return;
            // With nothing loaded there is nothing to resume, so a filled queue starts at its
            // current index. In the other cases, an empty queue included, playback is resumed
            // under a new intent.
            if (player->hasNoLoadedMusicPlayback() && !player->queueEntries().isEmpty()) {
                const int index = player->currentIndex();
                co_await player->playFromQueue(index);
            } else {
                const MusicPlaybackIntent intent = player->beginMusicPlaybackIntent(std::nullopt, false);
                co_await player->resume(intent);
            }
        });
        return {};
    case ScriptCommand::playVideo: {
        // Parsed again to get the trimmed id, which the coroutine then captures by value; the
        // parameter is a reference and may be gone by then.
        const QString id = *scriptVideoId(directParameter);
        qCDebug(lcScripting, "Executing play video command with ID: %s", qPrintable(id));
        // The intent is this command's, taken now: anything later makes the radio stale.
        const MusicPlaybackIntent intent = target.beginMusicPlaybackIntent(std::nullopt, false);
        spawn([player, id, intent]() -> Task<void> {
            if (player)
                co_await player->playWithRadio(Song::placeholder(id), intent);
        });
        return {};
    }
    case ScriptCommand::pause:
        qCInfo(lcScripting, "Executing pause command");
        spawn([player]() -> Task<void> {
            if (!player)
                co_return;
            const MusicPlaybackIntent intent = player->beginMusicPlaybackIntent(std::nullopt, false);
            co_await player->pause(intent);
        });
        return {};
    case ScriptCommand::playPause:
        qCInfo(lcScripting, "Executing playPause command");
        spawn([player]() -> Task<void> {
            if (!player)
                co_return;
            const MusicPlaybackIntent intent = player->beginMusicPlaybackIntent(std::nullopt, false);
            co_await player->playPause(intent);
        });
        return {};
    case ScriptCommand::nextTrack:
        qCInfo(lcScripting, "Executing next track command");
        spawn([player]() -> Task<void> {
            if (player)
                co_await player->next();
        });
        return {};
    case ScriptCommand::previousTrack:
        qCInfo(lcScripting, "Executing previous track command");
        spawn([player]() -> Task<void> {
            if (player)
                co_await player->previous();
        });
        return {};
    case ScriptCommand::setVolume: {
        const qint64 value = *scriptInteger(directParameter);
        qCInfo(lcScripting, "Executing setVolume command with value: %lld", static_cast<long long>(value));
        // Out-of-range volumes are clamped, not refused: 35 gives 0.35, 150 gives 1.0 and -5 gives
        // 0. Clamping the integer first keeps the division within 0 to 1.
        const double volume = double(std::clamp<qint64>(value, 0, 100)) / 100.0;
        spawn([player, volume]() -> Task<void> {
            if (player)
                co_await player->setVolume(volume);
        });
        return {};
    }
    case ScriptCommand::toggleShuffle:
        qCInfo(lcScripting, "Executing toggleShuffle command");
        // Drops work of earlier intents while a pending track end still counts.
        target.beginMusicPlaybackIntent(std::nullopt, true);
        // Set directly, not spawned, so a query sent right after this command sees the new mode.
        target.setShuffleMode(target.shuffleMode() == ShuffleMode::off ? ShuffleMode::on : ShuffleMode::off);
        return {};
    case ScriptCommand::cycleRepeat:
        qCInfo(lcScripting, "Executing cycleRepeat command");
        target.cycleRepeatMode();
        return {};
    case ScriptCommand::toggleMute:
        qCInfo(lcScripting, "Executing toggleMute command");
        spawn([player]() -> Task<void> {
            if (player)
                co_await player->toggleMute();
        });
        return {};
    case ScriptCommand::getPlayerInfo: {
        qCInfo(lcScripting, "Executing getPlayerInfo command");
        const std::optional<QString> document = playerDocument(target);
        if (!document)
            qCCritical(lcScripting, "GetPlayerInfo command failed: JSON serialization error");
        // A document that could not be written is answered as an empty object with no error; the
        // reason is in the log.
        return ScriptResult{document.value_or(QStringLiteral("{}")), std::nullopt};
    }
    case ScriptCommand::likeTrack:
        qCInfo(lcScripting, "Executing likeTrack command");
        target.likeCurrentTrack();
        return {};
    case ScriptCommand::dislikeTrack:
        qCInfo(lcScripting, "Executing dislikeTrack command");
        target.dislikeCurrentTrack();
        return {};
    case ScriptCommand::getPlayQueue: {
        qCInfo(lcScripting, "Executing getPlayQueue command");
        const std::optional<QString> document = queueDocument(target);
        if (!document)
            qCCritical(lcScripting, "GetPlayQueue command failed: JSON serialization error");
        return ScriptResult{document.value_or(QStringLiteral("{}")), std::nullopt};
    }
    case ScriptCommand::playTrackAtIndex: {
        // The range is tested against the queue as it is now, which for a held command is the
        // queue at release.
        const qint64 oneBased = *scriptInteger(directParameter);
        const QList<QueueEntry> &entries = target.queueEntries();
        ScriptResult failed;
        const std::optional<qsizetype> index =
            zeroBasedIndex(oneBased, entries.size(), QStringLiteral("The queue contains %1 tracks.").arg(entries.size()),
                           "PlayTrackAtIndex", failed);
        if (!index)
            return failed;
        // The entry's id is captured instead of its index: rows can move before the coroutine
        // runs, and the id still names the track that was asked for.
        const QUuid entryID = entries.at(*index).id;
        // Reserved at once, so the command takes its place in order, and claimed when the
        // coroutine runs. If the claim gives nothing, the command ends without playing.
        const MusicPlaybackReservation reservation = target.reserveMusicPlaybackIntent();
        qCInfo(lcScripting, "Executing playTrackAtIndex command with index: %lld", static_cast<long long>(oneBased));
        spawn([player, reservation, entryID]() -> Task<void> {
            if (!player)
                co_return;
            const std::optional<MusicPlaybackIntent> intent = player->claimMusicPlaybackIntent(reservation, entryID);
            if (intent) {
                const MusicPlaybackIntent claimed = *intent;
                co_await player->playFromQueue(entryID, claimed);
            }
        });
        return {};
    }
    case ScriptCommand::playVideos: {
        const QStringList ids = *videoIdList(directParameter);
        const qint64 startingAt =
            *optionalArgument<qint64>(arguments, QStringLiteral("startingAt"), 1, &ScriptCommands::scriptInteger);
        qCInfo(lcScripting, "Executing play videos command with %lld videos starting at %lld",
               static_cast<long long>(ids.size()), static_cast<long long>(startingAt));
        // The intent and the queue are set before the command returns, and just the start of
        // playback is spawned; a command that follows at once already meets the new queue.
        const MusicPlaybackIntent intent = target.beginMusicPlaybackIntent(std::nullopt, false);
        const std::optional<PlayerService::InstalledQueue> installed =
            target.installQueue(placeholders(ids), int(startingAt - 1), false, intent);
        if (!installed)
            return {};
        const PlayerService::InstalledQueue ticket = *installed;
        spawn([player, ticket]() -> Task<void> {
            if (player)
                co_await player->startInstalledQueue(ticket);
        });
        return {};
    }
    case ScriptCommand::addToQueue: {
        // The queue is changed before the command returns, so successive additions take effect in
        // the order they were sent.
        const QStringList ids = *videoIdList(directParameter);
        const bool next = *optionalArgument<bool>(arguments, QStringLiteral("next"), false, &scriptBoolean);
        qCInfo(lcScripting, "Executing add to queue command with %lld videos (next: %d)",
               static_cast<long long>(ids.size()), int(next));
        if (next)
            target.insertNextInQueue(placeholders(ids));
        else
            target.appendToQueue(placeholders(ids));
        return {};
    }
    // Removes each entry of the video except the one that is playing. If that is the sole match
    // the command is refused; if there are others, they go, the playing one stays and the command
    // succeeds.
    case ScriptCommand::removeFromQueue: {
        const QString id = *scriptVideoId(directParameter);
        const std::optional<QUuid> playing = target.queueEntryIDOwningCurrentPlayback();
        bool playingMatched = false;
        // Collected first and removed in one call, so the queue is not changed while it is being
        // walked.
        QSet<QUuid> removing;
        for (const QueueEntry &entry : target.queueEntries()) {
            // An entry matches by its video id or by its audio track's id, the two ids that the
            // queue document shows to scripts.
            if (entry.song->videoId != id && entry.song->audioTrackVideoId != std::optional<QString>(id))
                continue;
            if (playing && entry.id == *playing)
                playingMatched = true;
            else
                removing.insert(entry.id);
        }
        // Ids name what the user listens to: debug level.
        if (removing.isEmpty() && playingMatched) {
            qCDebug(lcScripting, "RemoveFromQueue command failed: video %s is playing", qPrintable(id));
            return failure(ScriptError::refused, QStringLiteral("Cannot remove the video that is playing."));
        }
        // Getting here with nothing collected means that no entry matched at all, as the playing
        // match has already returned.
        if (removing.isEmpty()) {
            qCDebug(lcScripting, "RemoveFromQueue command failed: video %s is not in the queue", qPrintable(id));
            return failure(ScriptError::notFound, QStringLiteral("The queue does not contain a video with that ID."));
        }
        target.removeFromQueue(removing);
        qCDebug(lcScripting, "Executed remove from queue command with ID: %s", qPrintable(id));
        return {};
    }
    }
    // Reached by a command without a case above; it answers an empty result.
    return {};
}

} // namespace tamro
