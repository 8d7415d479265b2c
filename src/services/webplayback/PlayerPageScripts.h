#pragma once

// The scripts installed into every document of the player web view: the
// document's identity and autoplay guard at document start, and the observer
// of the page's player at document end, which reports through the
// "singletonPlayer" message handler.

#include <QString>

namespace tamro::PlayerPageScripts {

QString bootstrapScript(bool shouldAutoplay, double targetVolume, quint64 nativePlaybackGeneration,
                        qint64 documentID);
const QString &observerScript();

// The page-side table of player-bar controls and its two lookup functions.
const QString &playerBarSelectorsScript();
// Places `videoId` right after `afterVideoId` in the page's own queue through
// its player-bar menu, reads the rendered queue back and posts one
// QUEUE_INJECTION_RESULT tagged with `attemptGeneration`.
QString queueInjectionScript(const QString &videoId, const QString &afterVideoId, qint64 attemptGeneration);

} // namespace tamro::PlayerPageScripts
