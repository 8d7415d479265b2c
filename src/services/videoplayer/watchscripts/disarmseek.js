(function () {
  var videoId = typeof window.__tamroPendingSeekVideoId === 'string' ? window.__tamroPendingSeekVideoId : null;
  if (window.__tamroDocumentGeneration !== %GENERATION%) { return false; }
  if (%CHECK_OWNER% && (window.__tamroPendingSeekAttempt !== %ATTEMPT% || window.__tamroPendingSeek !== %TARGET%
      || videoId !== %VIDEO_ID%)) { return false; }
  window.__tamroPendingSeek = null;
  window.__tamroPendingSeekVideoId = null;
  window.__tamroPendingSeekWaits = 0;
  window.__tamroPendingSeekApplied = false;
  window.__tamroPendingSeekFailed = false;
  window.__tamroPendingSeekResultTarget = null;
  window.__tamroPendingSeekResultVideoId = null;
  // A verification still running for the old attempt loses its ownership.
  window.__tamroPendingSeekAttempt = (typeof window.__tamroPendingSeekAttempt === 'number' ? window.__tamroPendingSeekAttempt : 0) + 1;
  window.__tamroPendingSeekInFlightAttempt = null;
  return true;
})();
