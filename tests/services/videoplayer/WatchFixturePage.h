#pragma once

// A stand-in for the video site's watch page, built from what the watch
// view's scripts rely on: "#movie_player" holding a <video>, the player
// functions the scripts call (each recording its calls in `fixture`), a
// player response with captions and a storyboard, and the autonav toggle.
// Switches in the video id: "-ad" shows an ad for the first 1.5 s (then the
// content's source replaces it), "-autonav" turns autoplay on, "-noseek"
// makes the element ignore seeks, "-churn" inserts 1,000 nodes a second,
// "-throwset" makes setOption throw for a track given by vssId, "-throwget"
// makes getOption throw, "-long" plays a 90-second clip. `fixtureLog` lists
// the media events with the element's time, state and error.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>

#include <optional>

namespace tamro::test {

inline QByteArray handMadePlayerResponse(const QByteArray &videoId)
{
    return R"({"videoDetails":{"videoId":")" + videoId + R"(","title":"Fixture clip"},
"captions":{"playerCaptionsTracklistRenderer":{"captionTracks":[
 {"vssId":".en","languageCode":"en","name":{"simpleText":"English"}},
 {"vssId":".en","languageCode":"en","name":{"simpleText":"English again"}},
 {"vssId":".de","languageCode":"de","name":{"runs":[{"text":"Deu"},{"text":"tsch"}]}},
 {"languageCode":"fr","languageName":"French"},
 {"languageCode":"it"}]}},
"storyboards":{"playerStoryboardSpecRenderer":{"spec":"https://i.example/sb/)" + videoId + R"(/$N.jpg|48#27#100#10#10#0#default"}}})";
}

inline QByteArray watchFixturePage(const QByteArray &playerResponse)
{
    QByteArray page = R"HTML(<!doctype html>
<html><head><title>Fixture clip - YouTube</title>
<script>var ytInitialPlayerResponse = %RESPONSE%;</script>
<script>
// What the media element went through, for a failing test's message.
(function () {
  var log = window.fixtureLog = [], start = performance.now();
  ['loadstart', 'emptied', 'loadedmetadata', 'loadeddata', 'canplay', 'play', 'playing', 'pause', 'waiting', 'seeking',
   'seeked', 'ended', 'error'].forEach(function (name) {
    document.addEventListener(name, function (event) {
      var media = event.target, error = media.error;
      log.push(Math.round(performance.now() - start) + 'ms ' + name + ' t=' + media.currentTime.toFixed(2)
               + ' paused=' + media.paused + ' ready=' + media.readyState + (error ? ' ' + error.code + ' ' + error.message : ''));
    }, true);
  });
})();
</script>
</head><body>
<div id="page-chrome">masthead</div>
<div id="movie_player" class="html5-video-player">
  <video id="clip" src="/media/clip.webm" preload="auto"></video>
  <button class="ytp-autonav-toggle-button" aria-checked="false"></button>
</div>
<script>
(function () {
  var params = new URLSearchParams(location.search);
  var id = params.get('v') || '';
  var player = document.getElementById('movie_player');
  var video = document.getElementById('clip');
  var fixture = { calls: [], volume: 100, muted: false, quality: null, adShowing: id.indexOf('-ad') >= 0 };
  window.fixture = fixture;
  function record(name, args) { fixture.calls.push(name + '(' + Array.prototype.join.call(args, ',') + ')'); }
  player.getVideoData = function () {
    return { video_id: fixture.adShowing ? 'adcreative' : (params.get('v') || ''), title: 'Fixture clip', isLive: false };
  };
  player.getVolume = function () { return fixture.volume; };
  player.setVolume = function (value) { record('setVolume', arguments); fixture.volume = value; };
  player.isMuted = function () { return fixture.muted; };
  player.mute = function () { record('mute', arguments); fixture.muted = true; };
  player.unMute = function () { record('unMute', arguments); fixture.muted = false; };
  player.getPresentingPlayerType = function () { return fixture.adShowing ? 2 : 1; };
  var listeners = {};
  player.addEventListener = function (name, handler) { (listeners[name] = listeners[name] || []).push(handler); };
  player.removeEventListener = function () {};
  player.getPlayerResponse = function () { return window.ytInitialPlayerResponse; };
  player.getOption = function (module, option) { return option === 'track' ? { languageCode: 'en', vssId: '.en' } : null; };
  player.loadModule = function () { record('loadModule', arguments); };
  player.unloadModule = function () { record('unloadModule', arguments); };
  player.setOption = function (module, option, value) {
    fixture.calls.push('setOption(' + module + ',' + option + ',' + JSON.stringify(value) + ')');
    if (id.indexOf('-throwset') >= 0 && value && value.vssId !== undefined) { throw new Error('unknown track'); }
  };
  if (id.indexOf('-throwget') >= 0) { player.getOption = function () { throw new Error('no options'); }; }
  player.setPlaybackQuality = function () { record('setPlaybackQuality', arguments); };
  player.getAvailableQualityLevels = function () { return ['hd720', 'medium', 'auto']; };
  player.getPlaybackQuality = function () { return 'hd720'; };
  player.setPlaybackQualityRange = function (low, high) { record('setPlaybackQualityRange', arguments); fixture.quality = [low, high]; };
  if (id.indexOf('-autonav') >= 0) {
    var toggle = document.querySelector('.ytp-autonav-toggle-button');
    toggle.setAttribute('aria-checked', 'true');
    toggle.addEventListener('click', function () { fixture.autonavClicked = true; toggle.setAttribute('aria-checked', 'false'); });
  }
  if (fixture.adShowing) {
    player.classList.add('ad-showing');
    setTimeout(function () {
      fixture.adShowing = false;
      player.classList.remove('ad-showing');
      (listeners.onAdEnd || []).forEach(function (handler) { try { handler(); } catch (e) {} });
      video.src = '/media/clip.webm?content=1';
      video.play().catch(function (e) { fixture.playError = String(e); });
    }, 1500);
  }
  if (id.indexOf('-noseek') >= 0) {
    var descriptor = Object.getOwnPropertyDescriptor(HTMLMediaElement.prototype, 'currentTime');
    Object.defineProperty(video, 'currentTime', { configurable: true, get: function () { return descriptor.get.call(this); },
      set: function () { fixture.ignoredSeeks = (fixture.ignoredSeeks || 0) + 1; } });
  }
  if (id.indexOf('-churn') >= 0) {
    var churn = document.createElement('div');
    document.body.appendChild(churn);
    setInterval(function () {
      for (var i = 0; i < 10; i++) { churn.appendChild(document.createElement('span')); }
      while (churn.childNodes.length > 200) { churn.removeChild(churn.firstChild); }
    }, 10);
  }
  if (id.indexOf('-long') >= 0) { video.src = '/media/long.webm'; }
  video.loop = id.indexOf('-churn') >= 0;
  video.play().catch(function (e) { fixture.playError = String(e); });
})();
</script>
</body></html>
)HTML";
    page.replace("%RESPONSE%", playerResponse);
    return page;
}

// A VP9 and Opus test clip of `seconds` made by ffmpeg at `path` (a test
// pattern and a 440 Hz tone); none when ffmpeg cannot make it.
inline std::optional<QByteArray> makeFixtureClip(const QString &path, double seconds)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("testsrc=size=320x180:rate=25:duration=%1").arg(seconds), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("sine=frequency=440:duration=%1").arg(seconds), QStringLiteral("-c:v"),
                  QStringLiteral("libvpx-vp9"), QStringLiteral("-deadline"), QStringLiteral("realtime"),
                  // The encoder's fastest setting: at its default a 90-second
                  // clip took 24 s of a processor, at this 4, same size and rate.
                  QStringLiteral("-cpu-used"), QStringLiteral("8"), QStringLiteral("-b:v"), QStringLiteral("150k"), QStringLiteral("-c:a"), QStringLiteral("libopus"),
                  QStringLiteral("-shortest"), path});
    // No time limit: a busy machine makes it slowly, not never (CTest's
    // timeout still ends a hang).
    if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace tamro::test
