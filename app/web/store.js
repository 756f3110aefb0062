// app/web/store.js — the page's store: the save folder kept in IndexedDB, read before the first frame.
//
// The game keeps its store (prefs.db, analytics.jsonl) in SDL's preference folder, /libsdl/village in
// a page. That folder is an IndexedDB file system (IDBFS): the game reads and writes a copy in memory,
// and a sync copies the folder's changed files to IndexedDB.
//
// - The start sync reads the saved folder in before main runs (a run dependency), so the first frame
//   already sees the stored progress.
// - Durability, in the words of the store's rule: in a page, flush makes every write so far durable
//   once the sync that follows it completes; a page closed or killed between the flush returning and
//   that sync completing may lose those writes (they are in memory only), and keeps everything that
//   an earlier completed sync carried. After every frame the folder is compared with what was last
//   synced (file sizes and modification times), and a changed folder starts a sync at once, in the
//   same browser callback as the flush; changes made while a sync runs are synced when it ends.
//   Module.villageStore records the window (flush seen to sync complete) for measurement.
// - A second tab of the same page does not open the store at all: index.html holds a Web Lock for the
//   page's life and says the store is in use when it cannot get it.
var villageStoreDir = '/libsdl/village';
Module.villageStore = {
  startSyncMs: -1, // how long the start sync took
  syncs: 0,        // syncs completed after a change
  lastWindowMs: -1, // the last change's window: seen after its frame to its sync complete
  maxWindowMs: -1,
  pending: false,  // a change not yet synced, or a sync running
  error: ''
};
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdirTree(villageStoreDir);
  FS.mount(IDBFS, {}, villageStoreDir);
  addRunDependency('village-store');
  var began = performance.now();
  FS.syncfs(true, function (err) {
    if (err) {
      Module.villageStore.error = String(err);
      console.error('village: store: cannot read the saved store from IndexedDB (' + err + '); starting empty');
    }
    Module.villageStore.startSyncMs = performance.now() - began;
    Module.villageStoreSeen = villageStoreState();
    removeRunDependency('village-store');
  });
});

// The folder's files as "name size mtime" lines: a change to any of them changes this text.
function villageStoreState() {
  var lines = [];
  try {
    FS.readdir(villageStoreDir).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var st = FS.stat(villageStoreDir + '/' + name);
      lines.push(name + ' ' + st.size + ' ' + (+st.mtime));
    });
  } catch (e) {
    return '';
  }
  return lines.sort().join('\n');
}

// For the page's tests: a digest of every file in the save folder, as the game sees it now.
Module.villageStoreDigest = function () {
  var out = [];
  try {
    FS.readdir(villageStoreDir).sort().forEach(function (name) {
      if (name === '.' || name === '..') return;
      var bytes = FS.readFile(villageStoreDir + '/' + name);
      var h = 2166136261;
      for (var i = 0; i < bytes.length; i++) h = Math.imul(h ^ bytes[i], 16777619) >>> 0;
      out.push(name + ' ' + bytes.length + ' ' + h.toString(16));
    });
  } catch (e) {
    return '';
  }
  return out.join('\n');
};

// Going out of sight: SDL's own listener (added when the window opened, so before this one) queues the
// event, and a frame is run at once to act on it, since a hidden page gets no further display frames.
var villageWatchingSight = false;
function villageWatchSight() {
  villageWatchingSight = true;
  var hide = function () {
    if (document.visibilityState === 'hidden' && Module._villageFrameNow) Module._villageFrameNow();
  };
  document.addEventListener('visibilitychange', hide);
}

var villageSyncRunning = false;
Module.villageAfterFrame = function () {
  if (!villageWatchingSight) villageWatchSight();
  if (villageSyncRunning) return; // its end looks again
  var state = villageStoreState();
  if (state === Module.villageStoreSeen) return;
  Module.villageStoreSeen = state;
  villageSyncRunning = true;
  Module.villageStore.pending = true;
  var began = performance.now();
  FS.syncfs(false, function (err) {
    villageSyncRunning = false;
    var store = Module.villageStore;
    if (err) {
      store.error = String(err);
      console.error('village: store: cannot write the store to IndexedDB (' + err + '); retrying after the next change');
      Module.villageStoreSeen = ''; // retry with the next frame's look
    } else {
      store.syncs++;
      store.lastWindowMs = performance.now() - began;
      store.maxWindowMs = Math.max(store.maxWindowMs, store.lastWindowMs);
    }
    store.pending = false;
    Module.villageAfterFrame(); // changes made while it ran
  });
};
