try {
  var expected = %EXPECTED%;
  var player = document.getElementById('movie_player');
  var response = null;
  try { if (player && typeof player.getPlayerResponse === 'function') { response = player.getPlayerResponse(); } } catch (e) { response = null; }
  if (!response || !response.storyboards) { response = window.ytInitialPlayerResponse; }
  if (!response || !response.storyboards) { return ''; }
  var id = response.videoDetails && response.videoDetails.videoId;
  if (expected !== '' && id && id !== expected) { return ''; }
  var boards = response.storyboards;
  var renderer = boards.playerStoryboardSpecRenderer || boards.playerLiveStoryboardSpecRenderer;
  return renderer && typeof renderer.spec === 'string' ? renderer.spec : '';
} catch (e) { return ''; }
