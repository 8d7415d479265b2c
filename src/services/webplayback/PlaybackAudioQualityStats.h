#pragma once

// The one log line written for the page's audio-quality report. The report
// is page data: every value is cut, flattened and filtered before it is
// logged, so the line stays bounded and on one line whatever the page sends.

#include "models/JsonValue.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>

#include <optional>

namespace tamro {

struct PlaybackAudioQualityStats
{
    static const QSet<QString> &allowedAudioQualityStatsKeys();
    static const QStringList &allowedAudioQualityStatsFragments();

    // Writes the line at debug level: it holds a video id and page data.
    static void logAudioQualityStats(const JsonValue &body, const std::optional<QString> &observedVideoId);
    static QString audioQualityStatsLogMessage(const JsonValue &body, const std::optional<QString> &observedVideoId);

    static QString sanitizedLogString(const JsonValue &value, const QString &fallback);
    static QString sanitizedLogString(const std::optional<QString> &value, const QString &fallback);
    static std::optional<QJsonValue> sanitizedPrimitive(const JsonValue &value);
    static std::optional<QJsonValue> sanitizedNumericPrimitive(const JsonValue &value);
    static std::optional<QJsonArray> sanitizedPrimitiveArray(const JsonValue &value);
    static QJsonObject sanitizedStatsForNerds(const JsonValue &value);
    static bool isAllowedAudioQualityStatsKey(const QString &key);
};

} // namespace tamro
