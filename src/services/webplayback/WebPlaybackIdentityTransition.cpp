/*
 * Judges page reports against the last accepted values, which the caller passes in, as nothing is
 * kept here. Media reports are ordered by observer epoch first and media generation second, and a
 * changed queue entry matters only when both are equal. The deadline payload is checked by itself,
 * field by field.
 */
#include "services/webplayback/WebPlaybackIdentityTransition.h"

#include <cmath>

namespace tamro {

bool WebPlaybackIdentityTransition::didQueueEntryChange(bool hasBaseline,
                                                        const std::optional<QUuid> &lastAcceptedQueueEntryID,
                                                        const std::optional<QUuid> &currentQueueEntryID)
{
    // Two missing IDs are equal, but an ID against a missing one counts as a change. Without a
    // baseline nothing does.
    return hasBaseline && lastAcceptedQueueEntryID != currentQueueEntryID;
}

bool WebPlaybackIdentityTransition::shouldAcceptMediaState(bool queueEntryChanged, double observerEpoch,
                                                           std::optional<double> lastAcceptedObserverEpoch,
                                                           qint64 mediaGeneration,
                                                           std::optional<qint64> lastAcceptedMediaGeneration)
{
    if (!lastAcceptedObserverEpoch)
        return true;
    // An older epoch is an observer of an older document.
    if (observerEpoch < *lastAcceptedObserverEpoch)
        return false;
    if (observerEpoch > *lastAcceptedObserverEpoch)
        return true;
    if (!lastAcceptedMediaGeneration)
        return true;
    if (mediaGeneration < *lastAcceptedMediaGeneration)
        return false;
    if (mediaGeneration > *lastAcceptedMediaGeneration)
        return true;
    // With epoch 5 and generation 3 accepted last, another (5, 3) passes only while the queue
    // entry is the same; after a change it still describes the earlier entry's media.
    return !queueEntryChanged;
}

bool WebPlaybackIdentityTransition::isValidTrackEndedIdentityDeadlinePayload(
    const TrackEndedIdentityDeadlinePayload &payload)
{
    const auto isBlank = [](const std::optional<QString> &text) { return text && text->trimmed().isEmpty(); };
    const auto isFinite = [](const std::optional<double> &number) { return number && std::isfinite(*number); };
    // An empty optional equals no value, so a missing flag fails here. The IDs must be present yet
    // blank. A generation of 0 passes for the document and native playback, but not for the media.
    return payload.identityDisposition == QStringLiteral("deadlineFallback") && payload.mediaIdentityUncertain == true
           && isBlank(payload.videoId) && isBlank(payload.mediaVideoId) && isFinite(payload.observerEpoch)
           && isFinite(payload.eventIssuedAtMilliseconds) && payload.documentGeneration
           && payload.nativePlaybackGeneration && payload.mediaGeneration && *payload.mediaGeneration != 0
           && payload.isAd == false;
}

} // namespace tamro
