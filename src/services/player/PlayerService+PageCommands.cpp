/*
 * Turns short text commands into actions on the web player. evaluatePlayerCommand matches the
 * text, parses any argument, and then runs a script or calls the web view directly. Numbers are
 * parsed strictly first and written out again, so malformed arguments are dropped and never become
 * part of a script.
 */
#include "async/DiagnosticsLogger.h"
#include "services/player/PlayerService.h"

#include <QRegularExpression>

#include <cmath>

namespace tamro {

QString PlayerService::formatSeconds(double value)
{
    return PlayerWebView::scriptNumber(value);
}

QString PlayerService::pauseScript()
{
    // The flags are set and the audio output stopped even if the video is already paused or
    // absent, so autoplay that hasn't begun yet is covered too.
    return QStringLiteral("    (function() {\n"
                          "    window.__tamroAutoplayPending = false;\n"
                          "    window.__tamroPlaybackSuppressed = true;\n"
                          "    window.__tamroAudioOutput?.stop();\n"
                          "        const video = document.querySelector('video');\n"
                          "        if (video && !video.paused) { video.pause(); return 'paused'; }\n"
                          "        return 'already-paused';\n"
                          "    })();");
}

QString PlayerService::seekScript(double seconds)
{
    return QStringLiteral("    (function() {\n"
                          "        const video = document.querySelector('video');\n"
                          "        if (video) { video.currentTime = ")
        + formatSeconds(seconds)
        + QStringLiteral("; return 'seeked'; }\n"
                         "        return 'no-video';\n"
                         "    })();");
}

namespace {

// Plain decimal notation only: no spaces, no "inf" or "nan".
std::optional<double> parseSeconds(QStringView text)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    // The pattern lets 1e999 through, but it doesn't fit a double and is refused here.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint64> parseInteger(QStringView text)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?\\d+$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    // Whole numbers only: +55 gives 55, 12.5 fails the pattern, and a number too large for qint64
    // fails the conversion.
    const qint64 value = (text.startsWith(u'+') ? text.mid(1) : text).toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

// Unknown commands do nothing. The command is taken by value, so the coroutine owns the text that
// the views below point into.
Task<void> PlayerService::evaluatePlayerCommand(QString command)
{
    if (command == u"pause" || command == u"pauseVideo()") {
        if (m_webView.hasWebView())
            m_webView.evaluateScript(pauseScript());
        co_return;
    }
    if (command == u"play" || command == u"playVideo()") {
        m_webView.play();
        co_return;
    }
    if (command.startsWith(u"seekTo(")) {
        QStringView rest = QStringView(command).mid(7);
        // The first argument ends at a comma or bracket: seekTo(12.5, true) gives 12.5. With
        // neither present, the whole rest is parsed.
        const qsizetype end = [&] {
            for (qsizetype i = 0; i < rest.size(); ++i) {
                if (rest[i] == u',' || rest[i] == u')')
                    return i;
            }
            return rest.size();
        }();
        const std::optional<double> seconds = parseSeconds(rest.left(end));
        if (!seconds || !m_webView.hasWebView())
            co_return;
        m_webView.evaluateScript(seekScript(*seconds));
        co_return;
    }
    if (command.startsWith(u"setVolume(")) {
        QStringView rest = QStringView(command).mid(10);
        if (rest.isEmpty())
            co_return;
        // Drops the closing bracket, so setVolume(55) leaves 55 and sets 0.55.
        rest.chop(1);
        if (rest.isEmpty())
            co_return;
        if (const std::optional<qint64> percent = parseInteger(rest))
            m_webView.setVolume(double(*percent) / 100.0);
        co_return;
    }
}

} // namespace tamro
