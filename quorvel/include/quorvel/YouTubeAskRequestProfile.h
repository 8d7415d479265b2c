#pragma once

#include <QtCore/QString>

#include <array>

namespace quorvel {

// The web-client version and request options presented to the service.
struct YouTubeAskRequestProfile
{
    QString clientVersion;
    bool includesRuntimeAPIParameter = false;
    bool usesVisitorData = false;
    bool usesAllSIDProofs = false;

    static QString productionClientVersion();
    static YouTubeAskRequestProfile fixedProduction();
    static YouTubeAskRequestProfile fixedProductionWithAllSIDProofs();
    // fixedProduction, fixedProductionWithAllSIDProofs, then the given version with every option on.
    static std::array<YouTubeAskRequestProfile, 3> orderedParityProfiles(const QString &runtimeClientVersion);

    friend bool operator==(const YouTubeAskRequestProfile &, const YouTubeAskRequestProfile &) = default;
};

} // namespace quorvel
