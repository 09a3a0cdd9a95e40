// Start-up of the browser build, before the game's main: the folders the game saves into live
// in the browser's lasting storage (IndexedDB, through Emscripten's file system) and are read
// back from it first, so that the settings, records and replays of an earlier visit are there
// when the game reads its config. One store holds them all (/storage, one database: each
// database takes the browser a while to open), and save/, config/, replay/1 and replay/2 are
// links into it, which the game's saves follow. The content (image/, sound/, data/ and the
// demonstration in replay/0) comes from vok.data and stays in memory.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  // The game's settings from the environment come from the page's address:
  // vok.html?VOK_CLASSIC=1 plays as VOK_CLASSIC=1 does on the desktop.
  if (typeof location !== 'undefined' && typeof URLSearchParams !== 'undefined') {
    new URLSearchParams(location.search).forEach(function(value, name) {
      if (/^VOK_[A-Z0-9_]+$/.test(name)) ENV[name] = value;
    });
  }
  var kept = ['save', 'config', 'replay/1', 'replay/2'];
  var mkdir = function(d) {
    try { FS.mkdir(d); } catch (e) { /* there already */ }
  };
  var dirs = function(root) {
    ['', '/save', '/config', '/replay', '/replay/1', '/replay/2'].forEach(function(d) {
      mkdir(root + d);
    });
  };
  var stored = typeof indexedDB !== 'undefined';
  if (stored) {
    try {
      mkdir('/storage');
      FS.mount(IDBFS, {}, '/storage');
      mkdir('/replay');
      kept.forEach(function(d) { FS.symlink('/storage/' + d, '/' + d); });
    } catch (e) {
      stored = false;
    }
  }
  if (!stored) {
    console.warn('vok: this browser keeps no storage for the page; nothing is saved past this visit');
    dirs('');
    mkdir('/replay/0');
    return;
  }
  addRunDependency('vok-saves');
  FS.syncfs(true, function(err) {
    if (err) console.warn('vok: the saves of an earlier visit could not be read: ' + err);
    dirs('/storage');
    mkdir('/replay/0');
    removeRunDependency('vok-saves');
  });
});
