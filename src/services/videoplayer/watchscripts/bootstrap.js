(function () {
  var generation = -1;
  try {
    var read = function (text) {
      var value = new URLSearchParams(text).get('tamroDocumentGeneration');
      return value === null || value === '' ? null : value;
    };
    var value = read(window.location.search);
    if (value === null) {
      var hash = window.location.hash || '';
      value = read(hash.charAt(0) === '#' ? hash.slice(1) : hash);
    }
    if (value !== null) {
      var number = Number(value);
      if (Number.isSafeInteger(number) && number >= 0) { generation = number; }
    }
  } catch (e) { generation = -1; }
  window.__tamroDocumentGeneration = generation;
})();
window.__tamroTargetVolume = %VOLUME%;
window.__tamroNativePausePending = false;
