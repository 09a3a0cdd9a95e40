// Start-up of the browser build, before the game's main: the folders the game saves into live
// in the browser's lasting storage (IndexedDB, through Emscripten's file system) and are read
// back from it first, so that the settings, records and replays of an earlier visit are there
// when the game reads its config. The content (image/, sound/, data/ and the demonstration in
// replay/0) comes from vok.data and stays in memory.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  var kept = ['/save', '/config', '/replay/1', '/replay/2'];
  ['/save', '/config', '/replay', '/replay/0', '/replay/1', '/replay/2'].forEach(function(dir) {
    try { FS.mkdir(dir); } catch (e) { /* made already by the content */ }
  });
  var stored = typeof indexedDB !== 'undefined';
  if (stored) {
    try {
      kept.forEach(function(dir) { FS.mount(IDBFS, {}, dir); });
    } catch (e) {
      stored = false;
    }
  }
  if (!stored) {
    console.warn('vok: this browser keeps no storage for the page; nothing is saved past this visit');
    return;
  }
  addRunDependency('vok-saves');
  FS.syncfs(true, function(err) {
    if (err) console.warn('vok: the saves of an earlier visit could not be read: ' + err);
    removeRunDependency('vok-saves');
  });
});
