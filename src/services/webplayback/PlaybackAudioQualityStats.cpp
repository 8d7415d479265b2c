/*
 * Turns the page's audio-quality report into one bounded log message. audioQualityStatsLogMessage
 * reads the fixed fields through sanitizedLogString, the list of available qualities through
 * sanitizedPrimitiveArray and the statistics object through sanitizedStatsForNerds, then joins
 * them in a fixed order. Missing or unusable fields become "unknown", false, an empty array or an
 * empty object, so the message has the same shape for any body. The functions keep no state apart
 * from two constant key tables, built on first use.
 */
#include "services/webplayback/PlaybackAudioQualityStats.h"

#include "async/DiagnosticsLogger.h"
#include "models/JsonValueSimd.h"
#include "models/JsonWriter.h"

#include <algorithm>
#include <cmath>

namespace tamro {

namespace {

// Lengths count UTF-16 units, as QString does, not bytes or visible characters.
constexpr qsizetype kMaxLogStringLength = 200;
constexpr qsizetype kMaxPrimitiveLength = 160;
constexpr qsizetype kMaxStatsKeyLength = 80;
constexpr qsizetype kMaxListElements = 12;
constexpr qsizetype kMaxStatsEntries = 12;

// The first `count` characters, never splitting a surrogate pair.
QString leftCharacters(const QString &text, qsizetype count)
{
    if (text.size() <= count)
        return text;
    // With a limit of 160 and a high surrogate at index 159, the cut moves back to 159 units, so
    // half a pair is not left at the end.
    if (count > 0 && text.at(count - 1).isHighSurrogate())
        --count;
    return text.left(count);
}

QString flattened(QString text)
{
    // Replaces one character with one space, so the length stays the same: a carriage return plus
    // line feed becomes two spaces.
    for (QChar &c : text) {
        if (c == u'\n' || c == u'\r' || c == u'\t')
            c = u' ';
    }
    return text;
}

} // namespace

const QSet<QString> &PlaybackAudioQualityStats::allowedAudioQualityStatsKeys()
{
    static const QSet<QString> keys{
        QStringLiteral("afmt"),
        QStringLiteral("audioBitrate"),
        QStringLiteral("audioCodec"),
        QStringLiteral("audioCodecs"),
        QStringLiteral("audioFormat"),
        QStringLiteral("audioItag"),
        QStringLiteral("audioMimeType"),
        QStringLiteral("audioQuality"),
        QStringLiteral("audio_format"),
        QStringLiteral("bitrate"),
        QStringLiteral("codec"),
        QStringLiteral("codecs"),
        QStringLiteral("debug_audioFormat"),
        QStringLiteral("debug_audioQuality"),
        QStringLiteral("debug_playbackQuality"),
        QStringLiteral("itag"),
        QStringLiteral("mimeType"),
        QStringLiteral("quality"),
    };
    return keys;
}

const QStringList &PlaybackAudioQualityStats::allowedAudioQualityStatsFragments()
{
    static const QStringList fragments{
        QStringLiteral("bitrate"), QStringLiteral("codec"), QStringLiteral("format"),
        QStringLiteral("itag"),    QStringLiteral("mime"),  QStringLiteral("quality"),
    };
    return fragments;
}

bool PlaybackAudioQualityStats::isAllowedAudioQualityStatsKey(const QString &key)
{
    // The exact list is case-sensitive and admits short names such as "codec" that lack the word
    // audio. Other keys need "audio" and one fragment in any case: "AudioCodecName" passes, while
    // "videoCodec" and "Codec" do not.
    if (allowedAudioQualityStatsKeys().contains(key))
        return true;
    const QString lower = key.toLower();
    if (!lower.contains(u"audio"))
        return false;
    const auto &fragments = allowedAudioQualityStatsFragments();
    return std::any_of(fragments.begin(), fragments.end(),
                       [&](const QString &fragment) { return lower.contains(fragment); });
}

QString PlaybackAudioQualityStats::sanitizedLogString(const std::optional<QString> &value, const QString &fallback)
{
    if (!value)
        return fallback;
    const QString text = flattened(*value);
    // Only an absent or empty text takes the fallback. A lone line break has already become a
    // space and is kept as one.
    if (text.isEmpty())
        return fallback;
    return leftCharacters(text, kMaxLogStringLength);
}

QString PlaybackAudioQualityStats::sanitizedLogString(const JsonValue &value, const QString &fallback)
{
    // null is what the page's serialiser makes of NaN and Infinity: absent.
    if (!value.exists() || value.isNull())
        return fallback;
    if (value.isString())
        return sanitizedLogString(value.toString(), fallback);
    if (const auto b = value.boolean())
        return sanitizedLogString(*b ? QStringLiteral("true") : QStringLiteral("false"), fallback);
    // Numbers, arrays and objects are described by their JSON text.
    return sanitizedLogString(QString::fromUtf8(value.toJson()), fallback);
}

std::optional<QJsonValue> PlaybackAudioQualityStats::sanitizedNumericPrimitive(const JsonValue &value)
{
    if (!value.isNumber())
        return std::nullopt;
    const simdjson::dom::element element = JsonSimdAccess::element(value);
    // The switch establishes the stored type first, which is what makes the unchecked value_unsafe
    // reads valid. Signed integers stay integers, so large ones are not rounded through a double.
    switch (element.type()) {
    case simdjson::dom::element_type::INT64:
        return QJsonValue(qint64(element.get_int64().value_unsafe()));
    case simdjson::dom::element_type::UINT64:
        // Beyond the signed range Qt keeps a double.
        return QJsonValue(double(element.get_uint64().value_unsafe()));
    case simdjson::dom::element_type::DOUBLE: {
        const double number = element.get_double().value_unsafe();
        if (!std::isfinite(number))
            return std::nullopt;
        return QJsonValue(number);
    }
    default:
        return std::nullopt;
    }
}

std::optional<QJsonValue> PlaybackAudioQualityStats::sanitizedPrimitive(const JsonValue &value)
{
    // Null, arrays and objects fall through to the numeric test, which refuses them. Strings are
    // cut here but not flattened, unlike in sanitizedLogString.
    if (!value.exists())
        return std::nullopt;
    if (value.isString())
        return QJsonValue(leftCharacters(value.toString(), kMaxPrimitiveLength));
    if (const auto b = value.boolean())
        return QJsonValue(*b);
    return sanitizedNumericPrimitive(value);
}

std::optional<QJsonArray> PlaybackAudioQualityStats::sanitizedPrimitiveArray(const JsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QJsonArray result;
    qsizetype seen = 0;
    for (const JsonValue element : value.elements()) {
        // Counts elements looked at, not elements kept, so the loop stays short on a long array.
        // Twelve nulls followed by a number therefore give no result.
        if (seen++ >= kMaxListElements)
            break;
        if (const auto primitive = sanitizedPrimitive(element))
            result.append(*primitive);
    }
    // An array with nothing usable counts as absent, so sanitizedStatsForNerds leaves its key out.
    if (result.isEmpty())
        return std::nullopt;
    return result;
}

QJsonObject PlaybackAudioQualityStats::sanitizedStatsForNerds(const JsonValue &value)
{
    QJsonObject result;
    if (!value.isObject())
        return result;
    std::vector<std::pair<QString, JsonValue>> members;
    for (const auto [key, member] : value.members())
        members.emplace_back(QString::fromUtf8(key.data(), qsizetype(key.size())), member);
    // Sorting makes the choice of the first twelve entries independent of the page's member order.
    // Equal keys keep their page order, so the last usable duplicate replaces the earlier one on
    // insert.
    std::stable_sort(members.begin(), members.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[key, member] : members) {
        // The limit counts stored entries, so refused keys and unusable values do not use it up.
        if (result.size() >= kMaxStatsEntries)
            break;
        if (!isAllowedAudioQualityStatsKey(key))
            continue;
        // The key was tested at full length and is cut only for storage. Two long keys that share
        // their first 80 units end up as one entry, holding the later value in sort order.
        const QString storedKey = leftCharacters(key, kMaxStatsKeyLength);
        if (const auto primitive = sanitizedPrimitive(member))
            result.insert(storedKey, *primitive);
        else if (const auto array = sanitizedPrimitiveArray(member))
            result.insert(storedKey, *array);
    }
    return result;
}

QString PlaybackAudioQualityStats::audioQualityStatsLogMessage(const JsonValue &body,
                                                               const std::optional<QString> &observedVideoId)
{
    // A body with only applied set to true and no video id gives "preferred=unknown
    // desired=unknown applied=true observed=unknown source=unknown videoId=unknown available=[]
    // stats={}".
    const QString unknown = QStringLiteral("unknown");
    const QString preferred = sanitizedLogString(body["preferred"], unknown);
    const QString desired = sanitizedLogString(body["desired"], unknown);
    const QString observed = sanitizedLogString(body["observed"], unknown);
    const QString source = sanitizedLogString(body["source"], unknown);
    // An absent boolean compares unequal to true, so a missing field is logged as false.
    const bool applied = body["applied"].boolean() == true;
    const QString videoId = sanitizedLogString(observedVideoId, unknown);
    const QJsonArray available = sanitizedPrimitiveArray(body["available"]).value_or(QJsonArray());
    const QJsonObject stats = sanitizedStatsForNerds(body["stats"]);
    return QStringLiteral("preferred=") + preferred + QStringLiteral(" desired=") + desired
           + QStringLiteral(" applied=") + (applied ? QStringLiteral("true") : QStringLiteral("false"))
           + QStringLiteral(" observed=") + observed + QStringLiteral(" source=") + source
           + QStringLiteral(" videoId=") + videoId + QStringLiteral(" available=")
           + QString::fromUtf8(toCompactJson(available)) + QStringLiteral(" stats=")
           + QString::fromUtf8(toCompactJson(stats));
}

void PlaybackAudioQualityStats::logAudioQualityStats(const JsonValue &body,
                                                     const std::optional<QString> &observedVideoId)
{
    // qCDebug evaluates its arguments only when the category is enabled, so no message is built
    // while debug output is off.
    qCDebug(lcPlayer, "Audio quality stats: %s", qUtf8Printable(audioQualityStatsLogMessage(body, observedVideoId)));
}

} // namespace tamro
