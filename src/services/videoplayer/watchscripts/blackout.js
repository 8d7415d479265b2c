(function () {
  try {
    var style = document.createElement('style');
    style.id = 'tamro-yt-blackout';
    style.textContent = 'html, body { background: #000 !important; } '
      + 'html *, body * { visibility: hidden !important; }';
    var attach = function () {
      if (!document.documentElement) { return false; }
      if (!style.isConnected) { document.documentElement.appendChild(style); }
      return true;
    };
    if (!attach()) {
      var waiting = new MutationObserver(function () { if (attach()) { waiting.disconnect(); } });
      waiting.observe(document, { childList: true });
    }
  } catch (e) {}
})();
