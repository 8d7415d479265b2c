#pragma once

// The scripts installed into every document of the player web view: the
// document's identity and autoplay guard at document start, and the observer
// of the page's player at document end, which reports through the
// "singletonPlayer" message handler.

#include <QString>

namespace tamro::PlayerPageScripts {

QString bootstrapScript(bool shouldAutoplay, double targetVolume, quint64 nativePlaybackGeneration,
                        qint64 documentID);
// Silent audio output held across a track change, `window.__tamroAudioOutput`
// with `prepare` and `stop`; installed at document start after the bootstrap.
const QString &audioKeepAliveScript();
const QString &observerScript();

// The page's ad-detection functions (`adPlayerAPIs`, `hasAdPlayerSignal`,
// `isAdShowing`), text for the inside of a page function.
const QString &adDetectionScript();

// The page-side table of player-bar controls and its two lookup functions.
const QString &playerBarSelectorsScript();
// Places `videoId` right after `afterVideoId` in the page's own queue through
// its player-bar menu, reads the rendered queue back and posts one
// QUEUE_INJECTION_RESULT tagged with `attemptGeneration`.
QString queueInjectionScript(const QString &videoId, const QString &afterVideoId, qint64 attemptGeneration);

} // namespace tamro::PlayerPageScripts
