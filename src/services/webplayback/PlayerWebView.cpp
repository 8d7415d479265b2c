#include "services/webplayback/PlayerWebView.h"

#include <QLocale>

#include <cmath>

namespace tamro {

QString PlayerWebView::scriptNumber(double value)
{
    const double magnitude = std::abs(value);
    if (std::isfinite(value) && magnitude < 1e16 && value == std::trunc(value))
        return QString::number(value, 'f', 0) + QStringLiteral(".0");
    if (std::isfinite(value) && magnitude >= 1e-4 && magnitude < 1e16)
        return QString::number(value, 'f', QLocale::FloatingPointShortest);
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString PlayerWebView::seekAndPauseScript(double seconds)
{
    const double target = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
    return QStringLiteral("(function() {\n"
                          "    window.__tamroAudioOutput?.stop();\n"
                          "    const video = document.querySelector('video');\n"
                          "    if (!video) { return 'no-video'; }\n"
                          "    video.pause();\n"
                          "    video.currentTime = ")
        + scriptNumber(target)
        + QStringLiteral(";\n"
                         "    video.pause();\n"
                         "    return 'seeked-paused';\n"
                         "})();");
}

} // namespace tamro
