/*
 * Holds the JavaScript that the player page runs to enter, keep and leave the video presentation.
 * The scripts cooperate through names in the page rather than C++ state: two element ids, the
 * tamro-visible class and the __tamroVideoModeState object on window. styleScript creates that
 * state and the style sheet, refreshScript reuses them, and exitScript stops and removes them, so
 * a name changed in one script has to change in the others. Each function builds its text on first
 * call and then returns a reference to the same string, valid for the life of the program.
 */
#include "services/webplayback/PlayerVideoModeScripts.h"

namespace tamro::PlayerVideoModeScripts {

// Covers the viewport with one black div. The id check makes repeated runs harmless: a second run
// finds the overlay and returns true without stacking another. The div hangs on the root element
// when the document has no body yet.
const QString &blackoutScript()
{
    static const QString script = QStringLiteral(R"JS((function() {
  if (document.getElementById('tamro-blackout')) { return true; }
  var b = document.createElement('div');
  b.id = 'tamro-blackout';
  b.style.cssText = 'position: fixed !important; top: 0 !important; left: 0 !important; width: 100vw !important; ' +
    'height: 100vh !important; background: #000 !important; z-index: 2147483646 !important;';
  (document.body || document.documentElement).appendChild(b);
  return true;
})();)JS");
    return script;
}

const QString &removeBlackoutScript()
{
    // Finds the overlay by the id blackoutScript gave it; exitScript looks up the same id. With no
    // overlay in the page nothing happens.
    static const QString script =
        QStringLiteral("const b = document.getElementById('tamro-blackout'); if (b) b.remove();");
    return script;
}

// Collects a report about the page without changing it. videoInfo is an object when a video
// element exists and a plain string otherwise, so a reader has to accept both shapes. The source
// address is cut to 100 characters, and width and height are the media's own size, which is 0
// until its metadata has loaded.
const QString &diagnosticScript()
{
    static const QString script = QStringLiteral(R"JS((function() {
  var v = document.querySelector('video');
  var info = 'no video element';
  if (v) {
    var cs = getComputedStyle(v);
    info = { src: (v.src || 'none').substring(0, 100), width: v.videoWidth, height: v.videoHeight, paused: v.paused,
             display: cs.display, visibility: cs.visibility };
  }
  var tabs = Array.prototype.map.call(document.querySelectorAll('tp-yt-paper-tab'), function(t) { return (t.textContent || '').trim(); });
  return { videoInfo: info, tabTexts: tabs, hasPlayerPage: !!document.querySelector('ytmusic-player-page'),
           hasMoviePlayer: !!document.querySelector('#movie_player'), hasHtml5Player: !!document.querySelector('.html5-video-player'),
           url: location.href };
})();)JS");
    return script;
}

// Tries three ways into video mode and returns which one worked. When the player page has a
// videoMode property, that property alone decides and no button is touched. Otherwise an inactive
// switcher button is clicked, and an active or absent one leads on to the search by text.
const QString &videoTabScript()
{
    // The text match is on the whole trimmed, lowercased label: " Video " matches, "Video quality"
    // does not. The first match ends the loop whether or not it is clicked, because clicking an
    // active toggle could switch the mode back. The result's clicked field is also true when the
    // property was set without a click.
    static const QString script = QStringLiteral(R"JS((function() {
  var page = document.querySelector('ytmusic-player-page');
  if (page && page.videoMode !== undefined) {
    if (page.videoMode !== true) {
      page.videoMode = true;
      if (typeof page.onVideoModeChanged === 'function') { page.onVideoModeChanged(); }
      console.log('[Tamro] Forced videoMode = true via property');
      return { clicked: true, method: 'propertySet' };
    }
    return { clicked: false, message: 'Already in video mode (property)' };
  }
  var switcher = document.querySelector('ytmusic-av-switcher');
  var videoButton = switcher && switcher.querySelector('#video-button');
  if (videoButton && !videoButton.hasAttribute('active')) {
    videoButton.click();
    console.log('[Tamro] Clicked Video toggle via switcher');
    return { clicked: true, method: 'switcher' };
  }
  var buttons = document.querySelectorAll('tp-yt-paper-button, button, [role="button"]');
  for (var i = 0; i < buttons.length; i++) {
    var b = buttons[i];
    if ((b.textContent || '').trim().toLowerCase() !== 'video') { continue; }
    var active = b.hasAttribute('active') || b.classList.contains('active') || b.getAttribute('aria-pressed') === 'true';
    if (!active) {
      b.click();
      console.log('[Tamro] Clicked Video button by text');
      return { clicked: true, method: 'textMatch' };
    }
    return { clicked: false, message: 'Already in video mode (text)' };
  }
  return { clicked: false, message: 'Video toggle/property not found' };
})();)JS");
    return script;
}

// Hides everything, then shows the video and its ancestors up to and including body by giving them
// a class. Ancestors need it too, since they are stretched to the viewport along with the video. A
// repeated run reuses the style element and stops the earlier state first; otherwise the old
// observers would keep working beside the new ones. That stop also clears __tamroVideoModeActive,
// so the flag is set to true only afterwards.
const QString &styleScript()
{
    // Tree changes, attribute changes on marked elements and resizes all lead to
    // scheduleEnforcement, which allows one pending frame, so a burst of mutations costs one pass.
    // markChain returns early when the marks are already exact, and disconnects markedObserver
    // before editing classes so that its own edits do not trigger another pass. The warm-up
    // enforces on 30 successive frames, about half a second at 60 Hz. A video found in
    // tamro-video-container goes back to its recorded parent after the first pass; the tree
    // observer and warm-up then mark its new chain.
    static const QString script = QStringLiteral(R"JS((function() {
  var css = 'html, body, * { visibility: hidden !important; }\n' +
    '.tamro-visible { visibility: visible !important; display: block !important; opacity: 1 !important; padding: 0 !important; margin: 0 !important; background: #000 !important; z-index: 2147483640 !important; }\n' +
    '.tamro-visible { width: 100vw !important; height: 100vh !important; position: fixed !important; top: 0 !important; left: 0 !important; overflow: visible !important; }\n' +
    'video.tamro-visible, .video-stream.tamro-visible { z-index: 2147483647 !important; object-fit: contain !important; }\n' +
    'body { background: #000 !important; overflow: hidden !important; visibility: visible !important; }\n' +
    'html { visibility: visible !important; }';
  var style = document.getElementById('tamro-video-mode-style-v2');
  if (!style) {
    style = document.createElement('style');
    style.id = 'tamro-video-mode-style-v2';
    (document.head || document.documentElement).appendChild(style);
  }
  style.textContent = css;
  if (window.__tamroVideoModeState && typeof window.__tamroVideoModeState.stop === 'function') { window.__tamroVideoModeState.stop(); }
  var raf = window.requestAnimationFrame ? window.requestAnimationFrame.bind(window) : function(f) { return setTimeout(f, 16); };
  var caf = window.cancelAnimationFrame ? window.cancelAnimationFrame.bind(window) : clearTimeout;
  var state = { active: true, markedElements: [], scheduledFrame: null, warmupFrame: null, warmupFramesRemaining: 30,
                treeObserver: null, markedObserver: null, resizeObserver: null, observedResizeElements: [], resizeHandler: null };
  function chain() {
    var v = document.querySelector('video');
    var result = [];
    for (var e = v; e && e !== document.documentElement; e = e.parentElement) { result.push(e); }
    return result;
  }
  function sameList(a, b) {
    if (a.length !== b.length) { return false; }
    for (var i = 0; i < a.length; i++) { if (a[i] !== b[i]) { return false; } }
    return true;
  }
  function syncResize(elements) {
    if (!state.resizeObserver || sameList(state.observedResizeElements, elements)) { return; }
    state.resizeObserver.disconnect();
    elements.forEach(function(e) { state.resizeObserver.observe(e); });
    state.observedResizeElements = elements.slice();
  }
  function markChain() {
    var elements = chain();
    var marked = document.querySelectorAll('.tamro-visible');
    var exact = sameList(state.markedElements, elements) && marked.length === elements.length &&
      elements.every(function(e) { return e.classList.contains('tamro-visible'); });
    if (exact) { syncResize(elements); return; }
    if (state.markedObserver) { state.markedObserver.disconnect(); }
    Array.prototype.forEach.call(marked, function(e) { if (elements.indexOf(e) < 0) { e.classList.remove('tamro-visible'); } });
    elements.forEach(function(e) { if (!e.classList.contains('tamro-visible')) { e.classList.add('tamro-visible'); } });
    state.markedElements = elements;
    if (state.markedObserver) {
      elements.forEach(function(e) { state.markedObserver.observe(e, { attributes: true, attributeFilter: ['class', 'style', 'hidden'] }); });
    }
    syncResize(elements);
  }
  function enforcePageMode() {
    var page = document.querySelector('ytmusic-player-page');
    if (page && page.videoMode !== true) {
      page.videoMode = true;
      if (typeof page.onVideoModeChanged === 'function') { page.onVideoModeChanged(); }
    }
  }
  state.enforce = function() { if (!state.active) { return; } enforcePageMode(); markChain(); };
  state.scheduleEnforcement = function() {
    if (!state.active || state.scheduledFrame !== null) { return; }
    state.scheduledFrame = raf(function() { state.scheduledFrame = null; state.enforce(); });
  };
  function warmup() {
    state.warmupFrame = null;
    state.enforce();
    state.warmupFramesRemaining -= 1;
    if (state.active && state.warmupFramesRemaining > 0) { state.warmupFrame = raf(warmup); }
  }
  state.restartWarmup = function(count) {
    if (!state.active) { return; }
    state.warmupFramesRemaining = Math.max(1, count === undefined ? 30 : count);
    if (state.warmupFrame === null) { state.warmupFrame = raf(warmup); }
  };
  state.stop = function() {
    state.active = false;
    window.__tamroVideoModeActive = false;
    if (state.scheduledFrame !== null) { caf(state.scheduledFrame); state.scheduledFrame = null; }
    if (state.warmupFrame !== null) { caf(state.warmupFrame); state.warmupFrame = null; }
    [state.treeObserver, state.markedObserver, state.resizeObserver].forEach(function(o) { if (o) { o.disconnect(); } });
    if (state.resizeHandler) { window.removeEventListener('resize', state.resizeHandler); }
    Array.prototype.forEach.call(document.querySelectorAll('.tamro-visible'), function(e) { e.classList.remove('tamro-visible'); });
    state.markedElements = []; state.observedResizeElements = []; state.resizeHandler = null;
    state.treeObserver = null; state.markedObserver = null; state.resizeObserver = null;
  };
  window.__tamroVideoModeState = state;
  window.__tamroVideoModeActive = true;
  if (window.MutationObserver) {
    state.treeObserver = new MutationObserver(state.scheduleEnforcement);
    state.treeObserver.observe(document.documentElement || document.body, { childList: true, subtree: true });
    state.markedObserver = new MutationObserver(state.scheduleEnforcement);
  }
  if (window.ResizeObserver) { state.resizeObserver = new ResizeObserver(state.scheduleEnforcement); }
  state.resizeHandler = state.scheduleEnforcement;
  window.addEventListener('resize', state.resizeHandler, { passive: true });
  state.enforce();
  state.restartWarmup(30);
  var old = document.getElementById('tamro-video-container');
  if (old) {
    var v = old.querySelector('video');
    if (v && v.__tamroOriginalParent) { v.__tamroOriginalParent.appendChild(v); delete v.__tamroOriginalParent; }
    old.remove();
  }
  return { success: true };
})();)JS");
    return script;
}

// Reasserts the presentation after the page has changed, and reports failure if styleScript's
// sheet is absent. An active state enforces at once and again on the next 3 frames. That count
// replaces the one in progress: with 20 warm-up frames left, 3 remain. Without an active state
// only the page's videoMode is set, and no elements are marked.
const QString &refreshScript()
{
    static const QString script = QStringLiteral(R"JS((function() {
  if (!document.getElementById('tamro-video-mode-style-v2')) { return { success: false, error: 'no video-mode-style' }; }
  var state = window.__tamroVideoModeState;
  if (state && state.active) { state.enforce(); state.restartWarmup(3); return { success: true, method: 'state' }; }
  var page = document.querySelector('ytmusic-player-page');
  if (page && page.videoMode !== true) {
    page.videoMode = true;
    if (typeof page.onVideoModeChanged === 'function') { page.onVideoModeChanged(); }
  }
  return { success: true, method: 'fallback' };
})();)JS");
    return script;
}

// Undoes the presentation and can run when none is active, since each step checks for what it
// removes. The state is stopped before it is deleted, because its observers and frames hold it
// through closures and would outlive the window property. Classes are cleared again for the case
// where no state was there to do it. Inline sizes and visibility on videos, and overflow and
// background on body, are emptied so the page's own styles apply. The page's videoMode property is
// left as it is.
const QString &exitScript()
{
    static const QString script = QStringLiteral(R"JS((function() {
  var b = document.getElementById('tamro-blackout'); if (b) { b.remove(); }
  if (window.__tamroVideoModeState) {
    try { window.__tamroVideoModeState.stop(); } catch (e) {}
    delete window.__tamroVideoModeState;
  }
  var s = document.getElementById('tamro-video-mode-style-v2'); if (s) { s.remove(); }
  window.__tamroVideoModeActive = false;
  Array.prototype.forEach.call(document.querySelectorAll('.tamro-visible'), function(e) { e.classList.remove('tamro-visible'); });
  Array.prototype.forEach.call(document.querySelectorAll('video'), function(v) {
    ['width', 'height', 'position', 'display', 'visibility'].forEach(function(p) { v.style[p] = ''; });
  });
  if (document.body) { document.body.style.overflow = ''; document.body.style.background = ''; }
  return true;
})();)JS");
    return script;
}

} // namespace tamro::PlayerVideoModeScripts
