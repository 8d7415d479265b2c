(function () {
  'use strict';
  try { window.__tamroTargetVolume = %VOLUME%; } catch (e) {}
  function resolvedTarget() {
    var value = window.__tamroTargetVolume;
    if (typeof value === 'number' && isFinite(value)) { return Math.min(1, Math.max(0, value)); }
    return 1;
  }
  function call(player, name, argument) {
    try {
      if (typeof player[name] === 'function') { return arguments.length > 2 ? player[name](argument) : player[name](); }
    } catch (e) {}
    return undefined;
  }
  function applyPlayerTarget() {
    try {
      var player = document.getElementById('movie_player');
      if (!player) { return; }
      var target = resolvedTarget();
      var percent = Math.round(target * 100);
      var last = window.__tamroLastAppliedPlayerVolume;
      var volumeDiffers = last !== target;
      var current = call(player, 'getVolume');
      if (typeof current === 'number' && isFinite(current)) { volumeDiffers = Math.abs(current - percent) > 1; }
      var muteDiffers = last !== target;
      var muted = call(player, 'isMuted');
      if (typeof muted === 'boolean') { muteDiffers = muted !== (target <= 0); }
      if (target <= 0 && muteDiffers) { call(player, 'mute'); }
      if (volumeDiffers) { call(player, 'setVolume', percent); }
      if (target > 0 && muteDiffers) { call(player, 'unMute'); }
      window.__tamroLastAppliedPlayerVolume = target;
    } catch (e) {}
  }
  function applyElementTarget(element) {
    try {
      if (element && typeof element.volume === 'number') {
        var target = resolvedTarget();
        // Mute before lowering, raise before unmuting: no frame plays at a wrong level.
        if (target <= 0) {
          if (!element.muted) { element.muted = true; }
          if (Math.abs(element.volume) > 0.001) { element.volume = 0; }
        } else {
          if (Math.abs(element.volume - target) > 0.001) { element.volume = target; }
          if (element.muted) { element.muted = false; }
        }
      }
    } catch (e) {}
    applyPlayerTarget();
  }
  function applyNodeTarget(node) {
    try {
      if (!node || node.nodeType !== 1) { return; }
      if (node instanceof HTMLMediaElement) { applyElementTarget(node); }
      if (typeof node.querySelectorAll === 'function') {
        var media = node.querySelectorAll('video, audio');
        for (var i = 0; i < media.length; i++) { applyElementTarget(media[i]); }
      }
    } catch (e) {}
  }
  function applyAll() {
    try {
      var media = document.querySelectorAll('video, audio');
      for (var i = 0; i < media.length; i++) { applyElementTarget(media[i]); }
    } catch (e) {}
    applyPlayerTarget();
  }
  window.__tamroApplyTargetVolume = applyElementTarget;
  window.__tamroApplyTargetVolumeToAllMedia = applyAll;
  function guard(property, marker, value) {
    try {
      var proto = window.HTMLMediaElement && HTMLMediaElement.prototype;
      if (!proto || Object.prototype.hasOwnProperty.call(proto, marker)) { return; }
      var descriptor = Object.getOwnPropertyDescriptor(proto, property);
      if (!descriptor || !descriptor.configurable || !descriptor.get || !descriptor.set) { return; }
      Object.defineProperty(proto, marker, { value: descriptor, configurable: true });
      Object.defineProperty(proto, property, {
        configurable: true,
        enumerable: descriptor.enumerable,
        get: descriptor.get,
        set: function () { descriptor.set.call(this, value()); }
      });
    } catch (e) {}
  }
  guard('volume', '__tamroOriginalVolumeDescriptor', function () { return resolvedTarget(); });
  guard('muted', '__tamroOriginalMutedDescriptor', function () { return resolvedTarget() <= 0; });
  try {
    var proto = window.HTMLMediaElement && HTMLMediaElement.prototype;
    if (proto && typeof proto.play === 'function' && !proto.__tamroOriginalPlay) {
      var originalPlay = proto.play;
      Object.defineProperty(proto, '__tamroOriginalPlay', { value: originalPlay, configurable: true });
      proto.play = function () {
        applyElementTarget(this);
        return originalPlay.apply(this, arguments);
      };
    }
  } catch (e) {}
  ['play', 'playing', 'loadedmetadata', 'canplay', 'volumechange'].forEach(function (name) {
    try { document.addEventListener(name, function (event) { applyElementTarget(event.target); }, true); } catch (e) {}
  });
  try {
    var observer = new MutationObserver(function (records) {
      for (var i = 0; i < records.length; i++) {
        var added = records[i].addedNodes;
        for (var j = 0; j < added.length; j++) { applyNodeTarget(added[j]); }
      }
      applyPlayerTarget();
    });
    observer.observe(document.documentElement || document, { childList: true, subtree: true });
    window.__tamroAudioGuardObserver = observer;
  } catch (e) {}
  applyAll();
})();
