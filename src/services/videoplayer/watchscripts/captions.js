try {
  var player = document.getElementById('movie_player');
  if (!player) { return '[]'; }
  if (typeof player.loadModule === 'function') { try { player.loadModule('captions'); } catch (e) {} }
  var tracks = null;
  try { if (typeof player.getOption === 'function') { tracks = player.getOption('captions', 'tracklist'); } } catch (e) { tracks = null; }
  if (!tracks || !tracks.length) {
    var response = null;
    try { if (typeof player.getPlayerResponse === 'function') { response = player.getPlayerResponse(); } } catch (e) { response = null; }
    if (!response) { response = window.ytInitialPlayerResponse; }
    tracks = response && response.captions && response.captions.playerCaptionsTracklistRenderer
      && response.captions.playerCaptionsTracklistRenderer.captionTracks;
  }
  if (!tracks || !tracks.length) { return '[]'; }
  var text = function (value) {
    if (typeof value === 'string') { return value; }
    if (!value) { return ''; }
    if (typeof value.simpleText === 'string') { return value.simpleText; }
    if (Array.isArray(value.runs)) { return value.runs.map(function (run) { return run && run.text ? String(run.text) : ''; }).join(''); }
    return '';
  };
  var seen = {}, result = [];
  for (var i = 0; i < tracks.length; i++) {
    var track = tracks[i] || {};
    var code = track.vssId || track.languageCode || '';
    var name = text(track.displayName) || text(track.name) || text(track.languageName) || code;
    if (!code || !name || Object.prototype.hasOwnProperty.call(seen, code)) { continue; }
    seen[code] = true;
    result.push({ code: String(code), name: String(name) });
  }
  return JSON.stringify(result);
} catch (e) { return '[]'; }
