#pragma once

// The watch page's scripts: the ones installed into every document (the
// bootstrap with the audio guard, the blackout, the observer and the video
// isolation) and the commands run in the current document. The fixed texts
// are resources; native values enter only as script literals.

#include "models/video/YouTubeWatch.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tamro::YouTubeWatchScripts {

// 0…1; not finite gives full volume.
double clampedVolume(double volume);

// Document start. The pending-seek globals are set only for a seek that is
// given, finite and not negative; `attempt` defaults to 1.
QString pageBootstrapScript(double targetVolume, std::optional<double> pendingSeek = std::nullopt,
                            const std::optional<QString> &pendingSeekVideoId = std::nullopt,
                            std::optional<quint64> pendingSeekAttempt = std::nullopt);
QString documentStartAudioGuardScript(double targetVolume);
const QString &blackoutScript();
// Document end.
const QString &observerScript();
const QString &videoIsolationScript();

// The recovery seek's page side, each guarded by the document generation.
// Arms the seek and, with `seekNow`, seeks at once where the media allows.
QString armPendingSeekScript(quint64 generation, double target, const std::optional<QString> &videoId,
                             quint64 attempt, bool seekNow);
// Clears the armed seek when it is still this attempt's.
QString disarmPendingSeekScript(quint64 generation, quint64 attempt, double target,
                                const std::optional<QString> &videoId);
// Clears whatever seek the document has armed.
QString cancelPendingSeekScript(quint64 generation);

// Commands.
QString seekScript(double seconds);
QString markEndedScript(quint64 generation);
QString volumeScript(double volume);
QString qualityScript(const QString &label);
QString finishScript(double volume);
const QString &revealScript();
const QString &tearDownScript();

// Query bodies for the awaited wrapper, and their readings.
const QString &captionTracksBody();
const QString &currentCaptionLanguageBody();
const QString &qualityLevelsBody();
const QString &currentQualityBody();
QString storyboardBody(const std::optional<QString> &expectedVideoId);
QList<YouTubeCaptionTrack> readCaptionTracks(const std::optional<QJsonValue> &value);
QStringList readQualityLevels(const std::optional<QJsonValue> &value);
// A string answer; empty and anything else give none.
std::optional<QString> readNonEmptyString(const std::optional<QJsonValue> &value);

} // namespace tamro::YouTubeWatchScripts
