(function () {
  var target = %VOLUME%;
  window.__tamroTargetVolume = target;
  if (typeof window.__tamroApplyTargetVolumeToAllMedia === 'function') { window.__tamroApplyTargetVolumeToAllMedia(); return; }
  var video = document.querySelector('#movie_player video') || document.querySelector('video');
  if (video) {
    if (target === 0) { video.muted = true; video.volume = 0; } else { video.volume = target; video.muted = false; }
  }
  var player = document.getElementById('movie_player');
  if (!player) { return; }
  try { if (typeof player.setVolume === 'function') { player.setVolume(%PERCENT%); } } catch (e) {}
  try {
    if (target === 0) { if (typeof player.mute === 'function') { player.mute(); } }
    else if (typeof player.unMute === 'function') { player.unMute(); }
  } catch (e) {}
})();
