#pragma once

#include <QString>

namespace tamro {

// How scrobbling reads its settings; the settings store answers it.
class ScrobblingSettingsProviding
{
public:
    virtual ~ScrobblingSettingsProviding() = default;

    // Fraction of a track that must be heard before it is scrobbled.
    virtual double scrobblePercentThreshold() const = 0;
    // Seconds heard after which a track is scrobbled whatever its length.
    virtual double scrobbleMinSeconds() const = 0;
    // Whether the named service ("Last.fm") is switched on.
    virtual bool isServiceEnabled(const QString &serviceName) const = 0;

protected:
    ScrobblingSettingsProviding() = default;
    ScrobblingSettingsProviding(const ScrobblingSettingsProviding &) = default;
    ScrobblingSettingsProviding &operator=(const ScrobblingSettingsProviding &) = default;
};

} // namespace tamro
