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

} // namespace tamro::PlayerPageScripts
