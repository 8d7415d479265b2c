/*
 * Builds the JavaScript that the watch page runs and reads back what its queries answer. Longer
 * texts come from Qt resources, are loaded on first use and then kept in function statics; where a
 * text has placeholders, fillScript puts the values in as literals. The document-start script
 * joins the bootstrap, the audio guard and, for a valid recovery seek, the globals that describe
 * it. Query bodies answer with strings, using JSON for lists, and the read functions turn those
 * into Qt values, treating a malformed answer as none. No page state is held here, so the caller
 * decides when and in which document a script runs.
 */
#include "services/videoplayer/YouTubeWatchScripts.h"

#include "async/DiagnosticsLogger.h"
#include "platform/web/ScriptTemplate.h"
#include "services/webplayback/PlayerPageScripts.h"
#include "services/webplayback/WebPlaybackDocumentGeneration.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace tamro::YouTubeWatchScripts {

namespace {

// A missing resource is logged and gives an empty text. Callers keep the result in a static, so
// each of them reads its file once and a failed read is not tried again.
QString resource(const char *name)
{
    QFile file(QStringLiteral(":/tamro/watch/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) {
        qCCritical(lcPlayer, "The watch page script %s is missing", name);
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

// The ad test comes from the music page's scripts: both views judge ads alike.
QString withAdTest(const QString &text)
{
    // ADS takes the detection script as code, not as a quoted string, so it becomes part of the
    // script around it.
    return fillScript(text, {{u"ADS", ScriptValue::code(PlayerPageScripts::adDetectionScript())}});
}

} // namespace

double clampedVolume(double volume)
{
    // Must come first: NaN fails the comparison below, and std::min(NaN, 1.0) would return NaN.
    // Infinities of either sign also end here with full volume, while -0.2 becomes 0 and 1.7
    // becomes 1.
    if (!std::isfinite(volume))
        return 1.0;
    if (volume <= 0)
        return 0.0;
    return std::min(volume, 1.0);
}

QString pageBootstrapScript(double targetVolume, std::optional<double> pendingSeek,
                            const std::optional<QString> &pendingSeekVideoId, std::optional<quint64> pendingSeekAttempt)
{
    static const QString head = resource("bootstrap.js");
    // The audio guard clamps again, which leaves a value already between 0 and 1 unchanged.
    const double volume = clampedVolume(targetVolume);
    QString script = fillScript(head, {{u"VOLUME", ScriptValue::number(volume)}});
    script += documentStartAudioGuardScript(volume);
    // For a NaN, infinite or negative target none of the globals below are written. Zero is a
    // valid target and does write them.
    if (pendingSeek && std::isfinite(*pendingSeek) && *pendingSeek >= 0) {
        // The leading newline ends the audio guard's last line, so these assignments begin on
        // their own. A seek to 42.5 without an attempt id writes target 42.5, attempt 1, no waits,
        // and neither applied nor failed.
        script += fillScript(u"\nwindow.__tamroPendingSeek = %SEEK%; window.__tamroPendingSeekWaits = 0; "
                             u"window.__tamroPendingSeekApplied = false; window.__tamroPendingSeekFailed = false; "
                             u"window.__tamroPendingSeekAttempt = %ATTEMPT%; "
                             u"window.__tamroPendingSeekInFlightAttempt = null;\n",
                             {{u"SEEK", ScriptValue::number(*pendingSeek)},
                              {u"ATTEMPT", ScriptValue::integer(pendingSeekAttempt.value_or(1))}});
        // Inside the seek's branch on purpose: a video id without a valid seek is not written.
        if (pendingSeekVideoId)
            script += fillScript(u"window.__tamroPendingSeekVideoId = %ID%;\n",
                                 {{u"ID", ScriptValue::string(*pendingSeekVideoId)}});
    }
    return script;
}

QString documentStartAudioGuardScript(double targetVolume)
{
    static const QString text = resource("audioguard.js");
    // Only the raw text is static. The volume is filled in on each call because it can differ from
    // one document to the next.
    return fillScript(text, {{u"VOLUME", ScriptValue::number(clampedVolume(targetVolume))}});
}

const QString &blackoutScript()
{
    static const QString text = resource("blackout.js");
    return text;
}

const QString &observerScript()
{
    static const QString text = withAdTest(resource("observer.js"));
    return text;
}

const QString &videoIsolationScript()
{
    static const QString text = resource("isolation.js");
    return text;
}

QString armPendingSeekScript(quint64 generation, double target, const std::optional<QString> &videoId, quint64 attempt,
                             bool seekNow)
{
    // The cached text already contains the ad test; the other five values change with each seek
    // and are filled in per call.
    static const QString text = withAdTest(resource("armseek.js"));
    return fillScript(text, {{u"GENERATION", ScriptValue::integer(generation)},
                             {u"TARGET", ScriptValue::number(target)},
                             {u"VIDEO_ID", ScriptValue::nullableString(videoId)},
                             {u"ATTEMPT", ScriptValue::integer(attempt)},
                             {u"SEEK_NOW", ScriptValue::boolean(seekNow)}});
}

QString disarmPendingSeekScript(quint64 generation, quint64 attempt, double target,
                                const std::optional<QString> &videoId)
{
    // Attempt, target and video id name the seek to clear. With CHECK_OWNER true the page side can
    // tell it from a later one armed in the same document.
    static const QString text = resource("disarmseek.js");
    return fillScript(text, {{u"GENERATION", ScriptValue::integer(generation)},
                             {u"CHECK_OWNER", ScriptValue::boolean(true)},
                             {u"ATTEMPT", ScriptValue::integer(attempt)},
                             {u"TARGET", ScriptValue::number(target)},
                             {u"VIDEO_ID", ScriptValue::nullableString(videoId)}});
}

QString cancelPendingSeekScript(quint64 generation)
{
    // Shares its text with disarmPendingSeekScript. With the owner check off, the attempt, target
    // and video id are mere fillers and the generation alone selects the document.
    static const QString text = resource("disarmseek.js");
    return fillScript(text, {{u"GENERATION", ScriptValue::integer(generation)},
                             {u"CHECK_OWNER", ScriptValue::boolean(false)},
                             {u"ATTEMPT", ScriptValue::integer(0)},
                             {u"TARGET", ScriptValue::number(0)},
                             {u"VIDEO_ID", ScriptValue::nullableString(std::nullopt)}});
}

QString seekScript(double seconds)
{
    // Prefers the video inside the player element over the first one in the page, and does nothing
    // without either. The number is not checked here: YouTubeWatchWebView::seek drops negative and
    // non-finite values beforehand.
    return fillScript(u"(function () { var video = document.querySelector('#movie_player video') || "
                      u"document.querySelector('video'); if (video) { video.currentTime = %SECONDS%; } })();",
                      {{u"SECONDS", ScriptValue::number(seconds)}});
}

QString markEndedScript(quint64 generation)
{
    // The generation is compared inside the page because another document may have taken over by
    // the time the script runs; it then returns without marking. The flag sits on the video
    // element itself, so a new element starts unmarked.
    return fillScript(u"(function () { if (window.__tamroDocumentGeneration !== %GENERATION%) { return; } "
                      u"var video = document.querySelector('video'); if (video) { video.__tamroEndedReported = true; } "
                      u"})();",
                      {{u"GENERATION", ScriptValue::integer(generation)}});
}

QString volumeScript(double volume)
{
    static const QString text = resource("volume.js");
    const double target = clampedVolume(volume);
    // Halves away from zero, as the player's own percentages.
    const qint64 percent = qint64(std::round(target * 100));
    // The page gets the volume as a fraction and as a whole percentage: 0.125 gives 12.5, which
    // rounds to 13.
    return fillScript(text, {{u"VOLUME", ScriptValue::number(target)}, {u"PERCENT", ScriptValue::integer(percent)}});
}

// The same label is passed as both bounds of the range, and the single-level call is tried only
// when that one throws. An error from either call stays inside the script.
QString qualityScript(const QString &label)
{
    // The label goes in as the player bar's literal: JSON, or "" when it
    // cannot be encoded.
    return fillScript(u"(function () { var player = document.getElementById('movie_player'); if (!player) { return; } "
                      u"var label = %LABEL%; try { player.setPlaybackQualityRange(label, label); } catch (e) { "
                      u"try { player.setPlaybackQuality(label); } catch (ignored) {} } })();",
                      {{u"LABEL", ScriptValue::code(WebPlaybackDocumentGeneration::javaScriptStringLiteralOrEmpty(label))}});
}

QString finishScript(double volume)
{
    static const QString text = resource("finish.js");
    return fillScript(text, {{u"VOLUME", ScriptValue::number(clampedVolume(volume))}});
}

const QString &revealScript()
{
    static const QString text = resource("reveal.js");
    return text;
}

const QString &tearDownScript()
{
    // Optional chaining skips whichever half the page lacks, so a missing extraction hook does not
    // keep the video from being paused.
    static const QString text = QStringLiteral(
        "window.__tamroStopYTExtraction?.(); document.querySelector('video')?.pause()");
    return text;
}

const QString &captionTracksBody()
{
    static const QString text = resource("captions.js");
    return text;
}

const QString &currentCaptionLanguageBody()
{
    // vssId wins over languageCode when a track has both. A missing player, no track and a thrown
    // error all answer with an empty string, which readNonEmptyString turns into nothing. The bare
    // return statements need the awaited wrapper's function around them.
    static const QString text = QStringLiteral(
        "try { var player = document.getElementById('movie_player'); "
        "if (!player || typeof player.getOption !== 'function') { return ''; } "
        "var track = player.getOption('captions', 'track'); "
        "return track && (track.vssId || track.languageCode) ? String(track.vssId || track.languageCode) : ''; "
        "} catch (e) { return ''; }");
    return text;
}

const QString &qualityLevelsBody()
{
    // The list travels as JSON text because readQualityLevels accepts only a string. A missing
    // player or an error answers '[]', which reads as an empty list.
    static const QString text = QStringLiteral(
        "try { var player = document.getElementById('movie_player'); "
        "if (!player || typeof player.getAvailableQualityLevels !== 'function') { return '[]'; } "
        "return JSON.stringify(player.getAvailableQualityLevels() || []); } catch (e) { return '[]'; }");
    return text;
}

const QString &currentQualityBody()
{
    static const QString text = QStringLiteral(
        "try { var player = document.getElementById('movie_player'); "
        "if (!player || typeof player.getPlaybackQuality !== 'function') { return ''; } "
        "var quality = player.getPlaybackQuality(); return typeof quality === 'string' ? quality : ''; "
        "} catch (e) { return ''; }");
    return text;
}

QString storyboardBody(const std::optional<QString> &expectedVideoId)
{
    static const QString text = resource("storyboard.js");
    // An absent id goes in as an empty string literal, so the page side gets a string in both
    // cases.
    return fillScript(text, {{u"EXPECTED", ScriptValue::string(expectedVideoId.value_or(QString()))}});
}

// Strict about shape, lenient about content. With entries en/English and de/"" the second is
// skipped and one track is returned; if the second name were the number 5, the whole list would be
// dropped.
QList<YouTubeCaptionTrack> readCaptionTracks(const std::optional<QJsonValue> &value)
{
    if (!value || !value->isString())
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(value->toString().toUtf8());
    if (!document.isArray())
        return {};
    QList<YouTubeCaptionTrack> tracks;
    const QJsonArray array = document.array();
    for (const QJsonValue &entry : array) {
        if (!entry.isObject())
            return {};
        const QJsonObject object = entry.toObject();
        // Checks the members that are not read below as well, so one extra number in a single
        // entry also empties the result.
        for (auto it = object.begin(); it != object.end(); ++it)
            if (!it.value().isString())
                return {};
        const QString code = object.value(QStringLiteral("code")).toString();
        const QString name = object.value(QStringLiteral("name")).toString();
        if (code.isEmpty() || name.isEmpty())
            continue;
        YouTubeCaptionTrack track;
        track.languageCode = code;
        track.displayName = name;
        tracks.append(track);
    }
    return tracks;
}

// One entry that is not a string rejects the whole list. Otherwise the page's order is kept, along
// with duplicates and empty strings.
QStringList readQualityLevels(const std::optional<QJsonValue> &value)
{
    if (!value || !value->isString())
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(value->toString().toUtf8());
    if (!document.isArray())
        return {};
    QStringList levels;
    const QJsonArray array = document.array();
    for (const QJsonValue &entry : array) {
        if (!entry.isString())
            return {};
        levels.append(entry.toString());
    }
    return levels;
}

std::optional<QString> readNonEmptyString(const std::optional<QJsonValue> &value)
{
    if (!value || !value->isString() || value->toString().isEmpty())
        return std::nullopt;
    return value->toString();
}

} // namespace tamro::YouTubeWatchScripts
