// The settings the player page scripts carry: the media-control style (who
// owns the next/previous media keys) and the preferred audio quality, with
// the page's applier and its diagnostic report.

#include "async/DiagnosticsLogger.h"
#include "platform/web/ScriptTemplate.h"
#include "services/webplayback/SingletonPlayerWebView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tamro {

// Changes who handles the next and previous media keys. The member is stored first, so anything
// the refresh reads from this object already has the new value.
void SingletonPlayerWebView::applyMediaControlStyle(bool useNextPrev)
{
    m_mediaControlUsesNextPrev = useNextPrev;
    refreshInstalledUserScripts();
    // Refreshing the installed scripts serves documents loaded later; the document already open
    // gets the change from this sync script.
    run(mediaControlStyleSyncScript(useNextPrev));
}

// Works like applyMediaControlStyle: store, refresh, then sync the open document. The string is
// not checked here. The page-side applier accepts low, normal, high and auto, and treats any other
// value, such as "best", as auto.
void SingletonPlayerWebView::applyPlaybackAudioQuality(const QString &quality)
{
    m_playbackAudioQuality = quality;
    refreshInstalledUserScripts();
    run(playbackAudioQualitySyncScript(quality));
}

// Keeps the active flag and the line ranges on this side as well as sending them, because whatever
// the page holds is lost with its document.
void SingletonPlayerWebView::startLyricsPoll(const QList<LyricsLineRange> &lineRanges)
{
    m_isLyricsPollActive = true;
    m_lastLyricsLineRanges = lineRanges;
    run(startLyricsPollScript(lineRanges));
}

// Clears the flag but leaves the last ranges in place, so the flag, not the list, tells whether
// polling is wanted. The script does nothing in a page that has no stopLyricsPoll.
void SingletonPlayerWebView::stopLyricsPoll()
{
    m_isLyricsPollActive = false;
    run(QStringLiteral("if (window.stopLyricsPoll) { window.stopLyricsPoll(); }"));
}

// Turns the ranges into a JSON array in list order. One line from 0 to 1500 ms becomes a single
// object with startMs 0 and endMs 1500. An empty list still calls the page function, with an empty
// array, and a page without that function ignores the script.
QString SingletonPlayerWebView::startLyricsPollScript(const QList<LyricsLineRange> &lineRanges)
{
    QJsonArray ranges;
    for (const LyricsLineRange &range : lineRanges)
        ranges.append(QJsonObject{{QStringLiteral("startMs"), range.startMs}, {QStringLiteral("endMs"), range.endMs}});
    return fillScript(u"if (window.startLyricsPoll) { window.startLyricsPoll(%RANGES%); }",
                      {{u"RANGES", ScriptValue::json(ranges)}});
}

// Records the style in the page and wraps navigator.mediaSession.setActionHandler. The wrapper
// affects only later registrations, so it has to be in place before the page registers its own
// handlers. A marker on the session prevents wrapping the wrapper on a second run. The style is
// written to window even when localStorage throws, and the wrapper reads it there on each call, so
// the sync script can change its behaviour without wrapping again.
QString SingletonPlayerWebView::mediaControlStyleBootstrapScript(bool useNextPrev)
{
    // With the style on, a page call for nexttrack returns without effect, leaving the handler
    // installed by mediaSessionOverrideScript untouched. That script gets through because it
    // raises __tamroInstallingMediaControlHandlers around its own calls. With the style off, next
    // and previous are registered as null whatever handler is passed. Seek actions are null in
    // both styles, and other actions such as play pass through unchanged. Errors from the real
    // function are swallowed, so the page does not see an exception for an unsupported action.
    static const QString script = QStringLiteral(R"JS((function() {
  var useNextPrev = %USE_NEXT_PREV%;
  try { localStorage.setItem('tamroUseNextPrev', useNextPrev ? 'true' : 'false'); } catch (e) {}
  window.__tamroUseNextPrev = useNextPrev;
  if (typeof window.__tamroInstallingMediaControlHandlers !== 'boolean') {
    window.__tamroInstallingMediaControlHandlers = false;
  }
  // The service page must not take the media keys: seeking stays with the
  // system, next/previous with us while that style is on.
  try {
    var session = navigator.mediaSession;
    if (session && !session.__tamroSetActionHandlerWrapped && typeof session.setActionHandler === 'function') {
      var original = session.setActionHandler;
      session.__tamroSetActionHandlerWrapped = true;
      session.setActionHandler = function(action, handler) {
        try {
          if (action === 'seekforward' || action === 'seekbackward') {
            return original.call(session, action, null);
          }
          if (action === 'nexttrack' || action === 'previoustrack') {
            if (window.__tamroUseNextPrev === true) {
              if (window.__tamroInstallingMediaControlHandlers !== true) { return; }
              return original.call(session, action, handler);
            }
            return original.call(session, action, null);
          }
          return original.call(session, action, handler);
        } catch (e) {}
      };
    }
  } catch (e) {}
})();)JS");
    // The static text is only a template; the flag is filled in on each call, so both styles share
    // it.
    return fillScript(script, {{u"USE_NEXT_PREV", ScriptValue::boolean(useNextPrev)}});
}

// Switches the style in a document that is already running. Turning it on relies on the refresh
// hook left by mediaSessionOverrideScript; if that hook is not there yet, the stored value is
// picked up when that script runs. Turning it off needs the explicit loop, because the hook
// returns early while the style is off and would leave the installed next and previous handlers in
// place. Each action has its own try, so one unsupported action does not stop the others from
// being cleared.
QString SingletonPlayerWebView::mediaControlStyleSyncScript(bool useNextPrev)
{
    static const QString script = QStringLiteral(R"JS((function() {
  var useNextPrev = %USE_NEXT_PREV%;
  try { localStorage.setItem('tamroUseNextPrev', useNextPrev ? 'true' : 'false'); } catch (e) {}
  window.__tamroUseNextPrev = useNextPrev;
  try {
    if (typeof window.__tamroRefreshMediaControlStyle === 'function') { window.__tamroRefreshMediaControlStyle(); }
  } catch (e) {}
  if (!useNextPrev) {
    ['nexttrack', 'previoustrack', 'seekforward', 'seekbackward'].forEach(function(action) {
      try { navigator.mediaSession.setActionHandler(action, null); } catch (e) {}
    });
  }
})();)JS");
    return fillScript(script, {{u"USE_NEXT_PREV", ScriptValue::boolean(useNextPrev)}});
}

// Installs handlers that turn the next and previous media keys into REMOTE_NEXT and
// REMOTE_PREVIOUS messages. A style already set on window wins; otherwise the value comes from
// localStorage, where anything but the text "true" means off. Handlers are installed again on five
// media events and whenever a new video element appears. The marker on each element keeps its
// listeners from being added twice. While the style is off these listeners return at once, so they
// can stay attached.
const QString &SingletonPlayerWebView::mediaSessionOverrideScript()
{
    // stamp takes the later of two clocks: wall 10000 and page 10004 give 10004, but a page clock
    // left at 9000 by a suspend gives 10000. The observer epoch and document ID are captured once
    // at install, while the document generation is read when a message is posted, so a changed
    // generation shows up in later messages. applyOverride restores the previous installing flag
    // in a finally block; if the flag stayed up, the wrapper would let the page's own next and
    // previous handlers through.
    static const QString script = QStringLiteral(R"JS((function() {
  var origin = (window.performance && isFinite(performance.timeOrigin)) ? performance.timeOrigin : Date.now();
  var observerEpoch = origin;
  var documentID = Number(window.__tamroDocumentID || 0);
  if (typeof window.__tamroUseNextPrev !== 'boolean') {
    try { window.__tamroUseNextPrev = localStorage.getItem('tamroUseNextPrev') === 'true'; }
    catch (e) { window.__tamroUseNextPrev = false; }
  }
  // The page clock stalls across a system suspend; the wall clock does not.
  function stamp() {
    var now = Date.now();
    try {
      var page = performance.timeOrigin + performance.now();
      if (isFinite(page) && page > now) { return page; }
    } catch (e) {}
    return now;
  }
  function post(type) {
    try {
      window.webkit.messageHandlers.singletonPlayer.postMessage({
        type: type,
        documentGeneration: window.__tamroDocumentGeneration,
        commandIssuedAtMilliseconds: stamp(),
        observerEpoch: observerEpoch,
        documentID: documentID
      });
    } catch (e) {}
  }
  function applyOverride() {
    if (window.__tamroUseNextPrev !== true) { return; }
    var session = navigator.mediaSession;
    if (!session) { return; }
    var previous = window.__tamroInstallingMediaControlHandlers;
    window.__tamroInstallingMediaControlHandlers = true;
    try {
      try { session.setActionHandler('seekforward', null); } catch (e) {}
      try { session.setActionHandler('seekbackward', null); } catch (e) {}
      try { session.setActionHandler('nexttrack', function() { post('REMOTE_NEXT'); }); } catch (e) {}
      try { session.setActionHandler('previoustrack', function() { post('REMOTE_PREVIOUS'); }); } catch (e) {}
    } finally {
      window.__tamroInstallingMediaControlHandlers = previous;
    }
  }
  window.__tamroRefreshMediaControlStyle = function() { applyOverride(); };
  window.__tamroRefreshMediaControlStyle();
  // The page rebuilds its player (and its handlers) as it goes.
  function attach() {
    var video = document.querySelector('video');
    if (!video || video.__tamroOverrideAttached) { return; }
    video.__tamroOverrideAttached = true;
    ['playing', 'loadedmetadata', 'loadeddata', 'canplay', 'seeked'].forEach(function(name) {
      video.addEventListener(name, applyOverride);
    });
    applyOverride();
  }
  attach();
  try {
    new MutationObserver(attach).observe(document.documentElement, { childList: true, subtree: true });
  } catch (e) {}
})();)JS");
    // Nothing is filled in here: the style is read from the page at run time, so one text serves
    // both settings.
    return script;
}

// Stores the preferred quality in localStorage and on window, without applying it. The applier
// reads the window value first and turns to storage only if that is not a string, so a storage
// failure does not lose the setting for this document.
QString SingletonPlayerWebView::playbackAudioQualityBootstrapScript(const QString &quality)
{
    static const QString script = QStringLiteral(R"JS((function() {
  var quality = %QUALITY%;
  try { localStorage.setItem('tamroPlaybackAudioQuality', quality); } catch (e) {}
  window.__tamroPlaybackAudioQuality = quality;
})();)JS");
    return fillScript(script, {{u"QUALITY", ScriptValue::string(quality)}});
}

// Stores the value as the bootstrap does, then applies it at once through the applier's hook. The
// values are written before the call because the hook takes no argument and reads them back. If
// the hook is not installed yet, the applier's own first request picks the value up.
QString SingletonPlayerWebView::playbackAudioQualitySyncScript(const QString &quality)
{
    static const QString script = QStringLiteral(R"JS((function() {
  var quality = %QUALITY%;
  try { localStorage.setItem('tamroPlaybackAudioQuality', quality); } catch (e) {}
  window.__tamroPlaybackAudioQuality = quality;
  try {
    if (typeof window.__tamroApplyPlaybackAudioQuality === 'function') { window.__tamroApplyPlaybackAudioQuality(); }
  } catch (e) {}
})();)JS");
    return fillScript(script, {{u"QUALITY", ScriptValue::string(quality)}});
}

// Pushes the preferred quality to each player object it can find and reports what those players
// say about themselves. Each candidate is tried through setAudioQuality and six setOption names,
// with every call guarded so one failure does not end the pass. The applied field means that at
// least one call returned without throwing, not that the player changed its quality; the observed
// field is there to compare. New media elements, five media events and tree changes request
// another apply, and requests are merged until one runs.
const QString &SingletonPlayerWebView::playbackAudioQualityApplierScript()
{
    // The observed value comes from the first source that answers: getter methods, then
    // properties, candidate by candidate, then quality fields in the stats, then an itag. For
    // example, stats holding only codecs "mp4a/251" give itag 251, which maps to normal and is
    // reported as AUDIO_QUALITY_MEDIUM with observedItag 251. Stats are reduced before posting to
    // at most 12 entries of plain values or short arrays, with strings cut to 160 characters. A
    // key outside the list passes only if it contains "audio" and a listed fragment:
    // audioSampleFormat does, videoFormat does not.
    static const QString script = QStringLiteral(R"JS((function() {
  var SERVICE_VALUES = { low: 'AUDIO_QUALITY_LOW', normal: 'AUDIO_QUALITY_MEDIUM', high: 'AUDIO_QUALITY_HIGH',
                         auto: 'AUDIO_QUALITY_AUTO' };
  var ITAG_QUALITIES = { '139': 'low', '249': 'low', '250': 'low', '140': 'normal', '251': 'normal', '141': 'high' };
  var STATS_KEYS = ['afmt', 'audioBitrate', 'audioCodec', 'audioCodecs', 'audioFormat', 'audioItag', 'audioMimeType',
                    'audioQuality', 'audio_format', 'bitrate', 'codec', 'codecs', 'debug_audioFormat',
                    'debug_audioQuality', 'debug_playbackQuality', 'itag', 'mimeType', 'quality'];
  var STATS_FRAGMENTS = ['bitrate', 'codec', 'format', 'itag', 'mime', 'quality'];
  var OPTIONS = [['audio', 'quality'], ['audio', 'audioQuality'], ['player', 'audioQuality'],
                 ['player', 'audio_quality'], ['playback', 'audioQuality'], ['playback', 'audio_quality']];
  var lastPostedKey = null, lastPostedAt = 0, applyRequested = false;

  function normalized(quality) {
    return (quality === 'low' || quality === 'normal' || quality === 'high' || quality === 'auto') ? quality : 'auto';
  }
  function currentQuality() {
    try {
      if (typeof window.__tamroPlaybackAudioQuality === 'string') { return normalized(window.__tamroPlaybackAudioQuality); }
      return normalized(localStorage.getItem('tamroPlaybackAudioQuality'));
    } catch (e) { return 'auto'; }
  }
  function serviceValue(quality) { return SERVICE_VALUES[normalized(quality)]; }
  function candidates() {
    var list = [];
    try {
      var host = document.querySelector('ytmusic-player');
      if (host) {
        list.push({ player: host, source: 'ytmusic-player' });
        if (host.playerApi) { list.push({ player: host.playerApi, source: 'ytmusic-player.playerApi' }); }
      }
    } catch (e) {}
    try {
      var movie = document.getElementById('movie_player');
      if (movie) { list.push({ player: movie, source: 'movie_player' }); }
    } catch (e) {}
    try {
      if (window.yt && window.yt.player) { list.push({ player: window.yt.player, source: 'window.yt.player' }); }
    } catch (e) {}
    return list;
  }
  function applyTo(player, value) {
    var applied = false;
    try {
      if (typeof player.setAudioQuality === 'function') { player.setAudioQuality(value); applied = true; }
    } catch (e) {}
    var hasSetOption = false;
    try { hasSetOption = typeof player.setOption === 'function'; } catch (e) {}
    if (hasSetOption) {
      OPTIONS.forEach(function(option) {
        try { player.setOption(option[0], option[1], value); applied = true; } catch (e) {}
      });
    }
    return applied;
  }
  function safePrimitive(value) {
    if (typeof value === 'string') { return value.slice(0, 160); }
    if (typeof value === 'number') { return isFinite(value) ? value : undefined; }
    if (typeof value === 'boolean') { return value; }
    return undefined;
  }
  function safePrimitiveArray(value) {
    if (!Array.isArray(value)) { return undefined; }
    var result = [];
    for (var i = 0; i < value.length && result.length < 12; i++) {
      var primitive = safePrimitive(value[i]);
      if (primitive !== undefined) { result.push(primitive); }
    }
    return result.length ? result : undefined;
  }
  function isAllowedKey(key) {
    if (STATS_KEYS.indexOf(key) >= 0) { return true; }
    var lower = String(key).toLowerCase();
    if (lower.indexOf('audio') < 0) { return false; }
    return STATS_FRAGMENTS.some(function(fragment) { return lower.indexOf(fragment) >= 0; });
  }
  function sanitizedStats(value) {
    var result = {}, count = 0;
    if (!value || typeof value !== 'object' || Array.isArray(value)) { return result; }
    Object.keys(value).forEach(function(key) {
      if (count >= 12 || !isAllowedKey(key)) { return; }
      var kept = safePrimitive(value[key]);
      if (kept === undefined) { kept = safePrimitiveArray(value[key]); }
      if (kept === undefined) { return; }
      result[key] = kept;
      count += 1;
    });
    return result;
  }
  function isEmpty(object) { return !object || Object.keys(object).length === 0; }
  function call(player, name) {
    try { if (typeof player[name] === 'function') { return player[name](); } } catch (e) {}
    return undefined;
  }
  function property(player, name) {
    try { return player[name]; } catch (e) { return undefined; }
  }
  function isPresent(value) { return value !== undefined && value !== null && value !== ''; }
  function videoIdOf(list) {
    for (var i = 0; i < list.length; i++) {
      var data = call(list[i].player, 'getVideoData');
      if (!data) { continue; }
      var id = safePrimitive(data.video_id || data.videoId || data.videoID);
      if (isPresent(id)) { return String(id); }
    }
    try { return new URLSearchParams(location.search).get('v') || ''; } catch (e) { return ''; }
  }
  // An itag is a run of two or three digits the page knows: "251" in
  // "mp4a/251" is one, "2510" is not.
  function itagIn(value) {
    var texts = Array.isArray(value) ? value : [value];
    for (var i = 0; i < texts.length; i++) {
      var runs = String(texts[i]).match(/[0-9]+/g) || [];
      for (var j = 0; j < runs.length; j++) {
        if ((runs[j].length === 2 || runs[j].length === 3) && ITAG_QUALITIES.hasOwnProperty(runs[j])) { return runs[j]; }
      }
    }
    return null;
  }
  function snapshot(quality, applied, list) {
    var body = {
      type: 'PLAYBACK_AUDIO_QUALITY_STATS',
      documentGeneration: window.__tamroDocumentGeneration,
      preferred: quality,
      desired: serviceValue(quality),
      applied: applied,
      observed: 'unknown',
      source: 'unavailable',
      videoId: videoIdOf(list),
      available: [],
      stats: {}
    };
    var observed = false;
    list.forEach(function(candidate) {
      var player = candidate.player;
      if (!observed) {
        var found = false;
        ['getAudioQuality', 'getPlaybackAudioQuality', 'getPreferredAudioQuality'].forEach(function(name) {
          if (found) { return; }
          var value = safePrimitive(call(player, name));
          if (isPresent(value)) { body.observed = value; body.source = candidate.source + '.' + name; found = true; }
        });
        ['audioQuality', 'playbackAudioQuality', 'preferredAudioQuality'].forEach(function(name) {
          if (found) { return; }
          var value = safePrimitive(property(player, name));
          if (isPresent(value)) { body.observed = value; body.source = candidate.source + '.' + name; found = true; }
        });
        observed = found;
      }
      if (body.available.length === 0) {
        ['getAvailableAudioQualityLevels', 'getAvailableAudioQualities', 'getAudioQualityLevels'].forEach(function(name) {
          if (body.available.length > 0) { return; }
          var levels = safePrimitiveArray(call(player, name));
          if (levels) { body.available = levels; }
        });
      }
      if (isEmpty(body.stats)) { body.stats = sanitizedStats(call(player, 'getStatsForNerds')); }
    });
    if (!observed) {
      ['audioQuality', 'debug_audioQuality', 'quality', 'debug_playbackQuality'].some(function(key) {
        if (!body.stats.hasOwnProperty(key)) { return false; }
        body.observed = body.stats[key];
        body.source = 'statsForNerds.' + key;
        observed = true;
        return true;
      });
    }
    if (!observed) {
      ['itag', 'audioItag', 'afmt', 'audioFormat', 'audio_format', 'debug_audioFormat', 'codec', 'codecs',
       'audioCodec', 'audioCodecs'].some(function(key) {
        if (!body.stats.hasOwnProperty(key)) { return false; }
        var itag = itagIn(body.stats[key]);
        if (!itag) { return false; }
        body.observed = serviceValue(ITAG_QUALITIES[itag]);
        body.source = 'statsForNerds.' + key + '.itag';
        body.observedItag = itag;
        return true;
      });
    }
    return body;
  }
  // Identical reports go out once per 30 s.
  function post(body) {
    try {
      var handlers = window.webkit && window.webkit.messageHandlers;
      if (!handlers || !handlers.singletonPlayer) { return; }
      var key = [body.preferred, body.desired, body.applied ? 'applied' : 'not-applied', body.observed, body.source,
                 body.videoId, JSON.stringify(body.available), JSON.stringify(body.stats)].join('|');
      var now = Date.now();
      if (key === lastPostedKey && now - lastPostedAt < 30000) { return; }
      lastPostedKey = key;
      lastPostedAt = now;
      handlers.singletonPlayer.postMessage(body);
    } catch (e) {}
  }
  window.__tamroApplyPlaybackAudioQuality = function() {
    var quality = currentQuality();
    window.__tamroPlaybackAudioQuality = quality;
    var value = serviceValue(quality);
    var list = candidates();
    var applied = false;
    list.forEach(function(candidate) {
      if (applyTo(candidate.player, value)) { applied = true; }
    });
    post(snapshot(quality, applied, list));
    return applied;
  };
  // One apply per frame; a parked page gets no frames, so a short timer
  // stands in (whichever comes first runs).
  function requestApply() {
    if (applyRequested) { return; }
    applyRequested = true;
    var run = function() {
      if (!applyRequested) { return; }
      applyRequested = false;
      try { window.__tamroApplyPlaybackAudioQuality(); } catch (e) {}
    };
    var scheduled = false;
    if (typeof window.requestAnimationFrame === 'function') { window.requestAnimationFrame(run); scheduled = true; }
    if (typeof window.setTimeout === 'function') { window.setTimeout(run, scheduled ? 100 : 0); scheduled = true; }
    if (!scheduled) { run(); }
  }
  // The page swaps its media element and player as it goes.
  function attach() {
    var video = document.querySelector('video');
    if (!video || video.__tamroAudioQualityAttached) { return; }
    video.__tamroAudioQualityAttached = true;
    ['loadedmetadata', 'loadeddata', 'canplay', 'playing', 'emptied'].forEach(function(name) {
      video.addEventListener(name, function() { attach(); requestApply(); });
    });
  }
  attach();
  requestApply();
  try {
    new MutationObserver(function() { attach(); requestApply(); })
      .observe(document.documentElement, { childList: true, subtree: true });
  } catch (e) {}
})();)JS");
    // The text is the same for every quality, because the setting is looked up in the page each
    // time an apply runs.
    return script;
}

} // namespace tamro
