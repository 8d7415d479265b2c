(function () {
  var START_FRAMES = 12, MUTATION_FRAMES = 6, MARKED_CHANGE_FRAMES = 1;
  var css = 'html, body, * { visibility: hidden !important; } '
    + '.tamro-visible { visibility: visible !important; opacity: 1 !important; padding: 0 !important; '
    + 'margin: 0 !important; background: #000 !important; position: fixed !important; top: 0 !important; '
    + 'left: 0 !important; width: 100vw !important; height: 100vh !important; overflow: visible !important; } '
    + 'video.tamro-visible { z-index: 2147483647 !important; object-fit: contain !important; } '
    + '.ytp-caption-window-container, .ytp-caption-window-container *, .caption-window, .caption-window * '
    + '{ visibility: visible !important; z-index: 2147483647 !important; } '
    + '.caption-window.ytp-caption-window-bottom { bottom: 4% !important; } '
    + '.ytp-chrome-bottom, .ytp-chrome-top, .ytp-gradient-bottom, .ytp-gradient-top, .ytp-ce-element, '
    + '.ytp-cards-teaser, .ytp-pause-overlay, .ytp-endscreen-content { display: none !important; } '
    + 'html, body, #movie_player, #movie_player *, video { cursor: default !important; } '
    + 'html, body { visibility: visible !important; background: #000 !important; overflow: hidden !important; }';
  var state = window.__tamroYTExtraction || (window.__tamroYTExtraction = {
    active: false, documentObserver: null, markedObserver: null, marked: [],
    frameScheduled: false, frameHandle: 0, remainingFrames: 0
  });
  function findVideo() { return document.querySelector('#movie_player video') || document.querySelector('video'); }
  function markAncestors() {
    var chain = [];
    var node = findVideo();
    while (node && node !== document.documentElement) { chain.push(node); node = node.parentElement; }
    for (var i = 0; i < state.marked.length; i++) {
      if (chain.indexOf(state.marked[i]) < 0) { state.marked[i].classList.remove('tamro-visible'); }
    }
    for (var j = 0; j < chain.length; j++) {
      // Only where missing: a re-added class queues a record that would schedule frames forever.
      if (!chain[j].classList.contains('tamro-visible')) { chain[j].classList.add('tamro-visible'); }
    }
    state.marked = chain;
    if (state.markedObserver) {
      state.markedObserver.disconnect();
      for (var k = 0; k < chain.length; k++) {
        state.markedObserver.observe(chain[k], { attributes: true, attributeFilter: ['class', 'style', 'hidden'] });
      }
    }
  }
  function frame() {
    state.frameScheduled = false;
    state.frameHandle = 0;
    if (!state.active) { return; }
    try { markAncestors(); } catch (e) {}
    state.remainingFrames -= 1;
    if (state.remainingFrames > 0) { request(0); }
  }
  function request(count) {
    state.remainingFrames = Math.max(state.remainingFrames, count);
    if (!state.frameScheduled) {
      state.frameScheduled = true;
      state.frameHandle = window.requestAnimationFrame(frame);
    }
  }
  function installObservers() {
    if (!state.documentObserver) {
      state.documentObserver = new MutationObserver(function (records) {
        if (!state.active) { return; }
        for (var i = 0; i < records.length; i++) {
          if (records[i].type === 'childList') { request(MUTATION_FRAMES); return; }
        }
      });
      state.documentObserver.observe(document.documentElement, { childList: true, subtree: true });
    }
    if (!state.markedObserver) {
      state.markedObserver = new MutationObserver(function () {
        if (state.active) { request(MARKED_CHANGE_FRAMES); }
      });
    }
  }
  function stop() {
    state.active = false;
    window.__tamroYTVideoActive = false;
    state.remainingFrames = 0;
    if (state.documentObserver) { state.documentObserver.disconnect(); state.documentObserver = null; }
    if (state.markedObserver) { state.markedObserver.disconnect(); state.markedObserver = null; }
    if (state.frameScheduled) { window.cancelAnimationFrame(state.frameHandle); }
    state.frameScheduled = false;
    state.frameHandle = 0;
    var marked = document.querySelectorAll('.tamro-visible');
    for (var i = 0; i < marked.length; i++) { marked[i].classList.remove('tamro-visible'); }
    state.marked = [];
  }
  function start() {
    if (state.active) { stop(); }
    var style = document.getElementById('tamro-yt-video-style');
    if (!style) {
      style = document.createElement('style');
      style.id = 'tamro-yt-video-style';
      (document.head || document.documentElement).appendChild(style);
    }
    style.textContent = css;
    state.active = true;
    window.__tamroYTVideoActive = true;
    installObservers();
    request(START_FRAMES);
    return { success: true };
  }
  window.__tamroExtractVideo = start;
  window.__tamroStopYTExtraction = stop;
  try { start(); } catch (e) {}
})();
