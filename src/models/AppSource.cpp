/*
 * Maps each application mode to its raw text, back from that text, and to a translated name.
 */
#include "models/AppSource.h"

#include <QCoreApplication>

namespace tamro {

QString rawValue(AppSource source)
{
    return source == AppSource::video ? QStringLiteral("video") : QStringLiteral("music");
}

template<>
std::optional<AppSource> fromRawValue<AppSource>(QStringView raw)
{
    if (raw == u"music")
        return AppSource::music;
    if (raw == u"video")
        return AppSource::video;
    // Matching is exact and case-sensitive: "Music" or an empty text gives absent, and the caller
    // picks the fallback.
    return std::nullopt;
}

QList<AppSource> allAppSources()
{
    return {AppSource::music, AppSource::video};
}

QString displayName(AppSource source)
{
    return source == AppSource::video ? QCoreApplication::translate("AppSource", "YouTube")
                                      : QCoreApplication::translate("AppSource", "Music");
}

} // namespace tamro
