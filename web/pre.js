// Runs inside the game's module before it starts. The data folder (the save file and the
// preferences) lives in the browser's IndexedDB through Emscripten's IDBFS: it is read back before
// main() runs, and the game flushes it after each atomic write (platform/web/BrowserStorage.h).
var SQUADRUN_DATA_DIR = '/save';

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir(SQUADRUN_DATA_DIR);
  FS.mount(IDBFS, {}, SQUADRUN_DATA_DIR);
  addRunDependency('squadrun-storage');
  FS.syncfs(true, function (err) {
    // Storage the browser refuses (a private window, say) leaves a fresh player, as a missing file
    // does on the desktop.
    if (err) console.warn('squadrun: the browser storage could not be read: ' + err);
    removeRunDependency('squadrun-storage');
  });
});

// One flush at a time; flushes asked for meanwhile become one more after it.
Module.squadrunStorage = (function () {
  var running = false;
  var again = false;
  var waiters = [];
  function run() {
    running = true;
    FS.syncfs(false, function (err) {
      if (err) console.warn('squadrun: the browser storage could not be written: ' + err);
      running = false;
      if (again) {
        again = false;
        run();
        return;
      }
      var done = waiters;
      waiters = [];
      done.forEach(function (resolve) { resolve(); });
    });
  }
  return {
    flush: function () {
      if (running) again = true;
      else run();
    },
    // Resolves once every flush asked for so far has reached IndexedDB.
    settled: function () {
      if (!running) return Promise.resolve();
      return new Promise(function (resolve) { waiters.push(resolve); });
    },
  };
})();
