#include <quorvel/YouTubeAskRequestProfile.h>

namespace quorvel {

QString YouTubeAskRequestProfile::productionClientVersion()
{
    return QStringLiteral("2.20260611.01.00");
}

YouTubeAskRequestProfile YouTubeAskRequestProfile::fixedProduction()
{
    return {productionClientVersion(), false, false, false};
}

YouTubeAskRequestProfile YouTubeAskRequestProfile::fixedProductionWithAllSIDProofs()
{
    return {productionClientVersion(), false, false, true};
}

std::array<YouTubeAskRequestProfile, 3>
YouTubeAskRequestProfile::orderedParityProfiles(const QString &runtimeClientVersion)
{
    return {fixedProduction(), fixedProductionWithAllSIDProofs(),
            YouTubeAskRequestProfile{runtimeClientVersion, true, true, true}};
}

} // namespace quorvel
