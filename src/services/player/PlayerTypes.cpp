#include "services/player/PlayerTypes.h"

#include "models/ModelHash.h"
#include "models/ModelJson.h"

namespace tamro {

QString rawValue(ShuffleMode mode)
{
    switch (mode) {
    case ShuffleMode::off:
        return QStringLiteral("off");
    case ShuffleMode::on:
        return QStringLiteral("on");
    case ShuffleMode::smart:
        return QStringLiteral("smart");
    }
    return QStringLiteral("off");
}

template<>
std::optional<ShuffleMode> fromRawValue<ShuffleMode>(QStringView raw)
{
    if (raw == u"off")
        return ShuffleMode::off;
    if (raw == u"on")
        return ShuffleMode::on;
    if (raw == u"smart")
        return ShuffleMode::smart;
    return std::nullopt;
}

QString rawValue(RepeatMode mode)
{
    switch (mode) {
    case RepeatMode::off:
        return QStringLiteral("off");
    case RepeatMode::all:
        return QStringLiteral("all");
    case RepeatMode::one:
        return QStringLiteral("one");
    }
    return QStringLiteral("off");
}

template<>
std::optional<RepeatMode> fromRawValue<RepeatMode>(QStringView raw)
{
    if (raw == u"off")
        return RepeatMode::off;
    if (raw == u"all")
        return RepeatMode::all;
    if (raw == u"one")
        return RepeatMode::one;
    return std::nullopt;
}

QString rawValue(QueueDisplayMode mode)
{
    return mode == QueueDisplayMode::sidepanel ? QStringLiteral("sidepanel") : QStringLiteral("popup");
}

template<>
std::optional<QueueDisplayMode> fromRawValue<QueueDisplayMode>(QStringView raw)
{
    if (raw == u"popup")
        return QueueDisplayMode::popup;
    if (raw == u"sidepanel")
        return QueueDisplayMode::sidepanel;
    return std::nullopt;
}

QString displayName(QueueDisplayMode mode)
{
    return mode == QueueDisplayMode::sidepanel ? QStringLiteral("Side Panel") : QStringLiteral("Popup");
}

SharedSong::SharedSong(Song song) : m_song(std::make_shared<Song>(std::move(song))) {}

Song &SharedSong::edit()
{
    if (!m_song)
        m_song = std::make_shared<Song>();
    else if (m_song.use_count() > 1)
        m_song = std::make_shared<Song>(*m_song);
    return *m_song;
}

const Song &SharedSong::empty()
{
    static const Song song;
    return song;
}

size_t qHash(const SharedSong &song, size_t seed)
{
    return qHash(*song, seed);
}

QueueEntry QueueEntry::make(Song song, Source source)
{
    return QueueEntry{QUuid::createUuid(), std::move(song), source};
}

QString rawValue(QueueEntry::Source source)
{
    return source == QueueEntry::Source::suggested ? QStringLiteral("suggested") : QStringLiteral("queued");
}

template<>
std::optional<QueueEntry::Source> fromRawValue<QueueEntry::Source>(QStringView raw)
{
    if (raw == u"queued")
        return QueueEntry::Source::queued;
    if (raw == u"suggested")
        return QueueEntry::Source::suggested;
    return std::nullopt;
}

size_t qHash(QueueEntry::Source source, size_t seed)
{
    return qHash(rawValue(source), seed);
}

size_t qHash(const QueueEntry &entry, size_t seed)
{
    return HashFeeder(seed).add(entry.id).add(entry.song->videoId).add(rawValue(entry.source)).result();
}

QJsonValue toJson(QueueEntry::Source source)
{
    return QJsonValue(rawValue(source));
}

QueueEntry::Source queueEntrySourceFromJson(const JsonValue &value, const JsonPath &at)
{
    const std::optional<QString> raw = value.string();
    if (!raw)
        modeljson::fail(at, QStringLiteral("expected a string"));
    const std::optional<QueueEntry::Source> source = fromRawValue<QueueEntry::Source>(*raw);
    if (!source)
        modeljson::fail(at, QStringLiteral("unknown value \"%1\"").arg(*raw));
    return *source;
}

size_t qHash(RadioQueueFetchOutcome outcome, size_t seed)
{
    return ::qHash(int(outcome), seed);
}

std::strong_ordering MusicPlaybackOccurrence::order(const MusicPlaybackOccurrence &a, const MusicPlaybackOccurrence &b)
{
    if (auto c = a.documentGeneration <=> b.documentGeneration; c != 0)
        return c;
    if (auto c = a.mediaGeneration <=> b.mediaGeneration; c != 0)
        return c;
    return a.nativeGeneration <=> b.nativeGeneration;
}

size_t qHash(const MusicPlaybackOccurrence &occurrence, size_t seed)
{
    HashFeeder feeder(seed);
    if (occurrence.documentGeneration)
        feeder.add(quint8(1)).add(*occurrence.documentGeneration);
    else
        feeder.add(quint8(0));
    return feeder.add(occurrence.mediaGeneration).add(occurrence.nativeGeneration).result();
}

size_t qHash(const MusicAccountMutationOwner &owner, size_t seed)
{
    return HashFeeder(seed).add(owner.accountID).add(owner.sessionGeneration).result();
}

} // namespace tamro
