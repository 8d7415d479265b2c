(function () {
  var volume = %VOLUME%;
  window.__tamroTargetVolume = volume;
  if (typeof window.__tamroApplyTargetVolumeToAllMedia === 'function') {
    window.__tamroApplyTargetVolumeToAllMedia();
  } else {
    var video = document.querySelector('video');
    if (video) {
      if (volume <= 0) { video.muted = true; video.volume = 0; } else { video.volume = volume; video.muted = false; }
    }
  }
  if (typeof window.__tamroExtractVideo === 'function') { window.__tamroExtractVideo(); }
})();
