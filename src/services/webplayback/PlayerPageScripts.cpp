#include "services/webplayback/PlayerPageScripts.h"

#include "services/webplayback/PlayerWebView.h"
#include "services/webplayback/WebPlaybackDocumentGeneration.h"

namespace tamro::PlayerPageScripts {

QString bootstrapScript(bool shouldAutoplay, double targetVolume, quint64 nativePlaybackGeneration,
                        qint64 documentID)
{
    const QString autoplay = shouldAutoplay ? QStringLiteral("true") : QStringLiteral("false");
    const QString blocked = shouldAutoplay ? QStringLiteral("false") : QStringLiteral("true");
    return QStringLiteral(R"JS((function() {
  try {
    var raw = null;
    try {
      raw = new URLSearchParams(window.location.search).get('tamroDocumentGeneration');
      if (raw === null || raw === '') {
        raw = new URLSearchParams(String(window.location.hash || '').replace(/^#/, '')).get('tamroDocumentGeneration');
      }
    } catch (e) { raw = null; }
    var parsed = (raw === null || raw === '') ? NaN : Number(raw);
    window.__tamroDocumentGeneration = (Number.isSafeInteger(parsed) && parsed >= 0) ? parsed : -1;
  } catch (e) { window.__tamroDocumentGeneration = -1; }
  window.__tamroNativePlaybackGeneration = %1;
  window.__tamroAutoplayPending = %2;
  window.__tamroBlockAutoplay = %3;
  window.__tamroPlaybackSuppressed = %3;
  window.__tamroResumeAdOnly = false;
  try {
    if (!window.__tamroPlaybackSuppressionInstalled) {
      window.__tamroPlaybackSuppressionInstalled = true;
      document.addEventListener('play', function(event) {
        if (window.__tamroPlaybackSuppressed !== true) { return; }
        try { if (event.target && typeof event.target.pause === 'function') { event.target.pause(); } } catch (e) {}
      }, true);
    }
  } catch (e) {}
  window.__tamroAutoplayAttempts = 0;
  window.__tamroAutoplayRetryScheduled = false;
  window.__tamroTargetVolume = %4;
  window.__tamroDocumentID = %5;
})();)JS")
        .arg(QString::number(nativePlaybackGeneration), autoplay, blocked, PlayerWebView::scriptNumber(targetVolume),
             QString::number(documentID));
}

const QString &observerScript()
{
    static const QString script = QStringLiteral(R"JS((function() {
  if (window.__tamroObserverInstalled) { return; }
  window.__tamroObserverInstalled = true;
  var origin = (window.performance && isFinite(performance.timeOrigin)) ? performance.timeOrigin : Date.now();
  var observerEpoch = origin;
  var documentID = Number(window.__tamroDocumentID || 0);
  // The page clock stalls across a system suspend; the wall clock does not.
  function stamp() {
    var now = Date.now();
    try {
      var page = performance.timeOrigin + performance.now();
      if (isFinite(page) && page > now) { return page; }
    } catch (e) {}
    return now;
  }
  function post(body) {
    try { window.webkit.messageHandlers.singletonPlayer.postMessage(body); } catch (e) {}
  }
  function generations(body) {
    body.documentGeneration = window.__tamroDocumentGeneration;
    body.nativePlaybackGeneration = Number(window.__tamroNativePlaybackGeneration || 0);
    body.observerEpoch = observerEpoch;
    body.documentID = documentID;
    return body;
  }
  function currentVideo() { return document.querySelector('video'); }
  function playerData() {
    try {
      var host = document.querySelector('ytmusic-player');
      var api = host && host.playerApi;
      if (api && typeof api.getVideoData === 'function') { return api.getVideoData() || null; }
      var movie = document.getElementById('movie_player');
      if (movie && typeof movie.getVideoData === 'function') { return movie.getVideoData() || null; }
    } catch (e) {}
    return null;
  }
  function currentVideoId() {
    var data = playerData();
    var id = data && (data.video_id || data.videoId);
    if (id) { return String(id); }
    try { return new URLSearchParams(location.search).get('v') || ''; } catch (e) { return ''; }
  }
  function isAdShowing() {
    try {
      var movie = document.getElementById('movie_player');
      return !!(movie && movie.classList && movie.classList.contains('ad-showing'));
    } catch (e) { return false; }
  }
  function playerBar() { return document.querySelector('[slot="player-bar"]'); }
  function barText(selector) {
    var bar = playerBar();
    var element = bar && bar.querySelector(selector);
    return element ? String(element.textContent || '').trim() : '';
  }

  var mediaGeneration = 0, boundVideoId = null, boundSource = null;
  function bindMediaIdentity(video, force) {
    if (!video || video !== currentVideo()) { return false; }
    var id = currentVideoId();
    var source = video.currentSrc || video.src || '';
    var changed = mediaGeneration === 0 || source !== boundSource || (id && id !== boundVideoId);
    if (!changed && !force) { return false; }
    if (!changed) { return false; }
    mediaGeneration += 1;
    boundVideoId = id; boundSource = source;
    video.__tamroMediaGeneration = mediaGeneration;
    video.__tamroBoundVideoId = id;
    video.__tamroEndedReported = false;
    return true;
  }

  var lastUpdateAt = 0, trailing = null, lastTitle = '', lastArtist = '', lastVideoId = '';
  function sendUpdate(force) {
    try {
      var now = stamp();
      if (!force && now - lastUpdateAt < 500) {
        if (!trailing) {
          trailing = setTimeout(function() { trailing = null; sendUpdate(true); }, Math.max(0, 500 - (now - lastUpdateAt)));
        }
        return;
      }
      if (trailing) { clearTimeout(trailing); trailing = null; }
      lastUpdateAt = now;
      var video = currentVideo();
      var ready = !!(video && (video.currentSrc || video.src) && video.readyState >= 1);
      var progress = 0, duration = 0;
      if (ready) {
        progress = isFinite(video.currentTime) ? video.currentTime : 0;
        duration = (isFinite(video.duration) && video.duration > 0) ? video.duration : 0;
      } else {
        var bar = document.getElementById('progress-bar');
        if (bar) {
          progress = Number(bar.getAttribute('value')) || 0;
          duration = Number(bar.getAttribute('aria-valuemax')) || 0;
        }
      }
      var id = currentVideoId();
      if (video && id && id !== boundVideoId) { bindMediaIdentity(video, true); }
      var data = playerData();
      var title = barText('.title');
      if (data && data.title && data.title !== title) { title = String(data.title); }
      var artist = (data && data.author) ? String(data.author) : barText('.byline');
      var ad = isAdShowing();
      var changed = !ad && ((title !== '' && (title !== lastTitle || artist !== lastArtist)) ||
                            (id !== '' && id !== lastVideoId));
      if (changed) { lastTitle = title; lastArtist = artist; lastVideoId = id; }
      var thumbnail = '';
      try {
        var image = playerBar() && playerBar().querySelector('img');
        if (image && image.getAttribute('src')) { thumbnail = image.src; }
      } catch (e) {}
      post(generations({
        type: 'STATE_UPDATE',
        eventIssuedAtMilliseconds: now,
        isPlaying: !!(video && !video.paused),
        progress: progress,
        duration: duration,
        isAd: ad,
        hasReadyMedia: ready,
        title: title,
        artist: artist,
        videoId: id,
        mediaVideoId: boundVideoId || id,
        mediaGeneration: mediaGeneration,
        thumbnailUrl: thumbnail,
        trackChanged: changed,
        likeStatus: '',
        hasVideo: false
      }));
    } catch (e) {}
  }

  // Synced lyrics: the bucket of a time is the line holding it, -(i + 1)
  // before line i, -(count + 1) after the last, -1 without lines. The next
  // check comes just after the next line boundary, at most 250 ms away.
  var lyricsRanges = [], lyricsLastBucket = null, lyricsTimer = null, lyricsActive = false;
  function lyricsBucket(timeMs) {
    for (var i = 0; i < lyricsRanges.length; i++) {
      var range = lyricsRanges[i];
      if (timeMs >= range.startMs && timeMs < range.endMs) { return i; }
      if (range.startMs > timeMs) { return -(i + 1); }
    }
    return -(lyricsRanges.length + 1);
  }
  function checkLyrics(force) {
    lyricsTimer = null;
    if (!lyricsActive) { return; }
    try {
      var video = currentVideo();
      var seconds = video ? video.currentTime : 0;
      var timeMs = isFinite(seconds) ? Math.floor(seconds * 1000) : 0;
      var bucket = lyricsBucket(timeMs);
      if (force || bucket !== lyricsLastBucket) {
        lyricsLastBucket = bucket;
        post(generations({ type: 'LYRICS_LINE', lineIndex: bucket >= 0 ? bucket : -1, bucket: bucket,
                           timeMs: timeMs, isAd: isAdShowing() }));
      }
      var next = null;
      lyricsRanges.forEach(function(range) {
        [range.startMs, range.endMs].forEach(function(edge) {
          if (edge > timeMs && (next === null || edge < next)) { next = edge; }
        });
      });
      var delay = next === null ? 250 : Math.min(250, next - timeMs + 1);
      if (!video || video.paused || video.ended) { delay = Math.max(50, delay); }
      lyricsTimer = setTimeout(function() { checkLyrics(false); }, delay);
    } catch (e) {}
  }
  function restartLyricsPoll(force) {
    if (!lyricsActive) { return; }
    if (lyricsTimer) { clearTimeout(lyricsTimer); lyricsTimer = null; }
    checkLyrics(force);
  }
  window.startLyricsPoll = function(lineRanges) {
    lyricsRanges = (Array.isArray(lineRanges) ? lineRanges : []).filter(function(range) {
      return range && typeof range.startMs === 'number' && isFinite(range.startMs) &&
             typeof range.endMs === 'number' && isFinite(range.endMs);
    }).map(function(range) { return { startMs: range.startMs, endMs: range.endMs }; });
    lyricsActive = true;
    lyricsLastBucket = null;
    restartLyricsPoll(false);
  };
  window.stopLyricsPoll = function() {
    lyricsActive = false;
    if (lyricsTimer) { clearTimeout(lyricsTimer); lyricsTimer = null; }
  };

  function endedPayload(video) {
    return generations({
      type: 'TRACK_ENDED',
      eventIssuedAtMilliseconds: stamp(),
      videoId: video.__tamroBoundVideoId || lastVideoId || currentVideoId(),
      mediaGeneration: video.__tamroMediaGeneration || mediaGeneration,
      mediaIdentityUncertain: false,
      isAd: isAdShowing()
    });
  }

  var poll = null;
  function startPolling() {
    if (poll) { return; }
    sendUpdate(true);
    poll = setInterval(function() { sendUpdate(false); }, 1000);
  }
  function stopPolling() {
    if (poll) { clearInterval(poll); poll = null; }
    sendUpdate(true);
  }
  window.__tamroSendUpdate = sendUpdate;
  window.__tamroAdvanceMediaGeneration = function() {
    var video = currentVideo();
    if (!video) { return false; }
    mediaGeneration += 1;
    boundVideoId = currentVideoId(); boundSource = video.currentSrc || video.src || '';
    video.__tamroMediaGeneration = mediaGeneration;
    video.__tamroBoundVideoId = boundVideoId;
    video.__tamroEndedReported = false;
    sendUpdate(true);
    return true;
  };

  function enforceVolume(video) {
    try {
      var target = window.__tamroTargetVolume;
      if (typeof target === 'number' && Math.abs(video.volume - target) > 0.01) { video.volume = target; }
    } catch (e) {}
  }

  function attach(video) {
    if (!video || video.__tamroListenersAttached) { return; }
    video.__tamroListenersAttached = true;
    if (video.readyState >= 1) { bindMediaIdentity(video, true); }
    video.addEventListener('play', function() {
      if (window.__tamroPlaybackSuppressed === true) { try { video.pause(); } catch (e) {} }
    });
    video.addEventListener('playing', function() {
      bindMediaIdentity(video, false);
      if (window.__tamroBlockAutoplay === true) { try { video.pause(); } catch (e) {} return; }
      window.__tamroAutoplayPending = false;
      window.__tamroAutoplayAttempts = 0;
      window.__tamroAutoplayRetryScheduled = false;
      enforceVolume(video);
      startPolling();
      restartLyricsPoll(false);
    });
    video.addEventListener('pause', stopPolling);
    video.addEventListener('ended', function() {
      if (video !== currentVideo() || !video.ended || video.__tamroEndedReported) { return; }
      video.__tamroEndedReported = true;
      var payload = endedPayload(video);
      var generation = payload.mediaGeneration;
      post(payload);
      [16, 100].forEach(function(delay) {
        setTimeout(function() {
          if (video.__tamroMediaGeneration === generation && video.ended) { post(payload); }
        }, delay);
      });
      stopPolling();
    });
    video.addEventListener('waiting', function() { sendUpdate(true); });
    video.addEventListener('seeked', function() { sendUpdate(true); restartLyricsPoll(true); });
    video.addEventListener('timeupdate', function() { sendUpdate(false); });
    video.addEventListener('loadedmetadata', function() {
      bindMediaIdentity(video, true);
      enforceVolume(video);
      sendUpdate(true);
    });
    video.addEventListener('canplay', function() {
      bindMediaIdentity(video, false);
      enforceVolume(video);
      if (window.__tamroBlockAutoplay === true) { try { video.pause(); } catch (e) {} return; }
      if (window.__tamroAutoplayPending === true && video.paused) {
        try { var started = video.play(); if (started && started.catch) { started.catch(function() {}); } } catch (e) {}
      }
    });
    if (!video.paused) { startPolling(); }
  }

  post({ type: 'AIRPLAY_STATUS', documentGeneration: window.__tamroDocumentGeneration, observerEpoch: observerEpoch,
         documentID: documentID, isConnected: false });
  function watch() {
    attach(currentVideo());
    try {
      new MutationObserver(function() { attach(currentVideo()); }).observe(document.documentElement,
        { childList: true, subtree: true });
    } catch (e) {}
    var bar = playerBar();
    if (bar) {
      var scheduled = false;
      try {
        new MutationObserver(function() {
          if (scheduled) { return; }
          scheduled = true;
          setTimeout(function() { scheduled = false; sendUpdate(false); }, 100);
        }).observe(bar, { attributes: true, characterData: true, childList: true, subtree: true });
      } catch (e) {}
      sendUpdate(true);
    }
  }
  if (document.readyState === 'loading') { document.addEventListener('DOMContentLoaded', watch); } else { watch(); }
})();)JS");
    return script;
}

const QString &playerBarSelectorsScript()
{
    static const QString script = QStringLiteral(R"JS(
  var __tamroPlayerBarSelectors = {
    title: '.ytmusic-player-bar.title, .ytmusicTrackInfoTitle',
    byline: '.ytmusic-player-bar.byline, .ytmusicTrackInfoByline',
    thumbnail: '.ytmusic-player-bar .thumbnail img, ytmusic-player-bar .image, img.ytmusicTrackInfoThumbnail',
    playPause: '.play-pause-button.ytmusic-player-bar, .ytmusicPlayerControlsPlayPauseButton button',
    next: '.next-button.ytmusic-player-bar, .ytmusicPlayerControlsNextButton button',
    previous: '.previous-button.ytmusic-player-bar, .ytmusicPlayerControlsPreviousButton button',
    menu: '.middle-controls-buttons.ytmusic-player-bar ytmusic-menu-renderer button, .ytMusicMiniPlayerMenuButton button',
    likeRenderer: 'ytmusic-like-button-renderer',
    likeButton: 'like-button-view-model button',
    dislikeButton: 'dislike-button-view-model button'
  };
  function __tamroPlayerBar() { return document.querySelector('[slot="player-bar"]'); }
  function __tamroPlayerBarElement(name, playerBar) {
    var bar = playerBar === undefined ? __tamroPlayerBar() : playerBar;
    if (!bar) { return null; }
    return bar.querySelector(__tamroPlayerBarSelectors[name]);
  }
)JS");
    return script;
}

QString queueInjectionScript(const QString &videoId, const QString &afterVideoId, qint64 attemptGeneration)
{
    static const QString body = QStringLiteral(R"JS((function(targetVideoId, sourceVideoId) {
%SELECTORS%
  var handler = null;
  try { handler = window.webkit.messageHandlers.singletonPlayer; } catch (e) { handler = null; }
  var attemptId = %ATTEMPT%;
  var documentID = Number(window.__tamroDocumentID || 0);
  var documentGeneration = Number(window.__tamroDocumentGeneration || 0);
  var startedAt = Date.now();
  if (typeof window.__tamroCancelQueueInjectionAttempt === 'function') {
    try { window.__tamroCancelQueueInjectionAttempt(); } catch (e) {}
  }
  var reported = false;
  var menuOpenedByAttempt = false;
  var dispatched = false;
  var menuObserver = null;
  var menuWaitTimer = null;
  var menuTimeoutTimer = null;
  var verifyTimer = null;

  function isPublished() { return window.__tamroQueueInjectionAttemptId === attemptId; }
  function clearGlobals() {
    if (!isPublished()) { return; }
    window.__tamroQueueInjectionAttemptId = null;
    window.__tamroQueueInjectionReport = null;
    window.__tamroCancelQueueInjectionAttempt = null;
  }
  function dismissMenu() {
    if (!menuOpenedByAttempt) { return; }
    menuOpenedByAttempt = false;
    try { document.body.click(); } catch (e) {}
  }
  function finish() {
    clearTimeout(menuWaitTimer); clearTimeout(menuTimeoutTimer); clearTimeout(verifyTimer);
    menuWaitTimer = null; menuTimeoutTimer = null; verifyTimer = null;
    if (menuObserver) { try { menuObserver.disconnect(); } catch (e) {} menuObserver = null; }
    dismissMenu();
    clearGlobals();
  }
  function report(success, reason, reportedVideoId) {
    if (reported) { return; }
    reported = true;
    finish();
    try {
      if (handler) {
        handler.postMessage({ type: 'QUEUE_INJECTION_RESULT', videoId: reportedVideoId || targetVideoId,
          attemptGeneration: attemptId, documentID: documentID, documentGeneration: documentGeneration,
          success: !!success, reason: reason || '' });
      }
    } catch (e) {}
  }
  function cancel() {
    if (reported) { return; }
    reported = true;
    finish();
  }
  window.__tamroQueueInjectionAttemptId = attemptId;
  window.__tamroQueueInjectionReport = report;
  window.__tamroCancelQueueInjectionAttempt = cancel;

  // `limit` (at most 40) ids: the queue read needs only the first.
  function collectIds(element, limit) {
    var most = Math.min(limit || 40, 40);
    var root = element && (element.data || element.__data);
    var ids = [];
    var seen = new Set();
    function walk(value, depth) {
      if (ids.length >= most || depth > 7 || value === null || typeof value !== 'object' || seen.has(value)) { return; }
      seen.add(value);
      if (Array.isArray(value)) {
        for (var i = 0; i < value.length && i < 100 && ids.length < most; i++) { walk(value[i], depth + 1); }
        return;
      }
      var keys = Object.keys(value);
      for (var k = 0; k < keys.length && ids.length < most; k++) {
        var key = keys[k];
        var child = value[key];
        if ((key === 'videoId' || key === 'video_id') && typeof child === 'string' && child !== ''
            && ids.indexOf(child) < 0) {
          ids.push(child);
        } else if (child !== null && typeof child === 'object') {
          walk(child, depth + 1);
        }
      }
    }
    walk(root, 0);
    return ids;
  }
  function isCurrentItem(element) {
    if (element.__tamroIsCurrent === true) { return true; }
    if (element.hasAttribute('selected') || element.hasAttribute('is-playlist-panel-video-renderer-selected')) { return true; }
    var aria = element.getAttribute('aria-current');
    if (aria === 'true' || aria === 'page') { return true; }
    return element.classList.contains('selected');
  }
  function readQueue() {
    var elements = document.querySelectorAll('ytmusic-player-queue-item, ytmusic-player-queue-item-renderer, '
      + 'ytmusic-player-queue ytmusic-responsive-list-item-renderer');
    var items = [];
    for (var i = 0; i < elements.length; i++) {
      var ids = collectIds(elements[i], 1);
      var current = isCurrentItem(elements[i]);
      if (ids.length > 0 || current) { items.push({ id: ids.length > 0 ? ids[0] : '', current: current }); }
    }
    var currentIndex = -1;
    for (var j = 0; j < items.length; j++) {
      if (!items[j].current) { continue; }
      if (currentIndex >= 0) { currentIndex = -1; break; }
      currentIndex = j;
    }
    var twoCurrent = items.filter(function(item) { return item.current; }).length > 1;
    return { items: items, currentIndex: twoCurrent ? -1 : currentIndex };
  }
  function expectedNextHolds(queue) {
    var i = queue.currentIndex;
    return i >= 0 && queue.items[i].id === sourceVideoId && i + 1 < queue.items.length
      && queue.items[i + 1].id === targetVideoId;
  }
  function playerVideoId() {
    var apis = [];
    try { var p = document.querySelector('ytmusic-player'); if (p && p.playerApi) { apis.push(p.playerApi); } } catch (e) {}
    var m = document.getElementById('movie_player');
    if (m) { apis.push(m); }
    for (var i = 0; i < apis.length; i++) {
      try {
        var data = apis[i].getVideoData ? apis[i].getVideoData() : null;
        var id = data && (data.video_id || data.videoId);
        if (id) { return String(id); }
      } catch (e) {}
    }
    return '';
  }
  function findPlayNext(items) {
    var icon = 'M6 2.86V5H3a1 1 0 00-1 1v12a1 1 0 102 0V7h2v2.137a.5.5 0 00.748.434L13 5.998 6.748 2.426A.5.5 0 006 2.86ZM21 5h-5a1 1 0 100 2h5a1 1 0 100-2Zm0 6H9a1 1 0 000 2h12a1 1 0 000-2Zm0 6H9a1 1 0 000 2h12a1 1 0 000-2Z';
    for (var i = 0; i < items.length; i++) {
      var paths = items[i].querySelectorAll('svg path');
      for (var j = 0; j < paths.length; j++) {
        if (paths[j].getAttribute('d') === icon) { return items[i]; }
      }
    }
    for (var k = 0; k < items.length; k++) {
      var text = String(items[k].textContent || '').toLowerCase();
      var label = String(items[k].getAttribute('aria-label') || '').toLowerCase();
      if (text.indexOf('next') >= 0 || label.indexOf('next') >= 0) { return items[k]; }
    }
    return null;
  }
  function retryOrFail(reason) {
    dismissMenu();
    if (Date.now() - startedAt < 8000) {
      menuWaitTimer = setTimeout(openMenu, 100);
    } else {
      report(false, reason);
    }
  }
  function verify(queueIdsBefore) {
    var verifyStartedAt = Date.now();
    function step() {
      if (reported || !isPublished()) { return; }
      var playing = playerVideoId();
      if (playing && playing !== sourceVideoId) { report(false, 'source-video-changed-before-readback'); return; }
      var queue = readQueue();
      var ids = queue.items.map(function(item) { return item.id; }).join('\n');
      if (ids !== queueIdsBefore && expectedNextHolds(queue)) { report(true, 'queue-readback-confirmed', targetVideoId); return; }
      if (Date.now() - verifyStartedAt >= 6000) { report(false, 'queue-readback-timeout'); return; }
      verifyTimer = setTimeout(step, 100);
    }
    step();
  }
  function dispatchFromMenu(items) {
    if (!isPublished()) { return; }
    var entry = findPlayNext(items);
    if (!entry) { report(false, 'play-next-item-not-found'); return; }
    var data = entry.data || entry.__data;
    var endpoint = data && (data.serviceEndpoint || data.navigationEndpoint || data.endpoint);
    var add = endpoint && endpoint.queueAddEndpoint;
    var queueTarget = add && add.queueTarget;
    if (!add || !queueTarget || typeof queueTarget.videoId !== 'string' || typeof entry.click !== 'function') {
      report(false, 'play-next-endpoint-unavailable');
      return;
    }
    var playing = playerVideoId();
    if (playing && playing !== sourceVideoId) { report(false, 'source-video-changed'); return; }
    if (queueTarget.videoId !== sourceVideoId) { retryOrFail('menu-source-mismatch'); return; }
    var queue = readQueue();
    if (queue.currentIndex < 0 || queue.items[queue.currentIndex].id !== sourceVideoId) {
      retryOrFail('queue-source-not-ready');
      return;
    }
    if (expectedNextHolds(queue)) {
      dismissMenu();
      report(true, 'queue-readback-confirmed', targetVideoId);
      return;
    }
    if (queue.items.length >= 2 && !queue.items[0].current && queue.items[0].id === sourceVideoId
        && queue.items[1].id === targetVideoId) {
      report(false, 'queue-readback-ambiguous');
      return;
    }
    dispatched = true;
    var queueIdsBefore = queue.items.map(function(item) { return item.id; }).join('\n');
    var watch = queueTarget.onEmptyQueue && queueTarget.onEmptyQueue.watchEndpoint;
    var formerTarget = queueTarget.videoId;
    var formerEmpty = watch ? watch.videoId : undefined;
    function restore() {
      queueTarget.videoId = formerTarget;
      if (watch) { watch.videoId = formerEmpty; }
    }
    queueTarget.videoId = targetVideoId;
    if (watch) { watch.videoId = targetVideoId; }
    try {
      entry.click();
    } catch (e) {
      restore();
      report(false, 'play-next-click-threw');
      return;
    }
    setTimeout(restore, 0);
    dismissMenu();
    verify(queueIdsBefore);
  }
  function openMenu() {
    if (reported || !isPublished()) { return; }
    var bar = __tamroPlayerBar();
    var button = __tamroPlayerBarElement('menu', bar);
    if (!button && bar) {
      var buttons = bar.querySelectorAll('button');
      for (var i = 0; i < buttons.length; i++) {
        if (String(buttons[i].getAttribute('aria-label') || '').toLowerCase() === 'action menu') { button = buttons[i]; break; }
      }
    }
    if (!button) {
      if (Date.now() - startedAt < 8000) { menuWaitTimer = setTimeout(openMenu, 100); }
      else { report(false, 'player-bar-menu-not-found'); }
      return;
    }
    var inspected = false;
    function inspect() {
      if (inspected || reported || dispatched || !isPublished()) { return; }
      var items = document.querySelectorAll('ytmusic-menu-popup-renderer ytmusic-menu-service-item-renderer');
      if (items.length === 0) { return; }
      inspected = true;
      if (menuObserver) { try { menuObserver.disconnect(); } catch (e) {} menuObserver = null; }
      clearTimeout(menuTimeoutTimer);
      menuTimeoutTimer = null;
      dispatchFromMenu(items);
    }
    if (menuObserver) { try { menuObserver.disconnect(); } catch (e) {} }
    menuObserver = new MutationObserver(inspect);
    menuObserver.observe(document.body, { childList: true, subtree: true });
    menuOpenedByAttempt = true;
    clearTimeout(menuTimeoutTimer);
    menuTimeoutTimer = setTimeout(function() { if (!reported) { report(false, 'menu-timeout'); } }, 5000);
    try { button.click(); } catch (e) {}
    setTimeout(inspect, 0);
  }
  openMenu();
  return 'started';
})(%TARGET%, %SOURCE%))JS");
    QString script = body;
    script.replace(QStringLiteral("%SELECTORS%"), playerBarSelectorsScript());
    script.replace(QStringLiteral("%ATTEMPT%"), QString::number(attemptGeneration));
    script.replace(QStringLiteral("%TARGET%"), WebPlaybackDocumentGeneration::javaScriptStringLiteralOrEmpty(videoId));
    script.replace(QStringLiteral("%SOURCE%"),
                   WebPlaybackDocumentGeneration::javaScriptStringLiteralOrEmpty(afterVideoId));
    return script;
}

} // namespace tamro::PlayerPageScripts
