/*
 * Produces the JavaScript that the player page runs, and with it the page's half of the bridge.
 * The bootstrap text sets the window.__tamro globals; the keep-alive and observer texts read them,
 * some just once while installing, so bootstrap has to run first. The observer watches the video
 * element and posts messages whose fields the bridge readers decode. The advertisement and
 * player-bar texts are fragments of helper declarations that are pasted into other scripts. Fixed
 * texts are built once in function-local statics, while those with arguments are filled per call.
 */
#include "services/webplayback/PlayerPageScripts.h"

#include "platform/web/ScriptTemplate.h"

namespace tamro::PlayerPageScripts {

// Sets the state that the other page scripts start from. The document generation comes from the
// page address, first the query and then the fragment: "7" gives 7, while a missing, negative,
// fractional or unreadable value gives -1. The empty string is tested separately because
// Number('') is 0 and would pass for a real generation. Values above 2^53 - 1 are refused too,
// since JavaScript numbers cannot hold each integer there exactly. Running the script again in the
// same window resets the globals but does not add a second play listener.
QString bootstrapScript(bool shouldAutoplay, double targetVolume, quint64 nativePlaybackGeneration,
                        qint64 documentID)
{
    // Media events do not bubble, so the play listener registers for the capture phase to see them
    // at the document. It reads __tamroPlaybackSuppressed at event time, which lets a later script
    // lift or restore the block without touching the listener; the installed flag keeps repeated
    // runs from stacking listeners. The address lookup and the listener setup sit in separate try
    // blocks, so a failure in one still leaves the remaining globals set. The attempt count and
    // the retry flag are reset here, which gives a new load its full five recovery attempts in the
    // observer.
    static const QString script = QStringLiteral(R"JS((function() {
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
  window.__tamroNativePlaybackGeneration = %NATIVE_GENERATION%;
  window.__tamroAutoplayPending = %AUTOPLAY%;
  window.__tamroBlockAutoplay = %BLOCKED%;
  window.__tamroPlaybackSuppressed = %BLOCKED%;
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
  window.__tamroTargetVolume = %VOLUME%;
  window.__tamroDocumentID = %DOCUMENT_ID%;
})();)JS");
    // The three playback flags derive from one argument, so they start out consistent:
    // shouldAutoplay true gives pending true, blocked false and suppressed false; false gives the
    // reverse. The volume is on the media element's scale from 0 to 1, since the observer assigns
    // it to video.volume and multiplies it by 100 for the player APIs. The document ID must be in
    // place before the observer installs, because that script copies it once and stamps the copy
    // on its messages. The template is shared, but the filling is repeated per call as the values
    // differ.
    return fillScript(script, {{u"NATIVE_GENERATION", ScriptValue::integer(nativePlaybackGeneration)},
                               {u"AUTOPLAY", ScriptValue::boolean(shouldAutoplay)},
                               {u"BLOCKED", ScriptValue::boolean(!shouldAutoplay)},
                               {u"VOLUME", ScriptValue::number(targetVolume)},
                               {u"DOCUMENT_ID", ScriptValue::integer(documentID)}});
}

// Holds a silent audio output open while one track gives way to the next, and gives it up when no
// playback follows. play calls prepare, which opens the output and arms a 5 s release; playing
// calls start, which clears that release. ended and emptied arm it again. So if a track ends at 0
// s and the next reaches playing at 2 s, the output stays open; if nothing plays, stop closes it
// at 5 s. A further ended or emptied does not extend the deadline, as releaseAfterTransition
// returns while a timer is pending.
const QString &audioKeepAliveScript()
{
    // An oscillator cannot be restarted after stop, so closing drops the whole graph and start
    // builds a new one. stop clears output before tearing down, and the rejection handler of
    // resume compares output with mine, so a late failure cannot close a newer output. A pause
    // closes the output at once, unless the video ended or autoplay is pending while neither
    // suppression nor block is set; such a pause belongs to a track change. Events from elements
    // other than the current video are ignored, and the MutationObserver covers a replaced
    // element: already playing with readyState 3 or more it starts output, otherwise the release
    // is armed.
    static const QString script = QStringLiteral(R"JS((function() {
  if (window.__tamroAudioOutput) { return; }
  // Silence through a gain of 0 keeps the page's audio output open across a
  // track change; no media passes through it.
  var output = null, releaseTimer = null, watchedVideo = null, treeObserver = null;
  function currentVideo() { return document.querySelector('video'); }
  function isWireless(video) {
    try { return !!(video && video.webkitCurrentPlaybackTargetIsWireless); } catch (e) { return false; }
  }
  function cancelRelease() {
    if (releaseTimer) { clearTimeout(releaseTimer); releaseTimer = null; }
  }
  function stop() {
    cancelRelease();
    var current = output;
    output = null;
    if (!current) { return; }
    try { current.oscillator.stop(); } catch (e) {}
    try { current.oscillator.disconnect(); } catch (e) {}
    try { current.gain.disconnect(); } catch (e) {}
    try {
      var closing = current.context.close();
      if (closing && typeof closing.catch === 'function') { closing.catch(function() {}); }
    } catch (e) {}
  }
  function start() {
    try {
      if (window.__tamroPlaybackSuppressed === true || window.__tamroBlockAutoplay === true || isWireless(currentVideo())) {
        stop();
        return;
      }
      cancelRelease();
      if (!output) {
        var Context = window.AudioContext || window.webkitAudioContext;
        var context = new Context();
        var oscillator = context.createOscillator();
        var gain = context.createGain();
        gain.gain.value = 0;
        oscillator.connect(gain);
        gain.connect(context.destination);
        oscillator.start();
        output = { context: context, oscillator: oscillator, gain: gain };
      }
      var mine = output;
      var resumed = mine.context.resume();
      if (resumed && typeof resumed.catch === 'function') {
        resumed.catch(function() { if (output === mine) { stop(); } });
      }
    } catch (e) {
      stop();
    }
  }
  // A failed load or the end of the queue must not leave silence running.
  function releaseAfterTransition() {
    if (!output || releaseTimer) { return; }
    releaseTimer = setTimeout(function() { releaseTimer = null; stop(); }, 5000);
  }
  function prepare() {
    start();
    releaseAfterTransition();
  }
  function on(type, handler) {
    document.addEventListener(type, function(event) {
      try {
        var video = currentVideo();
        if (!video || event.target !== video) { return; }
        handler(video);
      } catch (e) {}
    }, true);
  }
  on('play', function() { prepare(); });
  on('playing', function() { start(); });
  on('loadstart', function() { if (window.__tamroAutoplayPending === true) { prepare(); } });
  on('pause', function(video) {
    if (window.__tamroPlaybackSuppressed !== true && window.__tamroBlockAutoplay !== true
        && (video.ended || window.__tamroAutoplayPending === true)) {
      releaseAfterTransition();
    } else {
      stop();
    }
  });
  on('ended', function() { releaseAfterTransition(); });
  on('emptied', function() { releaseAfterTransition(); });
  on('error', function() { stop(); });
  on('webkitcurrentplaybacktargetiswirelesschanged', function(video) {
    if (isWireless(video)) { stop(); } else if (!video.paused) { start(); }
  });
  try {
    watchedVideo = currentVideo();
    treeObserver = new MutationObserver(function() {
      var video = currentVideo();
      if (video === watchedVideo) { return; }
      watchedVideo = video;
      if (video && !video.paused && !video.ended && video.readyState >= 3) { start(); } else { releaseAfterTransition(); }
    });
    treeObserver.observe(document, { childList: true, subtree: true });
  } catch (e) {}
  window.addEventListener('pagehide', function() {
    try { if (treeObserver) { treeObserver.disconnect(); } } catch (e) {}
    stop();
  });
  window.__tamroAudioOutput = { prepare: prepare, stop: stop };
  if (window.__tamroAutoplayPending === true) { prepare(); }
})();)JS");
    // The text has no placeholders and is handed out as it stands, as a reference to the static
    // that later calls share. Its last statement opens the output when __tamroAutoplayPending is
    // already true, so where bootstrap has not run yet, nothing opens at install and the script
    // waits for a media event. window.__tamroAudioOutput doubles as the run-once mark and as the
    // handle through which the observer stops the silence when an advertisement-only resume ends.
    // On pagehide the tree observer is disconnected first and the output closed after it, so a
    // late tree change does not bring it back.
    return script;
}

// Declares the helpers that tell an advertisement from the requested content, for pasting into the
// observer's function body. hasAdPlayerSignal accepts either a class on movie_player or a
// presenting type of 2 from one of up to two player APIs; each API is asked in its own try, so one
// that throws does not hide the other. isAdShowing adds memory: while a signal is up and the
// playing id differs from the address's v parameter, it stores that id in window.__tamroAdVideoId.
// It therefore changes state when called, and the observer calls it from updates, lyrics checks,
// end events and advertisement events alike.
const QString &adDetectionScript()
{
    // With v=A in the address, a signal while the player reports B stores B. When the signal drops
    // but the player still says B, or says nothing, the answer stays true. Once the player says A,
    // the id bound to the video element decides: B bound keeps it true, while A or nothing bound
    // makes it false and deletes the stored id. An address that moves to B itself also ends the
    // wait, as the creative then equals the content. The API list is walked backwards, so
    // playerApi is asked before movie_player.
    static const QString script = QStringLiteral(R"JS(
  function adPlayerAPIs() {
    var apis = [];
    try {
      var movie = document.getElementById('movie_player');
      if (movie) { apis.push(movie); }
      var host = document.querySelector('ytmusic-player');
      var api = host && host.playerApi;
      if (api && apis.indexOf(api) < 0) { apis.push(api); }
    } catch (e) {}
    return apis;
  }
  function hasAdPlayerSignal() {
    try {
      var movie = document.getElementById('movie_player');
      if (movie && movie.classList && (movie.classList.contains('ad-showing') || movie.classList.contains('ad-interrupting'))) {
        return true;
      }
    } catch (e) {}
    var apis = adPlayerAPIs();
    for (var i = 0; i < apis.length; i++) {
      try {
        if (typeof apis[i].getPresentingPlayerType === 'function' && apis[i].getPresentingPlayerType(true) === 2) { return true; }
      } catch (e) {}
    }
    return false;
  }
  // An advertisement pod may clear its signals between creatives: until the
  // requested content is back, a remembered creative still counts.
  function isAdShowing() {
    var signal = hasAdPlayerSignal();
    var contentId = '';
    try { contentId = new URLSearchParams(window.location.search).get('v') || ''; } catch (e) { contentId = ''; }
    var playingId = '';
    var apis = adPlayerAPIs();
    for (var i = apis.length - 1; i >= 0 && playingId === ''; i--) {
      try {
        var data = typeof apis[i].getVideoData === 'function' ? apis[i].getVideoData() : null;
        var id = data && (data.video_id || data.videoId);
        if (id) { playingId = String(id); }
      } catch (e) {}
    }
    if (signal && contentId !== '' && playingId !== '' && contentId !== playingId) { window.__tamroAdVideoId = playingId; }
    var creative = typeof window.__tamroAdVideoId === 'string' ? window.__tamroAdVideoId : '';
    var boundId = '';
    try {
      var element = document.querySelector('#movie_player video') || document.querySelector('video');
      boundId = element && element.__tamroBoundVideoId ? String(element.__tamroBoundVideoId) : '';
    } catch (e) {}
    var awaitingContent = creative !== '' && creative !== contentId
      && (playingId !== contentId || (boundId !== '' && boundId !== contentId));
    if (!signal && !awaitingContent) { try { delete window.__tamroAdVideoId; } catch (e) {} }
    return signal || awaitingContent;
  }
)JS");
    // These are function declarations without a wrapper, so they are hoisted in the function that
    // receives them and can be called while that script is still installing, as the observer does
    // for lastAdState. Their names must stay free in the receiving script. With no stored creative
    // and no signal the result is false, also where neither player element exists, so a page that
    // has not built its player yet counts as content. When the address has no v, a signal still
    // yields true but no new creative is stored, and the answer follows the signal alone unless
    // one was stored before.
    return script;
}

// Watches the page's video element and reports what it does. attach hooks an element once, and a
// tree observer attaches to its replacement; media events, a 1 s poll during playback and
// player-bar changes lead to sendUpdate, which settles the media identity and posts STATE_UPDATE.
// A volume more than 0.01 off the target is corrected, 0.35 going to the player APIs as 35, and
// volumechange is ignored for 50 ms so that the correction does not answer itself. Autoplay
// recovery clicks the play button on canplay, retries with video.play() after 250 ms, and gives up
// after five attempts until playing resets the count.
const QString &observerScript()
{
    // mediaGeneration numbers playings, not videos. Say A is bound as 1 with lastMediaTime 200 and
    // is next checked at time 0: the fall of more than 2 s opens a 5 s correction window instead
    // of rebinding, which leaves time for a late id. If an update sees B within the window, B is
    // bound as 2 and the window is cleared. If the id stays A, commitExpiredCorrection advances to
    // 2, a replay. A new source for A without a time reset leaves the number at 1. While an ended
    // mark is pending nothing is rebound, so the end keeps its own occurrence.
    static const QString script = [] {
        // Unforced updates are held to one per 500 ms. After a send at 0 ms, a call at 200 ms sets
        // a trailing timer of 300 ms and one at 400 ms adds nothing; at 500 ms the timer sends the
        // state of that moment. A forced call sends at once and clears the timer. During an
        // advertisement trackChanged stays false and the last title and id are kept, so a creative
        // is not taken for a track. Lyrics buckets for lines at 1000-2000 and 3000-4000 ms: 500
        // gives -1, 1500 gives 0, 2500 gives -2, 4500 gives -3.
        QString text = QStringLiteral(R"JS((function() {
  if (window.__tamroObserverInstalled) { return; }
  window.__tamroObserverInstalled = true;
%SELECTORS%
%ADS%
  var observerEpoch = (window.performance && isFinite(performance.timeOrigin)) ? performance.timeOrigin : Date.now();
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
  function sourceOf(video) { return String((video && (video.currentSrc || video.src)) || ''); }
  function timeOf(video) { var t = video ? Number(video.currentTime) : 0; return isFinite(t) ? t : 0; }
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
    try {
      var data = playerData();
      var id = data && (data.video_id || data.videoId);
      if (id) { return String(id); }
    } catch (e) {}
    try { return new URLSearchParams(location.search).get('v') || ''; } catch (e) { return ''; }
  }
  function barText(name) {
    var element = __tamroPlayerBarElement(name);
    return element ? String(element.textContent || '').trim() : '';
  }

  // Autoplay recovery: the page may refuse a play; retry a few times.
  function scheduleAutoplayRetry() {
    if (window.__tamroAutoplayRetryScheduled === true) { return; }
    window.__tamroAutoplayRetryScheduled = true;
    setTimeout(function() {
      window.__tamroAutoplayRetryScheduled = false;
      if (window.__tamroAutoplayPending !== true) { return; }
      var video = currentVideo();
      if (!video || !video.paused) { return; }
      try { window.__tamroAttemptAutoplayRecovery(video, null); } catch (e) {}
    }, 250);
  }
  window.__tamroAttemptAutoplayRecovery = function(video, playButton) {
    if (window.__tamroAutoplayPending !== true) { return 'noop'; }
    if (window.__tamroPlaybackSuppressed === true) { return 'suppressed'; }
    if (video && !video.paused) {
      window.__tamroAutoplayPending = false;
      window.__tamroAutoplayAttempts = 0;
      return 'noop';
    }
    var attempts = Number(window.__tamroAutoplayAttempts) || 0;
    if (attempts >= 5) { return 'exhausted'; }
    window.__tamroAutoplayAttempts = attempts + 1;
    if (playButton) {
      try { playButton.click(); } catch (e) {}
      scheduleAutoplayRetry();
      return 'clicked';
    }
    try {
      var started = video.play();
      if (started && typeof started.catch === 'function') { started.catch(function() { scheduleAutoplayRetry(); }); }
      scheduleAutoplayRetry();
      return 'played';
    } catch (e) {
      scheduleAutoplayRetry();
      return 'error';
    }
  };

  // Media identity: which occurrence of which video the element plays.
  // mediaGeneration 0 means nothing is bound yet.
  var mediaGeneration = 0, boundVideoId = '', boundSource = '', lastMediaTime = 0;
  var initialEmptyBinding = false, identityUncertain = false, transitionedFromVideoId = '';
  var identityNeedsRefresh = false, correctionUntil = 0, correctionAdvances = false;

  function clearEndedMarks(video) {
    try { delete video.__tamroEndedOccurrenceGeneration; delete video.__tamroEndedReported; } catch (e) {}
  }
  function correctionOpen() { return correctionUntil > 0 && stamp() < correctionUntil; }
  function advanceOccurrence() {
    mediaGeneration += 1;
    var video = currentVideo();
    if (video) {
      video.__tamroMediaGeneration = mediaGeneration;
      clearEndedMarks(video);
    }
    return video;
  }
  function commitExpiredCorrection() {
    if (correctionUntil === 0 || stamp() < correctionUntil) { return; }
    var advance = correctionAdvances;
    correctionUntil = 0;
    correctionAdvances = false;
    if (advance) { advanceOccurrence(); }
    var video = currentVideo();
    if (video && video.__tamroMediaGeneration === mediaGeneration && video.__tamroBoundVideoId === boundVideoId) {
      video.__tamroBoundMediaSource = boundSource;
    }
  }
  function bindMediaIdentity(video, force, transitionEvidence) {
    if (!video || video !== currentVideo()) { return false; }
    var id = currentVideoId();
    var source = sourceOf(video);
    var time = timeOf(video);
    var bound = mediaGeneration > 0;
    var replacement = bound && typeof video.__tamroMediaGeneration !== 'number';
    var sourceChanged = bound && (replacement || source !== boundSource);
    var mediaTimeReset = bound && time < lastMediaTime - 2;
    var identityChanged = id !== '' && id !== boundVideoId;
    // The same video on a new source or from its start: a correction of the
    // current occurrence, settled once the window closes.
    if (bound && id !== '' && id === boundVideoId && (sourceChanged || mediaTimeReset) && !initialEmptyBinding) {
      correctionUntil = stamp() + 5000;
      correctionAdvances = correctionAdvances || mediaTimeReset;
      identityNeedsRefresh = true;
      boundSource = source;
      lastMediaTime = time;
      identityUncertain = false;
      return false;
    }
    var endedPending = video.ended && typeof video.__tamroEndedOccurrenceGeneration === 'number';
    var refreshResolved = identityNeedsRefresh && identityChanged;
    var shouldBind = false;
    if (!endedPending) {
      shouldBind = !bound || sourceChanged || (mediaTimeReset && !identityChanged)
        || (identityChanged && (transitionEvidence === true || refreshResolved)) || (force === true && !bound);
    }
    if (!shouldBind) {
      if (id !== '' && (boundVideoId === '' || refreshResolved)) {
        boundVideoId = id;
        video.__tamroBoundVideoId = id;
        identityNeedsRefresh = false;
        identityUncertain = false;
      }
      if (!identityChanged) { lastMediaTime = time; }
      return false;
    }
    var previousId = boundVideoId;
    var sameElementAndSource = bound && !replacement && source === boundSource;
    mediaGeneration += 1;
    boundVideoId = id;
    boundSource = source;
    lastMediaTime = time;
    initialEmptyBinding = previousId === '' && id === '';
    transitionedFromVideoId = previousId;
    identityUncertain = id === '' || initialEmptyBinding;
    identityNeedsRefresh = (identityNeedsRefresh && mediaTimeReset && sameElementAndSource)
      || (sourceChanged && !identityChanged);
    if (id !== '' && id !== previousId) {
      correctionUntil = 0;
      correctionAdvances = false;
    }
    video.__tamroBoundVideoId = id;
    video.__tamroBoundMediaSource = source;
    video.__tamroMediaGeneration = mediaGeneration;
    clearEndedMarks(video);
    return true;
  }
  function confirmMediaIdentityOnPlaying(video) {
    if (!identityUncertain) { return; }
    var id = currentVideoId();
    if (id !== '' && (initialEmptyBinding || id !== transitionedFromVideoId)) { bindMediaIdentity(video, true, false); }
  }
  // A state update seeing another id rebinds only with evidence of a change.
  function checkIdentityOnUpdate(video) {
    if (!video) { return; }
    var id = currentVideoId();
    if (id === boundVideoId) { return; }
    var bound = mediaGeneration > 0;
    var sourceChanged = bound && (typeof video.__tamroMediaGeneration !== 'number' || sourceOf(video) !== boundSource);
    var mediaTimeReset = bound && timeOf(video) < lastMediaTime - 2;
    var correctionEvidence = id !== '' && ((initialEmptyBinding && identityUncertain)
      || (identityUncertain && id !== transitionedFromVideoId) || identityNeedsRefresh || correctionOpen());
    if (sourceChanged || mediaTimeReset || correctionEvidence) {
      bindMediaIdentity(video, true, sourceChanged || correctionEvidence);
    }
  }
  window.__tamroAdvanceMediaOccurrenceGeneration = function() {
    advanceOccurrence();
    return true;
  };

  var lastUpdateAt = 0, trailing = null, lastTitle = '', lastArtist = '', lastVideoId = '';
  function likeStatus(barTitle, playerTitle) {
    if (barTitle === '' || barTitle !== playerTitle) { return ''; }
    var renderer = __tamroPlayerBarElement('likeRenderer');
    if (renderer && renderer.hasAttribute('like-status')) {
      var status = renderer.getAttribute('like-status');
      return status === 'LIKE' || status === 'DISLIKE' ? status : 'INDIFFERENT';
    }
    var like = __tamroPlayerBarElement('likeButton');
    var dislike = __tamroPlayerBarElement('dislikeButton');
    if (!like && !dislike) { return ''; }
    if (like && like.getAttribute('aria-pressed') === 'true') { return 'LIKE'; }
    if (dislike && dislike.getAttribute('aria-pressed') === 'true') { return 'DISLIKE'; }
    return 'INDIFFERENT';
  }
  function hasVideoSwitch() {
    var candidates = document.querySelectorAll('tp-yt-paper-button, button, [role="button"]');
    for (var i = 0; i < candidates.length; i++) {
      var text = String(candidates[i].textContent || '').trim().toLowerCase();
      if (text === 'video' || text === 'song') { return true; }
    }
    return false;
  }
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
      commitExpiredCorrection();
      var video = currentVideo();
      var playing = !!(video && !video.paused);
      var ready = !!(video && sourceOf(video) && video.readyState >= 1);
      var progress = 0, duration = 0;
      if (ready) {
        progress = timeOf(video);
        duration = (isFinite(video.duration) && video.duration > 0) ? video.duration : 0;
      } else {
        var bar = document.getElementById('progress-bar');
        if (bar) {
          progress = Number(bar.getAttribute('value')) || 0;
          duration = Number(bar.getAttribute('aria-valuemax')) || 0;
        }
      }
      var data = playerData();
      var barTitle = barText('title');
      var playerTitle = (data && data.title) ? String(data.title).trim() : '';
      var title = (playerTitle !== '' && (barTitle === '' || barTitle !== playerTitle)) ? playerTitle : barTitle;
      var artist = ((data && data.author) ? String(data.author) : barText('byline')).trim();
      checkIdentityOnUpdate(video);
      var id = currentVideoId();
      var ad = isAdShowing();
      if (window.__tamroResumeAdOnly === true && !ad) {
        window.__tamroResumeAdOnly = false;
        window.__tamroPlaybackSuppressed = true;
        try { if (window.__tamroAudioOutput) { window.__tamroAudioOutput.stop(); } } catch (e) {}
        try { if (video) { video.pause(); } } catch (e) {}
        playing = false;
      }
      var thumbnail = '';
      var image = __tamroPlayerBarElement('thumbnail');
      if (image && image.getAttribute('src')) { thumbnail = String(image.src || ''); }
      var changed = !ad && ((title !== '' && (title !== lastTitle || artist !== lastArtist)) ||
                            (id !== '' && id !== lastVideoId));
      if (changed) { lastTitle = title; lastArtist = artist; lastVideoId = id; }
      post(generations({
        type: 'STATE_UPDATE',
        eventIssuedAtMilliseconds: now,
        isPlaying: playing,
        progress: progress,
        duration: duration,
        isAd: ad,
        hasReadyMedia: ready,
        title: title,
        artist: artist,
        videoId: id,
        mediaVideoId: boundVideoId,
        mediaGeneration: mediaGeneration,
        thumbnailUrl: thumbnail,
        trackChanged: changed,
        likeStatus: likeStatus(barTitle, playerTitle),
        hasVideo: hasVideoSwitch()
      }));
    } catch (e) {}
  }
  window.__tamroSendUpdate = sendUpdate;
  window.__tamroAdvanceMediaGeneration = function() {
    var video = currentVideo();
    if (!video) { return false; }
    advanceOccurrence();
    boundVideoId = currentVideoId();
    boundSource = sourceOf(video);
    lastMediaTime = timeOf(video);
    video.__tamroBoundVideoId = boundVideoId;
    video.__tamroBoundMediaSource = boundSource;
    initialEmptyBinding = false;
    identityUncertain = false;
    identityNeedsRefresh = false;
    transitionedFromVideoId = '';
    correctionUntil = 0;
    correctionAdvances = false;
    sendUpdate(true);
    return true;
  };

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

  // Track end. While the page cannot tell which video ended, the end goes
  // out without an id, then again once the id is known, or as a deadline
  // fallback 5 s later (never for an advertisement).
  function resolvedEndedVideoId(video) {
    return String(video.__tamroBoundVideoId || lastVideoId || currentVideoId() || boundVideoId || '');
  }
  function endedPayload(video) {
    commitExpiredCorrection();
    var generation = typeof video.__tamroEndedOccurrenceGeneration === 'number'
      ? video.__tamroEndedOccurrenceGeneration : mediaGeneration;
    return generations({
      type: 'TRACK_ENDED',
      eventIssuedAtMilliseconds: stamp(),
      videoId: identityUncertain ? '' : resolvedEndedVideoId(video),
      mediaGeneration: generation,
      mediaIdentityUncertain: identityUncertain,
      isAd: isAdShowing()
    });
  }
  function copyOf(payload) {
    var copy = {};
    Object.keys(payload).forEach(function(key) { copy[key] = payload[key]; });
    return copy;
  }
  function repostEnded(video, payload) {
    var occurrence = payload.mediaGeneration;
    function stillEnded() {
      return video === currentVideo() && video.ended && video.__tamroEndedOccurrenceGeneration === occurrence;
    }
    if (!payload.mediaIdentityUncertain) {
      [16, 100].forEach(function(delay) {
        setTimeout(function() { if (stillEnded()) { post(payload); } }, delay);
      });
      return;
    }
    var deadline = stamp() + 5000;
    function check() {
      try {
        if (!stillEnded()) { return; }
        bindMediaIdentity(video, false, false);
        commitExpiredCorrection();
        if (!identityUncertain) {
          var resolved = copyOf(payload);
          resolved.videoId = resolvedEndedVideoId(video);
          resolved.mediaIdentityUncertain = false;
          post(resolved);
          return;
        }
        var remaining = deadline - stamp();
        if (remaining > 0) {
          setTimeout(check, Math.min(100, remaining));
          return;
        }
        if (payload.isAd) { return; }
        var fallback = copyOf(payload);
        fallback.type = 'TRACK_ENDED_IDENTITY_DEADLINE';
        fallback.identityDisposition = 'deadlineFallback';
        fallback.videoId = '';
        fallback.mediaVideoId = '';
        fallback.mediaIdentityUncertain = true;
        post(fallback);
      } catch (e) {}
    }
    setTimeout(check, 16);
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

  // Volume: the service page restores its own volume; ours wins.
  var volumeQuietUntil = 0;
  function enforceVolumeNow() {
    try {
      var video = currentVideo();
      var target = window.__tamroTargetVolume;
      if (!video || typeof target !== 'number' || !isFinite(target) || Math.abs(video.volume - target) <= 0.01) { return; }
      volumeQuietUntil = Date.now() + 50;
      video.volume = target;
      var level = Math.round(target * 100);
      try {
        var host = document.querySelector('ytmusic-player');
        if (host && host.playerApi && typeof host.playerApi.setVolume === 'function') { host.playerApi.setVolume(level); }
      } catch (e) {}
      try {
        var movie = document.getElementById('movie_player');
        if (movie && typeof movie.setVolume === 'function') { movie.setVolume(level); }
      } catch (e) {}
    } catch (e) {}
  }

  // Advertisements: class flips of the player and the player APIs' events.
  var adClassObserver = null, adObservedPlayer = null, adSubscriptions = [], adRetries = 0, adRetryTimer = null;
  var lastAdState = false;
  try { lastAdState = isAdShowing(); } catch (e) {}
  function onAdEvent() {
    try { lastAdState = isAdShowing(); } catch (e) {}
    sendUpdate(true);
  }
  function refreshAdSubscription() {
    try {
      var movie = document.getElementById('movie_player');
      if (movie !== adObservedPlayer) {
        if (adClassObserver) { adClassObserver.disconnect(); adClassObserver = null; }
        adObservedPlayer = movie;
        if (movie) {
          adClassObserver = new MutationObserver(function() {
            var now = isAdShowing();
            if (now === lastAdState) { return; }
            lastAdState = now;
            sendUpdate(true);
          });
          adClassObserver.observe(movie, { attributes: true, attributeFilter: ['class'] });
        }
      }
      var candidates = adPlayerAPIs().filter(function(api) {
        return typeof api.getPresentingPlayerType === 'function' && typeof api.addEventListener === 'function';
      });
      adSubscriptions = adSubscriptions.filter(function(entry) {
        if (candidates.indexOf(entry.api) >= 0) { return true; }
        ['onAdStart', 'onAdEnd', 'onAdStateChange'].forEach(function(name) {
          try { entry.api.removeEventListener(name, onAdEvent); } catch (e) {}
        });
        return false;
      });
      var complete = true;
      candidates.forEach(function(api) {
        if (adSubscriptions.some(function(entry) { return entry.api === api; })) { return; }
        try {
          ['onAdStart', 'onAdEnd', 'onAdStateChange'].forEach(function(name) { api.addEventListener(name, onAdEvent); });
          adSubscriptions.push({ api: api });
        } catch (e) { complete = false; }
      });
      var host = document.querySelector('ytmusic-player');
      if (!host || !host.playerApi) { complete = false; }
      if (!complete && !adRetryTimer && adRetries < 20) {
        adRetries += 1;
        adRetryTimer = setTimeout(function() { adRetryTimer = null; refreshAdSubscription(); }, 500);
      }
    } catch (e) {}
  }

  var airPlayElement = undefined, airPlayState = undefined;
  function sendAirPlayStatus() {
    try {
      var video = currentVideo();
      var wireless = !!(video && video.webkitCurrentPlaybackTargetIsWireless);
      if (video === airPlayElement && wireless === airPlayState) { return; }
      airPlayElement = video;
      airPlayState = wireless;
      post({ type: 'AIRPLAY_STATUS', documentGeneration: window.__tamroDocumentGeneration,
             observerEpoch: observerEpoch, documentID: documentID, isConnected: wireless });
    } catch (e) {}
  }

  function attach(video) {
    if (!video || video.__tamroListenersAttached) { return; }
    video.__tamroListenersAttached = true;
    if (video.readyState >= 1) { bindMediaIdentity(video, true, false); }
    function onStart() {
      if (typeof video.__tamroEndedOccurrenceGeneration === 'number'
          && video.__tamroEndedOccurrenceGeneration === mediaGeneration) {
        advanceOccurrence();
      }
      try { delete video.__tamroEndedOccurrenceGeneration; } catch (e) {}
      startPolling();
    }
    video.addEventListener('play', function() {
      onStart();
      if (window.__tamroPlaybackSuppressed === true) { try { video.pause(); } catch (e) {} }
    });
    video.addEventListener('playing', function() {
      onStart();
      confirmMediaIdentityOnPlaying(video);
      bindMediaIdentity(video, false, false);
      if (window.__tamroBlockAutoplay === true) { try { video.pause(); } catch (e) {} return; }
      window.__tamroAutoplayPending = false;
      window.__tamroAutoplayAttempts = 0;
      window.__tamroAutoplayRetryScheduled = false;
      enforceVolumeNow();
      restartLyricsPoll(false);
    });
    video.addEventListener('pause', stopPolling);
    video.addEventListener('ended', function() {
      if (video !== currentVideo() || !video.ended || video.__tamroEndedReported) { return; }
      video.__tamroEndedReported = true;
      video.__tamroEndedOccurrenceGeneration = typeof video.__tamroMediaGeneration === 'number'
        ? video.__tamroMediaGeneration : mediaGeneration;
      var payload = endedPayload(video);
      post(payload);
      repostEnded(video, payload);
      stopPolling();
    });
    video.addEventListener('waiting', function() { sendUpdate(true); });
    video.addEventListener('seeked', function() { sendUpdate(true); restartLyricsPoll(true); });
    video.addEventListener('timeupdate', function() { sendUpdate(false); });
    video.addEventListener('loadedmetadata', function() {
      bindMediaIdentity(video, true, true);
      enforceVolumeNow();
      sendUpdate(true);
    });
    video.addEventListener('loadeddata', enforceVolumeNow);
    video.addEventListener('volumechange', function() {
      if (Date.now() < volumeQuietUntil || window.__tamroIsSettingVolume) { return; }
      enforceVolumeNow();
    });
    video.addEventListener('webkitcurrentplaybacktargetiswirelesschanged', sendAirPlayStatus);
    function onCanPlay() {
      bindMediaIdentity(video, false, false);
      enforceVolumeNow();
      if (window.__tamroBlockAutoplay === true) { try { video.pause(); } catch (e) {} return; }
      window.__tamroAttemptAutoplayRecovery(video, __tamroPlayerBarElement('playPause'));
    }
    video.addEventListener('canplay', onCanPlay);
    if (video.readyState >= 3) { onCanPlay(); }
    enforceVolumeNow();
    var volumeTicks = 0;
    var volumeTimer = setInterval(function() {
      enforceVolumeNow();
      volumeTicks += 1;
      if (volumeTicks >= 15) { clearInterval(volumeTimer); }
    }, 200);
    if (!video.paused) { startPolling(); }
  }

  function attachWhenPresent() {
    sendAirPlayStatus();
    refreshAdSubscription();
    var video = currentVideo();
    if (!video) { setTimeout(attachWhenPresent, 500); return; }
    attach(video);
  }
  function observeTree() {
    try {
      new MutationObserver(function() {
        attach(currentVideo());
        refreshAdSubscription();
        sendAirPlayStatus();
      }).observe(document.body || document.documentElement, { childList: true, subtree: true });
    } catch (e) {}
  }
  function observePlayerBar() {
    var bar = __tamroPlayerBar();
    if (!bar) { setTimeout(observePlayerBar, 500); return; }
    var scheduled = false;
    try {
      new MutationObserver(function() {
        if (scheduled) { return; }
        scheduled = true;
        setTimeout(function() { scheduled = false; sendUpdate(false); }, 100);
      }).observe(bar, { attributes: true, characterData: true, childList: true, subtree: true,
                        attributeFilter: ['title', 'aria-label', 'like-status', 'aria-pressed', 'value', 'aria-valuemax'] });
    } catch (e) {}
    sendUpdate(true);
  }
  function start() {
    attachWhenPresent();
    observeTree();
    observePlayerBar();
  }
  sendAirPlayStatus();
  if (document.readyState === 'loading') { document.addEventListener('DOMContentLoaded', start); } else { start(); }
})();)JS");
        // Both fragments go in as code, not as quoted strings, and land inside the observer's own
        // function, so their names do not become page globals. The selector table is a var,
        // assigned when its line runs, so it has to stand above the first lookup. The
        // advertisement helpers feed refreshAdSubscription, which adds the onAdEvent handler to
        // newly found player APIs and removes it from vanished ones. While playerApi is missing or
        // a subscription throws, it retries up to 20 times at 500 ms, about 10 s; later tree
        // changes still call it.
        return fillScript(text, {{u"SELECTORS", ScriptValue::code(playerBarSelectorsScript())},
                                 {u"ADS", ScriptValue::code(adDetectionScript())}});
    }();
    // The host can receive one track end several times. With a known identity the payload is
    // posted at once and again after 16 ms and 100 ms while the element is still ended on the same
    // occurrence; the copies carry the same mediaGeneration, which lets a receiver tell repeats
    // from a new end. With an uncertain identity the first post has an empty videoId, then checks
    // run from 16 ms on, at most 100 ms apart. A resolved id is posted once; after 5 s the
    // deadline type goes out instead, except for an advertisement.
    return script;
}

// Declares how player-bar elements are found, in one place for the observer and the queue
// injection, so that a change in the page's markup is followed in both. Comma-separated selectors
// cover alternative markups; querySelector returns the first match in document order, not the
// first selector listed. Lookups are confined to the element in the player-bar slot, which keeps
// equal class names elsewhere on the page from matching. Without that element the answer is null:
// the observer then reads empty bar titles, while the injection looks for its menu button again at
// 100 ms intervals for up to 8 s.
const QString &playerBarSelectorsScript()
{
    // The second parameter separates undefined from null: left out, the bar is looked up; passed
    // as null, as openMenu does when it found none, the answer is null without a second lookup.
    // Nothing is cached, so a bar rebuilt by the page is found on the next call. likeRenderer,
    // likeButton and dislikeButton belong together: the observer reads the renderer's like-status
    // attribute first and falls back on the pressed state of the two buttons. A name that is not
    // in the table turns into the selector text undefined, which gives null rather than an
    // exception.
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
    // Like the advertisement fragment, this text has no wrapper and belongs inside a function
    // body; run bare, it would put its names on window. The observer and an injection attempt
    // paste separate copies, so they share no state through it and neither depends on the other
    // having defined these helpers. The text is the same on each call, which lets the observer's
    // static embed it once while queueInjectionScript embeds it again per attempt.
    return script;
}

// Makes videoId follow afterVideoId in the page's own queue. The script opens the player bar's
// menu, finds the play-next entry, points its endpoint at videoId for one click, then reads the
// queue back until the wanted order shows. The evaluated text returns 'started'; the outcome comes
// as a QUEUE_INJECTION_RESULT message carrying attemptGeneration. A newer attempt cancels the
// running one, which then reports nothing, so a caller cannot count on one result per attempt.
// Limits are 8 s for finding the button or a ready source, 5 s for an opened menu to fill and 6 s
// for the read-back.
QString queueInjectionScript(const QString &videoId, const QString &afterVideoId, qint64 attemptGeneration)
{
    // dispatchFromMenu checks the queue before it clicks. S (current), T already holds the order
    // and is reported as success, so T is not added twice. S (current), X leads to the click, and
    // verify accepts S, T, X because the ids changed and T follows S. Two items marked current
    // give index -1 and a retry; S, T, S (current) is reported as ambiguous. The endpoint is the
    // page's own object, so its former ids are put back in a following timer turn, or at once if
    // the click throws; otherwise the entry would go on pointing at T.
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
    // The ids fill the arguments at the end of the script, target first and source second;
    // exchanged, the checks would wait for the wrong current song. They go in as string values,
    // while the selectors go in as code. attemptGeneration becomes attemptId, which is published
    // on window: the steps of an attempt stop once another number stands there, and clearGlobals
    // then leaves the newer entries alone. For the same reason the former attempt is cancelled
    // before the new id is published, while it can still clear its own entries. The one static
    // template is filled anew per call.
    return fillScript(body, {{u"SELECTORS", ScriptValue::code(playerBarSelectorsScript())},
                             {u"ATTEMPT", ScriptValue::integer(attemptGeneration)},
                             {u"TARGET", ScriptValue::string(videoId)},
                             {u"SOURCE", ScriptValue::string(afterVideoId)}});
}

} // namespace tamro::PlayerPageScripts
