/*
 * Builds script text for the player page: a number literal, and a seek that leaves the media
 * paused.
 */
#include "services/webplayback/PlayerWebView.h"

#include "platform/web/ScriptTemplate.h"

#include <cmath>

namespace tamro {

QString PlayerWebView::scriptNumber(double value)
{
    return ScriptValue::number(value).text();
}

QString PlayerWebView::seekAndPauseScript(double seconds)
{
    // Keeps null out of the script: NaN, infinity and -3 all become 0, while 42.5 stays 42.5.
    const double target = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
    // The silent output is stopped before the video lookup, so it ends even when the result is
    // no-video.
    return fillScript(u"(function() {\n"
                      u"    window.__tamroAudioOutput?.stop();\n"
                      u"    const video = document.querySelector('video');\n"
                      u"    if (!video) { return 'no-video'; }\n"
                      u"    video.pause();\n"
                      u"    video.currentTime = %SECONDS%;\n"
                      u"    video.pause();\n"
                      u"    return 'seeked-paused';\n"
                      u"})();",
                      {{u"SECONDS", ScriptValue::number(target)}});
}

} // namespace tamro
