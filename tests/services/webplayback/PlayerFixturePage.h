#pragma once

// A hand-written stand-in for the service's player page: the elements and
// player functions the page scripts touch, an in-page router behind
// ytmusic-app.resolveCommand, a player bar, and a query-driven ad.

#include <QByteArray>

namespace tamro::testing {

inline const QByteArray kPlayerFixturePage = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><title>Fixture player</title></head>
<body>
<ytmusic-app></ytmusic-app>
<div id="movie_player" class="html5-video-player"></div>
<ytmusic-player></ytmusic-player>
<video id="media" preload="auto"></video>
<div slot="player-bar"><span class="title"></span><span class="byline">Fixture Artist</span><img src=""></div>
<div id="progress-bar" value="0" aria-valuemax="0"></div>
<script>
(function () {
  var params = new URLSearchParams(location.search);
  var state = { videoId: params.get('v') || '' };
  var video = document.getElementById('media');
  var movie = document.getElementById('movie_player');
  var api = {
    getVideoData: function () { return { video_id: state.videoId, title: state.videoId ? 'Title ' + state.videoId : '', author: 'Fixture Artist' }; },
    getPlayerState: function () { return state.videoId ? (video.paused ? 2 : 1) : -1; },
    setVolume: function () {},
    addEventListener: function () {},
    removeEventListener: function () {}
  };
  document.querySelector('ytmusic-player').playerApi = api;
  movie.getVideoData = api.getVideoData;
  movie.getPlayerState = api.getPlayerState;
  movie.setVolume = function () {};
  window.fixtureRouterCalls = 0;
  function show(id) {
    state.videoId = id;
    document.querySelector('[slot="player-bar"] .title').textContent = id ? 'Title ' + id : '';
    if (id) { video.src = '/media/' + encodeURIComponent(id) + '.wav'; }
  }
  document.querySelector('ytmusic-app').resolveCommand = function (command) {
    var id = command && command.watchEndpoint && command.watchEndpoint.videoId;
    if (!id) { throw new Error('no watch endpoint'); }
    window.fixtureRouterCalls += 1;
    // A router that accepts the command and never gets anywhere.
    if (id.indexOf('stuck') === 0) { return true; }
    history.pushState({}, '', '/watch?v=' + encodeURIComponent(id));
    show(id);
    return true;
  };
  if (params.get('ad') === '1') { movie.classList.add('ad-showing'); }
  show(state.videoId);
})();
</script>
</body></html>
)HTML";

// A silent 16-bit mono PCM WAV of `seconds`.
inline QByteArray silentWav(double seconds, int rate = 8000)
{
    const quint32 samples = quint32(seconds * rate);
    const quint32 dataSize = samples * 2;
    QByteArray wav;
    auto u32 = [&wav](quint32 v) { for (int i = 0; i < 4; ++i) wav.append(char((v >> (8 * i)) & 0xff)); };
    auto u16 = [&wav](quint16 v) { wav.append(char(v & 0xff)); wav.append(char(v >> 8)); };
    wav.append("RIFF");
    u32(36 + dataSize);
    wav.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(quint32(rate));
    u32(quint32(rate) * 2);
    u16(2);
    u16(16);
    wav.append("data");
    u32(dataSize);
    wav.append(QByteArray(int(dataSize), '\0'));
    return wav;
}

} // namespace tamro::testing
