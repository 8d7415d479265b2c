/*
 * Lets a language model read the play queue as numbered lines of text. The one argument, a track
 * limit, is decoded strictly for a finished call and leniently for one still being written, both
 * through the same whole-number check. The call then reads the songs and the queue entries from
 * the player, finds the entry that owns playback, and formats the tracks up to the limit.
 */
#include "services/intelligence/QueueTool.h"

#include "async/DiagnosticsLogger.h"
#include "models/ServiceProtocols.h"
#include "services/player/PlayerTypes.h"
#include "services/intelligence/GenerableSupport.h"

#include <cmath>

namespace tamro {

GenerationSchema QueueTool::Arguments::generationSchema()
{
    return GenerationSchema::structure(QStringLiteral("Arguments"), {}, {
        {QStringLiteral("limit"), QStringLiteral("Maximum number of tracks to return (default 20)"),
         GenerationSchema::integer()},
    });
}

GeneratedContent QueueTool::Arguments::generatedContent() const
{
    return GeneratedContent::structure({{QStringLiteral("limit"), GeneratedContent::number(double(limit))}});
}

namespace {

std::optional<qint64> wholeNumber(const GeneratedContent *value)
{
    if (!value || value->kind() != GeneratedContent::Kind::number)
        return std::nullopt;
    const double number = value->numberValue();
    // The finite check comes first because an infinity would pass the trunc comparison. The bound
    // stays just under 2^53, about 9.007e15, up to which a double holds every whole number
    // exactly, and keeps the cast to qint64 in range. So 20.0 gives 20, while 2.5 gives nothing.
    // Zero and negative numbers pass; call() deals with them.
    if (!std::isfinite(number) || std::trunc(number) != number || std::abs(number) > 9.0e15)
        return std::nullopt;
    return qint64(number);
}

} // namespace

QueueTool::Arguments QueueTool::Arguments::fromGeneratedContent(const GeneratedContent &content)
{
    // The kind is checked before the property is looked up, so content that is not a structure
    // ends in the same decoding error as a missing limit.
    const GeneratedContent *limit =
        content.kind() == GeneratedContent::Kind::structure ? content.property(u"limit") : nullptr;
    if (!limit)
        throw GenerationError::decodingFailure(QStringLiteral("Missing property \"limit\""));
    const std::optional<qint64> value = wholeNumber(limit);
    if (!value)
        throw GenerationError::decodingFailure(QStringLiteral("\"limit\" is not a whole number"));
    return {*value};
}

QueueTool::Arguments::PartiallyGenerated
QueueTool::Arguments::PartiallyGenerated::fromGeneratedContent(const GeneratedContent &content)
{
    // A number still being written is not read.
    const GeneratedContent *limit = content.property(u"limit");
    // Digits cut off at 1 may be on their way to 15, so the value counts only once complete.
    return {generable::partialId(content), limit && limit->isComplete() ? wholeNumber(limit) : std::nullopt};
}

Task<QString> QueueTool::call(Arguments arguments) const
{
    const QList<Song> songs = playerService->queue();
    if (songs.isEmpty())
        co_return QStringLiteral("Queue is empty. No tracks are queued.");
    std::optional<qsizetype> marked;
    // The playing track is found by its entry id, not its video id, so a song queued twice is
    // marked only at the place that is playing. The position found is then used as an index into
    // the songs, which relies on both lists having the same order.
    if (const std::optional<QUuid> owner = playerService->queueEntryIDOwningCurrentPlayback()) {
        const QList<QueueEntry> &entries = playerService->queueEntries();
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (entries.at(i).id == *owner) {
                marked = i;
                break;
            }
        }
    }
    // With 25 songs, a limit of 0 becomes 20: twenty lines, then "... and 5 more tracks". A limit
    // of 500 is cut to 25 and adds no closing line.
    const qint64 limit = arguments.limit >= 1 ? arguments.limit : 20;
    const qsizetype listed = qsizetype(qMin<qint64>(limit, songs.size()));
    QString text = QStringLiteral("Current Queue (%1 tracks):\n").arg(songs.size());
    for (qsizetype i = 0; i < listed; ++i) {
        const Song &song = songs.at(i);
        // An unset marker compares unequal to every index, so no track is marked when no entry
        // owns playback.
        text += (marked == i ? QStringLiteral("\u25B6 NOW PLAYING") : QStringLiteral("  ")) + QLatin1Char(' ')
            + QString::number(i + 1) + QStringLiteral(". \"") + song.title + QStringLiteral("\" by ")
            + song.artistsDisplay() + QStringLiteral(" [videoId: ") + song.videoId + QStringLiteral("]\n");
    }
    if (songs.size() > listed)
        text += QStringLiteral("... and %1 more tracks").arg(songs.size() - listed);
    qCDebug(lcAI, "QueueTool returned %ld tracks", long(songs.size()));
    co_return text;
}

} // namespace tamro
