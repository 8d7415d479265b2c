/*
 * Lets a failed QCOMPARE print the command values in full and lets data-driven tests carry them as
 * columns.
 */
#pragma once

#include "services/intelligence/CommandExecutor.h"

#include <QTest>

// Readable failures for the command values.
namespace tamro {

inline char *toString(const CommandExecutor::Request &request)
{
    return QTest::toString(request.debugDescription());
}

inline char *toString(const MusicIntent &intent)
{
    return QTest::toString(QString::fromUtf8(intent.generatedContent().toJson()));
}

inline char *toString(ContentSource source)
{
    return QTest::toString(rawValue(source));
}

// Fields are filled by position and nearly all are QString, so reordering MusicIntent's members
// would still compile here and silently put values in the wrong field. The unnamed third field
// stays empty.
inline MusicIntent intentOf(MusicAction action, const QString &query, const QString &artist = {}, const QString &genre = {},
                            const QString &mood = {}, const QString &era = {}, const QString &version = {},
                            const QString &activity = {})
{
    return MusicIntent{action, query, QString(), artist, genre, mood, era, version, activity};
}

} // namespace tamro

Q_DECLARE_METATYPE(tamro::CommandExecutor::Request)
Q_DECLARE_METATYPE(tamro::MusicIntent)
Q_DECLARE_METATYPE(tamro::ContentSource)
Q_DECLARE_METATYPE(std::optional<tamro::CommandExecutor::Request>)
