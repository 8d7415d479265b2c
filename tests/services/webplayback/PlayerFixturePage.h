/*
 * Provides an HTML page that behaves enough like a music player for page scripts to run against
 * it, and silent audio for it to play. The page takes its first video from the "v" query
 * parameter, and each track change goes through its show function, which updates the id, title,
 * media source and any queue selection. That function first runs at the very end, after the play
 * refusals and the queue have been set up, so the first track is subject to them too. Media is
 * requested from /media/<id>.wav, so the server of the page has to answer that path as well.
 */
#pragma once

// A hand-written stand-in for the service's player page: the elements and
// player functions the page scripts touch, an in-page router behind
// ytmusic-app.resolveCommand, a player bar, and a query-driven ad.
//
// A first video named "queue_N" or "queue-MODE_N" gives the page a queue of
// its own: a rendered queue, a player-bar menu whose "Play next" inserts
// after the current item, and at a track's end a move to the next item
// without a new document: at once to a queued item, or, past the last, to
// the page's own autoplay pick "<prefix>_radio" 200 ms later (the time the
// pick takes to arrive). MODE "fail" offers "Play next" without an endpoint,
// "stay" never moves at the end, "hold" has no menu to open.
//
// A first video named "refuseN..." refuses its first N plays, "refuseall..."
// every play; fixtureSetVideoId(id) changes what the player reports.

#include <QByteArray>

namespace tamro::testing {

// Mode and refusals are read once from the first id: "refuse2x" rejects two plays and passes the
// third on. At a track's end the next row is looked up again when the timer fires, so an item
// queued during the 200 ms replaces the radio pick, and a changed id cancels the move. The menu
// button stops its click from bubbling, or the body listener would remove the popup at once. "Play
// next" reads its target object on click, so a change made to it beforehand decides the inserted
// id. "stuck" ids count as router calls but change nothing.
inline const QByteArray kPlayerFixturePage = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><title>Fixture player</title></head>
<body>
<ytmusic-app></ytmusic-app>
<div id="movie_player" class="html5-video-player"></div>
<ytmusic-player></ytmusic-player>
<video id="media" preload="auto"></video>
<div slot="player-bar" class="ytmusic-player-bar"><span class="title ytmusic-player-bar"></span><span class="byline ytmusic-player-bar">Fixture Artist</span><div class="thumbnail"><img src=""></div></div>
<div id="progress-bar" value="0" aria-valuemax="0"></div>
<script>
(function () {
  var params = new URLSearchParams(location.search);
  var state = { videoId: params.get('v') || '' };
  var video = document.getElementById('media');
  var movie = document.getElementById('movie_player');
  var listeners = {};
  var api = {
    getVideoData: function () { return { video_id: state.videoId, title: state.videoId ? 'Title ' + state.videoId : '', author: 'Fixture Artist' }; },
    getPlayerState: function () { return state.videoId ? (video.paused ? 2 : 1) : -1; },
    setVolume: function () {},
    getPresentingPlayerType: function () { return window.fixturePlayerType; },
    addEventListener: function (name, handler) { (listeners[name] = listeners[name] || []).push(handler); },
    removeEventListener: function (name, handler) {
      var list = listeners[name] || [];
      if (list.indexOf(handler) >= 0) { list.splice(list.indexOf(handler), 1); }
    }
  };
  // The player API's events, fired by hand: fixtureFirePlayerEvent('onError', 150).
  window.fixturePlayerType = 1;
  window.fixtureFirePlayerEvent = function (name, value) {
    (listeners[name] || []).slice().forEach(function (handler) { handler(value); });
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
    if (id && window.fixtureQueueFollow) { window.fixtureQueueFollow(id); }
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
  // What the player reports, without touching the medium.
  window.fixtureSetVideoId = function (id) { state.videoId = id; };
  // "refuseN..." refuses the first N plays as an autoplay policy would;
  // "refuseall..." refuses every one.
  var refuse = /^refuse(\d+|all)/.exec(state.videoId);
  if (refuse) {
    var refusals = refuse[1] === 'all' ? Infinity : Number(refuse[1]);
    var play = video.play;
    window.fixturePlayCalls = 0;
    video.play = function () {
      window.fixturePlayCalls += 1;
      if (refusals > 0) {
        refusals -= 1;
        return Promise.reject(new DOMException('play() needs a gesture', 'NotAllowedError'));
      }
      return play.call(video);
    };
  }
  var queueMatch = /^(queue(?:-([a-z]+))?)_/.exec(state.videoId);
  if (queueMatch) {
    var prefix = queueMatch[1];
    var mode = queueMatch[2] || '';
    var list = document.createElement('ytmusic-player-queue');
    document.body.appendChild(list);
    var row = function (id) {
      var e = document.createElement('ytmusic-player-queue-item');
      e.data = { videoId: id };
      return e;
    };
    var selected = function () { return list.querySelector('[selected]'); };
    var select = function (e) {
      var was = selected();
      if (was) { was.removeAttribute('selected'); }
      e.setAttribute('selected', '');
    };
    window.fixtureQueue = function () {
      return Array.prototype.map.call(list.children, function (e) {
        return e.data.videoId + (e.hasAttribute('selected') ? '*' : '');
      }).join(',');
    };
    window.fixtureQueueFollow = function (id) {
      var now = selected();
      var after = now && now.nextElementSibling;
      if (after && after.data.videoId === id) { select(after); return; }
      var items = list.children;
      for (var i = 0; i < items.length; i++) {
        if (items[i].data.videoId === id) { select(items[i]); return; }
      }
      var added = row(id);
      if (now) { now.after(added); } else { list.appendChild(added); }
      select(added);
    };
    if (mode !== 'hold') {
      var controls = document.createElement('div');
      controls.className = 'middle-controls-buttons ytmusic-player-bar';
      var menu = document.createElement('ytmusic-menu-renderer');
      var button = document.createElement('button');
      menu.appendChild(button);
      controls.appendChild(menu);
      document.querySelector('[slot="player-bar"]').appendChild(controls);
      button.addEventListener('click', function (event) {
        event.stopPropagation();
        var target = { videoId: state.videoId };
        var popup = document.createElement('ytmusic-menu-popup-renderer');
        var entry = document.createElement('ytmusic-menu-service-item-renderer');
        entry.textContent = 'Play next';
        entry.data = mode === 'fail' ? {} : { serviceEndpoint: { queueAddEndpoint: { queueTarget: target } } };
        entry.addEventListener('click', function () { selected().after(row(target.videoId)); });
        popup.appendChild(entry);
        document.body.appendChild(popup);
      });
      document.body.addEventListener('click', function () {
        var open = document.querySelector('ytmusic-menu-popup-renderer');
        if (open) { open.remove(); }
      });
    }
    video.addEventListener('ended', function () {
      if (mode === 'stay') { return; }
      var endedId = state.videoId;
      var queued = selected() && selected().nextElementSibling;
      // A queued item is already known and follows at once; past the queue
      // the autoplay pick is fetched first, and a load in the meantime wins,
      // as it does on the service's page.
      setTimeout(function () {
        if (state.videoId !== endedId) { return; }
        var next = selected() && selected().nextElementSibling;
        var id = next ? next.data.videoId : prefix + '_radio';
        history.pushState({}, '', '/watch?v=' + encodeURIComponent(id));
        show(id);
        var started = video.play();
        if (started && started.catch) { started.catch(function () {}); }
      }, queued ? 0 : 200);
    });
  }
  show(state.videoId);
})();
</script>
</body></html>
)HTML";

// A silent 16-bit mono PCM WAV of `seconds`.
inline QByteArray silentWav(double seconds, int rate = 8000)
{
    // The fraction of a sample is cut off. Half a second at 8000 gives 4000 samples, 8000 data
    // bytes and a file of 8044 bytes; zero seconds gives just the 44-byte header. The length must
    // not be negative, and the data size has to fit in 32 bits.
    const quint32 samples = quint32(seconds * rate);
    const quint32 dataSize = samples * 2;
    QByteArray wav;
    // WAV numbers are little-endian, so the bytes are written lowest first whatever the host's
    // order. For the half-second file the first size is 8036, or 0x1F64, written as 64 1F 00 00.
    auto u32 = [&wav](quint32 v) { for (int i = 0; i < 4; ++i) wav.append(char((v >> (8 * i)) & 0xff)); };
    auto u16 = [&wav](quint16 v) { wav.append(char(v & 0xff)); wav.append(char(v >> 8)); };
    wav.append("RIFF");
    // Counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk with its header,
    // 8 for the data chunk's header, then the samples.
    u32(36 + dataSize);
    wav.append("WAVEfmt ");
    // Size of the format fields that follow, up to the "data" tag: 2 + 2 + 4 + 4 + 2 + 2. Adding a
    // field means changing this and the 36 above.
    u32(16);
    u16(1);
    u16(1);
    u32(quint32(rate));
    // Bytes per second: one channel of two-byte samples, so 16000 at the default rate. It must
    // change along with the two fields below if the sample layout does.
    u32(quint32(rate) * 2);
    u16(2);
    u16(16);
    wav.append("data");
    u32(dataSize);
    // Zero is silence for signed 16-bit samples. The count and fill constructor is needed because
    // appending a "\0" literal would stop at its first byte and add nothing.
    wav.append(QByteArray(int(dataSize), '\0'));
    return wav;
}

} // namespace tamro::testing
