#pragma once

// Pure decisions on whether a page report still describes the media the
// bridge accepted last, or an older one.

#include <QString>
#include <QUuid>
#include <QtGlobal>

#include <optional>

namespace tamro {

struct WebPlaybackIdentityTransition
{
    // The decoded fields of a "TRACK_ENDED_IDENTITY_DEADLINE" message.
    struct TrackEndedIdentityDeadlinePayload
    {
        std::optional<QString> identityDisposition;
        std::optional<bool> mediaIdentityUncertain;
        std::optional<QString> videoId;
        std::optional<QString> mediaVideoId;
        std::optional<double> observerEpoch;
        std::optional<double> eventIssuedAtMilliseconds;
        std::optional<quint64> documentGeneration;
        std::optional<quint64> nativePlaybackGeneration;
        std::optional<quint64> mediaGeneration;
        std::optional<bool> isAd;
    };

    static bool didQueueEntryChange(bool hasBaseline, const std::optional<QUuid> &lastAcceptedQueueEntryID,
                                    const std::optional<QUuid> &currentQueueEntryID);
    static bool shouldAcceptMediaState(bool queueEntryChanged, double observerEpoch,
                                       std::optional<double> lastAcceptedObserverEpoch, qint64 mediaGeneration,
                                       std::optional<qint64> lastAcceptedMediaGeneration);
    static bool isValidTrackEndedIdentityDeadlinePayload(const TrackEndedIdentityDeadlinePayload &payload);
};

} // namespace tamro
