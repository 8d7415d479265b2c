(function () {
  if (window.__tamroDocumentGeneration !== %GENERATION%) { return false; }
  var expected = %VIDEO_ID%;
  window.__tamroPendingSeek = %TARGET%;
  window.__tamroPendingSeekVideoId = expected;
  window.__tamroPendingSeekWaits = 0;
  window.__tamroPendingSeekApplied = false;
  window.__tamroPendingSeekFailed = false;
  window.__tamroPendingSeekAttempt = %ATTEMPT%;
  window.__tamroPendingSeekInFlightAttempt = null;
  if (!%SEEK_NOW%) { return 'armed'; }
%ADS%
  var video = document.querySelector('video');
  if (isAdShowing() || !video || video.readyState < 2 || !video.currentSrc) { return 'armed'; }
  if (expected !== null && video.__tamroBoundVideoId && video.__tamroBoundVideoId !== expected) { return 'armed'; }
  if (!video.seekable || video.seekable.length === 0) { return 'armed'; }
  video.currentTime = %TARGET%;
  return 'seeked';
})();
