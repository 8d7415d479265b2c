(function () {
  if (window.__tamroWatchObserverInstalled) { return; }
  window.__tamroWatchObserverInstalled = true;
  var THROTTLE_MS = 1000, MAX_ATTACH_RETRIES = 20, ATTACH_RETRY_MS = 500, ATTACH_DEBOUNCE_MS = 100;
  var VERIFY_MS = 400, SEEK_TOLERANCE = 1.5, TIME_RESET = 2, VOLUME_TOLERANCE = 0.01;
  var AD_EVENTS = ['onAdStart', 'onAdEnd', 'onAdStateChange'];
%ADS%
  var mediaGeneration = 0, boundVideoId = null, boundSource = null, lastMediaTime = 0, identityNeedsRefresh = false;
  var lastUpdateAt = 0, trailingTimer = null, attachRetries = 0, attachRetryTimer = null, attachDebounceTimer = null;
  var documentObserver = null;
  var ads = { last: null, classObserver: null, observedPlayer: null, subscribed: [], retries: 0, retryTimer: null };

  function post(body) {
    try { window.webkit.messageHandlers.youtubePlayer.postMessage(body); } catch (e) {}
  }
  function findVideo() { return document.querySelector('#movie_player video') || document.querySelector('video'); }
  function moviePlayer() { return document.getElementById('movie_player'); }
  function playerVideoData() {
    try {
      var player = moviePlayer();
      return player && typeof player.getVideoData === 'function' ? player.getVideoData() : null;
    } catch (e) { return null; }
  }
  function playerVideoId() {
    var apis = adPlayerAPIs();
    for (var i = apis.length - 1; i >= 0; i--) {
      try {
        var data = typeof apis[i].getVideoData === 'function' ? apis[i].getVideoData() : null;
        var id = data && (data.video_id || data.videoId);
        if (id) { return String(id); }
      } catch (e) {}
    }
    return null;
  }
  function sourceOf(element) { return element.currentSrc || element.getAttribute('src') || ''; }
  // The larger of the precise and the plain wall clock: a page whose time
  // origin lags never stamps an event before an earlier one.
  function issuedAt() {
    var now = Date.now();
    try {
      if (window.performance && isFinite(performance.timeOrigin) && typeof performance.now === 'function') {
        var precise = performance.timeOrigin + performance.now();
        if (isFinite(precise) && precise > now) { return precise; }
      }
    } catch (e) {}
    return now;
  }

  function bind(element, evidence) {
    if (!element || element !== findVideo()) { return; }
    var resolved = playerVideoId();
    if (!resolved && !element.__tamroBoundVideoId && typeof window.__tamroPendingSeekVideoId === 'string'
        && window.__tamroPendingSeekVideoId !== '') {
      resolved = window.__tamroPendingSeekVideoId;
    }
    var bound = typeof element.__tamroMediaGeneration === 'number';
    var source = sourceOf(element);
    var time = Number(element.currentTime) || 0;
    var sourceChanged = bound && source !== boundSource;
    var timeReset = bound && time < lastMediaTime - TIME_RESET;
    var idTransition = evidence && !!resolved && resolved !== boundVideoId;
    if (!bound || sourceChanged || timeReset || idTransition) {
      var replaced = !bound && mediaGeneration > 0;
      var idKept = !resolved || resolved === boundVideoId;
      mediaGeneration += 1;
      identityNeedsRefresh = (replaced || sourceChanged || timeReset) && idKept;
      boundVideoId = resolved || null;
      boundSource = source;
      lastMediaTime = time;
      element.__tamroMediaGeneration = mediaGeneration;
      element.__tamroEndedReported = false;
      element.__tamroBoundVideoId = boundVideoId;
      window.__tamroPendingSeekInFlightAttempt = null;
      return;
    }
    var idChanged = !!resolved && !!boundVideoId && resolved !== boundVideoId;
    if (resolved && (!boundVideoId || (idChanged && identityNeedsRefresh))) {
      boundVideoId = resolved;
      element.__tamroBoundVideoId = resolved;
      identityNeedsRefresh = false;
    }
    if (!idChanged) { lastMediaTime = time; }
  }

  function armEndedReport(element) {
    if (!element || element !== findVideo() || element.ended) { return; }
    bind(element, false);
    if (element.__tamroEndedPostedGeneration === element.__tamroMediaGeneration) {
      mediaGeneration += 1;
      element.__tamroMediaGeneration = mediaGeneration;
    }
    element.__tamroEndedReported = false;
  }

  function postEnded(element) {
    if (!element || element !== findVideo() || !element.ended || element.__tamroEndedReported === true) { return; }
    element.__tamroEndedReported = true;
    element.__tamroEndedPostedGeneration = element.__tamroMediaGeneration;
    post({
      type: 'VIDEO_ENDED',
      documentGeneration: window.__tamroDocumentGeneration,
      mediaGeneration: typeof element.__tamroMediaGeneration === 'number' ? element.__tamroMediaGeneration : mediaGeneration,
      pendingSeekAttempt: typeof window.__tamroPendingSeekAttempt === 'number' ? window.__tamroPendingSeekAttempt : undefined,
      eventIssuedAtMilliseconds: Date.now(),
      videoId: element.__tamroBoundVideoId || playerVideoId() || '',
      isAd: isAdShowing()
    });
  }

  function enforceVolume(element) {
    try {
      if (typeof window.__tamroApplyTargetVolume === 'function') { window.__tamroApplyTargetVolume(element); return; }
      var target = window.__tamroTargetVolume;
      if (typeof target !== 'number' || !isFinite(target)) { return; }
      var player = moviePlayer();
      if (target > 0) {
        if (element.muted) { element.muted = false; }
        try { if (player && typeof player.unMute === 'function') { player.unMute(); } } catch (e) {}
      } else {
        if (!element.muted) { element.muted = true; }
        try { if (player && typeof player.mute === 'function') { player.mute(); } } catch (e) {}
      }
      var level = Math.min(1, Math.max(0, target));
      if (Math.abs(element.volume - level) > VOLUME_TOLERANCE) { element.volume = level; }
    } catch (e) {}
  }

  function seekableRange(element) {
    try {
      var ranges = element.seekable;
      if (ranges && ranges.length > 0) { return { start: ranges.start(0), end: ranges.end(ranges.length - 1) }; }
    } catch (e) {}
    return null;
  }

  function tryPendingSeek(element) {
    var target = window.__tamroPendingSeek;
    if (typeof target !== 'number' || !element || isAdShowing()) { return; }
    // Not before the first frame: a seek while the engine is still starting
    // the media at its first position can fail the decoder ("video decode
    // error"), which stops the element for good.
    if (element.readyState < 2 || !element.currentSrc) { return; }
    var seekVideoId = typeof window.__tamroPendingSeekVideoId === 'string' && window.__tamroPendingSeekVideoId !== ''
      ? window.__tamroPendingSeekVideoId : null;
    if (seekVideoId !== null && element.__tamroBoundVideoId !== seekVideoId) { return; }
    var range = seekableRange(element);
    if (!range) { return; }
    var attempt = typeof window.__tamroPendingSeekAttempt === 'number' ? window.__tamroPendingSeekAttempt : 0;
    window.__tamroPendingSeekAttempt = attempt;
    if (window.__tamroPendingSeekInFlightAttempt === attempt) { return; }
    window.__tamroPendingSeekInFlightAttempt = attempt;
    var generation = element.__tamroMediaGeneration, source = element.currentSrc;
    function owned() {
      var currentVideoId = typeof window.__tamroPendingSeekVideoId === 'string' && window.__tamroPendingSeekVideoId !== ''
        ? window.__tamroPendingSeekVideoId : null;
      return findVideo() === element && window.__tamroPendingSeek === target && currentVideoId === seekVideoId
        && (seekVideoId === null || element.__tamroBoundVideoId === seekVideoId)
        && element.__tamroMediaGeneration === generation && element.currentSrc === source
        && window.__tamroPendingSeekAttempt === attempt && window.__tamroPendingSeekInFlightAttempt === attempt;
    }
    function release() {
      if (window.__tamroPendingSeekInFlightAttempt === attempt) { window.__tamroPendingSeekInFlightAttempt = null; }
    }
    try {
      var duration = element.duration;
      var resolved = isFinite(duration) && duration > 0 ? Math.min(Math.max(target, 0), duration)
        : Math.min(Math.max(target, range.start), range.end);
      window.__tamroPendingSeekWaits = 0;
      element.currentTime = resolved;
      var report = function () {
        if (!owned()) { return; }
        var landed = Math.abs(element.currentTime - resolved) <= SEEK_TOLERANCE;
        var videoId = seekVideoId || playerVideoId() || element.__tamroBoundVideoId || '';
        window.__tamroPendingSeek = null;
        window.__tamroPendingSeekVideoId = null;
        window.__tamroPendingSeekWaits = 0;
        if (landed) { window.__tamroPendingSeekApplied = true; } else { window.__tamroPendingSeekFailed = true; }
        window.__tamroPendingSeekResultTarget = target;
        window.__tamroPendingSeekResultVideoId = videoId;
        window.__tamroPendingSeekInFlightAttempt = null;
        sendUpdate(true);
      };
      setTimeout(function () {
        try {
          if (!owned()) { return; }
          if (Math.abs(element.currentTime - resolved) > SEEK_TOLERANCE) {
            element.currentTime = resolved;
            setTimeout(function () { try { report(); } catch (e) { release(); } }, VERIFY_MS);
          } else {
            report();
          }
        } catch (e) { release(); }
      }, VERIFY_MS);
    } catch (e) { release(); }
  }

  function sendUpdate(forced) {
    try {
      var element = findVideo();
      if (!element) { return; }
      bind(element, false);
      tryPendingSeek(element);
      var now = Date.now();
      if (forced) {
        if (trailingTimer) { clearTimeout(trailingTimer); trailingTimer = null; }
      } else if (now - lastUpdateAt < THROTTLE_MS) {
        if (!trailingTimer && !element.paused && !element.ended) {
          trailingTimer = setTimeout(function () { trailingTimer = null; sendUpdate(true); }, THROTTLE_MS - (now - lastUpdateAt));
        }
        return;
      }
      lastUpdateAt = now;
      var data = playerVideoData() || {};
      var duration = element.duration;
      var ready = !!element.currentSrc && element.readyState >= 1;
      var title = data && typeof data.title === 'string' && data.title !== '' ? data.title
        : String(document.title || '').replace(/ - YouTube$/, '');
      var time = Number(element.currentTime);
      post({
        type: 'STATE_UPDATE',
        documentGeneration: window.__tamroDocumentGeneration,
        mediaGeneration: typeof element.__tamroMediaGeneration === 'number' ? element.__tamroMediaGeneration : mediaGeneration,
        isPlaying: !element.paused && !element.ended,
        progress: isNaN(time) ? 0 : time,
        duration: isFinite(duration) && duration !== 0 ? duration : 0,
        hasReadyMedia: ready,
        hasMediaError: !!element.error,
        videoId: playerVideoId() || '',
        boundVideoId: element.__tamroBoundVideoId || '',
        title: title,
        isAd: isAdShowing(),
        isLive: (data && data.isLive === true) || (ready && !isFinite(duration)),
        pendingSeekApplied: window.__tamroPendingSeekApplied === true,
        pendingSeekFailed: window.__tamroPendingSeekFailed === true,
        pendingSeekTarget: typeof window.__tamroPendingSeekResultTarget === 'number' ? window.__tamroPendingSeekResultTarget : null,
        pendingSeekVideoId: typeof window.__tamroPendingSeekResultVideoId === 'string' ? window.__tamroPendingSeekResultVideoId : '',
        pendingSeekAttempt: typeof window.__tamroPendingSeekAttempt === 'number' ? window.__tamroPendingSeekAttempt : undefined,
        nativePausePending: window.__tamroNativePausePending === true,
        eventIssuedAtMilliseconds: issuedAt()
      });
      if (window.__tamroPendingSeekApplied === true || window.__tamroPendingSeekFailed === true) {
        window.__tamroPendingSeekResultTarget = null;
        window.__tamroPendingSeekResultVideoId = null;
      }
      window.__tamroPendingSeekApplied = false;
      window.__tamroPendingSeekFailed = false;
    } catch (e) {
      console.log('[TamroYT] update error: ' + e);
    }
  }

  function reportAds(always) {
    var now = isAdShowing();
    if (always || now !== ads.last) { ads.last = now; sendUpdate(true); }
  }
  function refreshAdObserver() {
    try {
      if (ads.last === null) { ads.last = isAdShowing(); }
      var player = moviePlayer();
      if (player !== ads.observedPlayer) {
        if (ads.classObserver) { ads.classObserver.disconnect(); }
        ads.classObserver = null;
        ads.observedPlayer = player;
        if (player) {
          ads.classObserver = new MutationObserver(function () { reportAds(false); });
          ads.classObserver.observe(player, { attributes: true, attributeFilter: ['class'] });
        }
      }
      var apis = adPlayerAPIs();
      ads.subscribed = ads.subscribed.filter(function (entry) {
        if (apis.indexOf(entry.api) >= 0) { return true; }
        AD_EVENTS.forEach(function (name) { try { entry.api.removeEventListener(name, entry.handler); } catch (e) {} });
        return false;
      });
      var host = document.querySelector('ytmusic-player');
      var waiting = !!host && !host.playerApi;
      apis.forEach(function (api) {
        if (typeof api.getPresentingPlayerType !== 'function' || typeof api.addEventListener !== 'function') {
          waiting = true;
          return;
        }
        for (var i = 0; i < ads.subscribed.length; i++) { if (ads.subscribed[i].api === api) { return; } }
        var handler = function () { reportAds(true); };
        AD_EVENTS.forEach(function (name) { try { api.addEventListener(name, handler); } catch (e) {} });
        ads.subscribed.push({ api: api, handler: handler });
      });
      if (!waiting) {
        ads.retries = 0;
      } else if (!ads.retryTimer && ads.retries < MAX_ATTACH_RETRIES) {
        ads.retries += 1;
        ads.retryTimer = setTimeout(function () { ads.retryTimer = null; refreshAdObserver(); }, ATTACH_RETRY_MS);
      }
    } catch (e) {}
  }

  function disableAutonav() {
    try {
      var toggle = document.querySelector('.ytp-autonav-toggle-button');
      if (toggle && toggle.getAttribute('aria-checked') === 'true') {
        toggle.click();
        console.log('[TamroYT] Disabled YouTube autonav');
      }
    } catch (e) {}
  }

  function attach() {
    refreshAdObserver();
    disableAutonav();
    var element = findVideo();
    if (!element) { return false; }
    if (element.__tamroAttached) {
      tryPendingSeek(element);
      var id = playerVideoId();
      if (id && id !== element.__tamroAttachedVideoId) {
        element.__tamroAttachedVideoId = id;
        bind(element, true);
        armEndedReport(element);
        sendUpdate(true);
      }
      return true;
    }
    element.__tamroAttached = true;
    element.__tamroAttachedVideoId = playerVideoId();
    element.__tamroEndedReported = false;
    bind(element, element.readyState >= 1);
    armEndedReport(element);
    attachRetries = 0;
    ['play', 'playing'].forEach(function (name) {
      element.addEventListener(name, function () {
        bind(element, false);
        armEndedReport(element);
        enforceVolume(element);
        sendUpdate(true);
      });
    });
    ['pause', 'seeked', 'loadedmetadata', 'durationchange', 'canplay', 'waiting', 'error'].forEach(function (name) {
      element.addEventListener(name, function () {
        if (name === 'pause') { window.__tamroNativePausePending = false; }
        bind(element, name === 'loadedmetadata' || name === 'canplay');
        if (name === 'seeked' || name === 'loadedmetadata' || name === 'canplay') { armEndedReport(element); }
        sendUpdate(true);
      });
    });
    // The first frame is there: the moment a waiting seek may land.
    element.addEventListener('loadeddata', function () {
      bind(element, false);
      tryPendingSeek(element);
    });
    element.addEventListener('timeupdate', function () {
      bind(element, false);
      tryPendingSeek(element);
      if (!element.paused && !element.ended) { sendUpdate(false); }
    });
    element.addEventListener('ended', function () {
      sendUpdate(true);
      postEnded(element);
    });
    element.addEventListener('volumechange', function () { enforceVolume(element); });
    enforceVolume(element);
    tryPendingSeek(element);
    sendUpdate(true);
    return true;
  }

  function installDocumentObserver() {
    if (documentObserver || typeof MutationObserver !== 'function') { return false; }
    var root = document.documentElement || document.body;
    if (!root) { return false; }
    documentObserver = new MutationObserver(function () {
      if (attachDebounceTimer) { return; }
      attachDebounceTimer = setTimeout(function () { attachDebounceTimer = null; attemptAttach(); }, ATTACH_DEBOUNCE_MS);
    });
    documentObserver.observe(root, { childList: true, subtree: true });
    return true;
  }
  function attemptAttach() {
    if (attach()) { return; }
    if (!installDocumentObserver() && attachRetries < MAX_ATTACH_RETRIES && !attachRetryTimer) {
      attachRetries += 1;
      attachRetryTimer = setTimeout(function () { attachRetryTimer = null; attemptAttach(); }, ATTACH_RETRY_MS);
    }
  }
  installDocumentObserver();
  if (document.readyState === 'loading') {
    document.addEventListener('DOMContentLoaded', attemptAttach);
  } else {
    attemptAttach();
  }
})();
