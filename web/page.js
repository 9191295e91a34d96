// The page around the game: refuses clearly where WebGL 2 is missing, loads the game's files with
// a progress bar, then starts the game's module on the canvas. The game itself takes over the
// canvas, the input, the sound and the storage (src/platform/web/).
(function () {
  'use strict';

  var loading = document.getElementById('loading');
  var fill = document.getElementById('loading-fill');
  var label = document.getElementById('loading-text');
  var message = document.getElementById('message');
  var canvas = document.getElementById('canvas');

  function showMessage(text) {
    loading.hidden = true;
    message.textContent = text;
    message.hidden = false;
  }
  window.squadrunShowMessage = showMessage;

  function hasWebGL2() {
    try {
      return !!document.createElement('canvas').getContext('webgl2');
    } catch (e) {
      return false;
    }
  }

  function showProgress(loaded, total) {
    var share = total > 0 ? Math.min(loaded / total, 1) : 0;
    var percent = Math.round(share * 100);
    fill.style.width = percent + '%';
    loading.setAttribute('aria-valuenow', String(percent));
    label.textContent = total > 0
      ? 'Loading… ' + (loaded / 1048576).toFixed(1) + ' of ' + (total / 1048576).toFixed(1) + ' MB'
      : 'Loading…';
  }

  // Fetches `url` whole, telling `onProgress(loaded, total)` as the bytes arrive.
  function fetchWithProgress(url, onProgress) {
    return fetch(url).then(function (response) {
      if (!response.ok) throw new Error(url + ': ' + response.status + ' ' + response.statusText);
      var total = Number(response.headers.get('Content-Length')) || 0;
      onProgress(0, total);
      if (!response.body || !response.body.getReader) {
        return response.arrayBuffer().then(function (buffer) {
          onProgress(buffer.byteLength, total || buffer.byteLength);
          return buffer;
        });
      }
      var reader = response.body.getReader();
      var chunks = [];
      var loaded = 0;
      function pump() {
        return reader.read().then(function (part) {
          if (part.done) {
            var whole = new Uint8Array(loaded);
            var at = 0;
            chunks.forEach(function (chunk) {
              whole.set(chunk, at);
              at += chunk.length;
            });
            return whole.buffer;
          }
          chunks.push(part.value);
          loaded += part.value.length;
          onProgress(loaded, Math.max(total, loaded));
          return pump();
        });
      }
      return pump();
    });
  }

  function loadScript(src) {
    return new Promise(function (resolve, reject) {
      var script = document.createElement('script');
      script.src = src;
      script.onload = resolve;
      script.onerror = function () { reject(new Error('cannot load ' + src)); };
      document.body.appendChild(script);
    });
  }

  function start(wasm, data) {
    label.textContent = 'Starting…';
    window.Module = {
      canvas: canvas,
      wasmBinary: wasm,
      // The packed assets' loader takes the bytes fetched above instead of fetching them again.
      getPreloadedPackage: function () { return data; },
      print: function (text) { console.log(text); },
      printErr: function (text) { console.warn(text); },
      onRuntimeInitialized: function () { loading.hidden = true; },
      onAbort: function (what) { showMessage('The game stopped with an error (' + what + '). Reload the page to play again.'); },
    };
    // For tools and tests: the game's state now, and a promise that the save has reached storage.
    window.squadrunProbe = function () {
      return JSON.parse(window.Module.UTF8ToString(window.Module._sr_web_probe()));
    };
    window.squadrunStorageSettled = function () { return window.Module.squadrunStorage.settled(); };
    return loadScript('squadrun-data.js').then(function () { return loadScript('squadrun.js'); });
  }

  if (!hasWebGL2()) {
    showMessage('Squad Runner needs WebGL 2, which this browser does not offer or has switched off. ' +
                'Try a current browser, with hardware acceleration on.');
    return;
  }
  canvas.addEventListener('webglcontextlost', function (event) {
    event.preventDefault();
    showMessage('The browser took the graphics away from the game. Reload the page to play again.');
  });
  canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });

  var sizes = { wasm: [0, 0], data: [0, 0] };
  function progressOf(key) {
    return function (loaded, total) {
      sizes[key] = [loaded, total];
      showProgress(sizes.wasm[0] + sizes.data[0], sizes.wasm[1] + sizes.data[1]);
    };
  }
  Promise.all([
    fetchWithProgress('squadrun.wasm', progressOf('wasm')),
    fetchWithProgress('squadrun.data', progressOf('data')),
  ]).then(function (files) {
    return start(files[0], files[1]);
  }).catch(function (error) {
    showMessage('The game could not be loaded (' + error.message + '). Check the connection and reload the page.');
  });
})();
