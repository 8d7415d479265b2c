(function () {
  try { if (typeof window.__tamroStopYTExtraction === 'function') { window.__tamroStopYTExtraction(); } } catch (e) {}
  ['tamro-yt-blackout', 'tamro-yt-video-style'].forEach(function (id) {
    var style = document.getElementById(id);
    if (style) { style.remove(); }
  });
})();
