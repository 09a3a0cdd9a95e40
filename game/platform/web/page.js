// The page side of the browser build (game/platform/web/page.h): the canvas, the clock, the
// keys, the pad, the sound and the copy of the save folders into the browser's storage.
mergeInto(LibraryManager.library, {
  $VokPage__postset: 'VokPage.start();',
  $VokPage: {
    canvas: null,
    context: null,
    image: null,
    keys: [],          // key events not yet taken by the game: [kind, code, key]
    keysTaken: 0,      // key events the game has taken
    held: {},          // codes held down, released by the page when it loses the focus
    wake: null,        // the game's wake-up while it sleeps
    port: null,
    frames: null,      // when each picture was shown (ms): a ring of 8192, made at start
    frameCount: 0,
    soundOn: false,    // the game opened its sound
    decoder: null,     // an offline audio context that decodes the effects at once
    audio: null,       // the effects' audio context, made at the first key or click
    sounds: [null],    // by number: {buffer, failed, volume, plays} (effects) or {url} (music)
    channels: {},      // effect channel -> {source, sound, loops, pending}
    channelGain: {},
    channelVolume: {},
    music: null,       // {element, sound, left, waiting, node}: the music playing
    musicVolume: 1,
    musicGain: null,
    bus: null,         // every channel and the music meet here, then pass the curve
    shaper: null,
    curve: null,       // the mix's post-mix curve (page_sound_curve), or null
    syncing: false,
    syncAgain: false,
    syncWaiters: [],

    start: function() {
      VokPage.frames = new Float64Array(8192);
      // A message to ourselves comes back at once, without the browser's 4 ms floor on
      // repeated timers: the game's 1 ms frame-wait steps stay 1 ms.
      var channel = new MessageChannel();
      VokPage.port = channel.port2;
      channel.port1.onmessage = function() {
        var wake = VokPage.wake;
        VokPage.wake = null;
        if (wake) wake();
      };
      // The keys the game uses, and those that would scroll or leave the page, stay with it.
      var kept = {ArrowUp: 1, ArrowDown: 1, ArrowLeft: 1, ArrowRight: 1, Space: 1, PageUp: 1,
                  PageDown: 1, Home: 1, End: 1, F1: 1, F2: 1, F11: 1, Tab: 1, Backspace: 1};
      var onKey = function(e) {
        var down = e.type === 'keydown';
        if (down) VokPage.resumeSound();
        if (kept[e.code] || e.code.indexOf('Numpad') === 0 || (e.altKey && e.code === 'Enter'))
          e.preventDefault();
        if (down && e.repeat) return;
        if (down) VokPage.held[e.code] = e.key; else delete VokPage.held[e.code];
        VokPage.keys.push([down ? 1 : 2, e.code || '', e.key || '']);
        if (VokPage.keys.length > 1024) VokPage.keys.shift();
      };
      window.addEventListener('keydown', onKey, true);
      window.addEventListener('keyup', onKey, true);
      // Keys let go while another window has the focus never reach the page: they are let go
      // when it loses the focus.
      window.addEventListener('blur', function() {
        for (var code in VokPage.held) VokPage.keys.push([2, code, VokPage.held[code]]);
        VokPage.held = {};
      });
      ['pointerdown', 'touchstart'].forEach(function(type) {
        window.addEventListener(type, function() { VokPage.resumeSound(); }, true);
      });
      // A hidden page plays no sound: its frames slow to the browser's pace for hidden pages.
      document.addEventListener('visibilitychange', function() {
        var a = VokPage.audio, m = VokPage.music;
        if (document.hidden) {
          if (a && a.state === 'running') { VokPage.hiddenStop = true; a.suspend(); }
          if (m) m.element.pause();
          return;
        }
        if (a && VokPage.hiddenStop) { VokPage.hiddenStop = false; a.resume(); }
        if (m) VokPage.playMusic();
      });
      window.addEventListener('resize', function() { VokPage.fit(); });
      document.addEventListener('fullscreenchange', function() { VokPage.fit(); });
      Module['vokFrameTimes'] = function(n) {
        var count = Math.min(n, VokPage.frameCount, VokPage.frames.length), out = [];
        for (var i = VokPage.frameCount - count; i < VokPage.frameCount; i++)
          out.push(VokPage.frames[i % VokPage.frames.length]);
        return out;
      };
      Module['vokFramesShown'] = function() { return VokPage.frameCount; };
      // Key events the page has seen and the game has taken, for tests that must know that a
      // key was held while the game looked.
      Module['vokKeys'] = function() {
        return {taken: VokPage.keysTaken, waiting: VokPage.keys.length};
      };
      Module['vokToggleFullScreen'] = function() { return VokPage.toggleFullScreen(); };
      Module['vokSoundState'] = function() { return VokPage.soundStateNow(); };
      Module['vokStorageIdle'] = function() {
        return new Promise(function(resolve) {
          if (!VokPage.syncing) resolve(); else VokPage.syncWaiters.push(resolve);
        });
      };
    },

    // The canvas keeps the game's pixels; the page shows it at the largest whole number of
    // screen pixels per game pixel that fits its box (or the full screen), never smoothed.
    fit: function() {
      var c = VokPage.canvas;
      if (!c || !c.width) return;
      var box = document.fullscreenElement || c.parentElement;
      var ratio = window.devicePixelRatio || 1;
      var w = box.clientWidth, h = box.clientHeight;
      if (document.fullscreenElement) { w = window.innerWidth; h = window.innerHeight; }
      var n = Math.max(1, Math.floor(Math.min(w * ratio / c.width, h * ratio / c.height)));
      c.style.width = (c.width * n / ratio) + 'px';
      c.style.height = (c.height * n / ratio) + 'px';
      c.dataset.scale = n;
    },

    toggleFullScreen: function() {
      var box = VokPage.canvas ? VokPage.canvas.parentElement : null;
      if (document.fullscreenElement) {
        document.exitFullscreen().catch(function() {});
        return 1;
      }
      if (!box || !box.requestFullscreen) return 0;
      box.requestFullscreen().catch(function() {});
      return 1;
    },

    // The audio context is made at the first key or click: a browser lets a page sound only
    // from then on, and making one can take the page's thread for a while (up to a second
    // in headless Chromium here), better at a key than in the middle of the logo.
    resumeSound: function() {
      if (VokPage.soundOn && !VokPage.audio) {
        var Context = window.AudioContext || window.webkitAudioContext;
        try { VokPage.audio = new Context(); } catch (e) { VokPage.soundOn = false; }
        var a = VokPage.audio;
        if (a) {
          a.onstatechange = VokPage.soundState;
          VokPage.shaper = a.createWaveShaper();
          VokPage.shaper.curve = VokPage.curve;
          VokPage.shaper.connect(a.destination);
          VokPage.bus = a.createGain();
          VokPage.bus.connect(VokPage.shaper);
          VokPage.musicGain = a.createGain();
          VokPage.musicGain.gain.value = VokPage.musicVolume;
          VokPage.musicGain.connect(VokPage.bus);
          if (VokPage.music) VokPage.routeMusic(VokPage.music);
        }
        VokPage.soundState();
      }
      var a = VokPage.audio;
      if (a && a.state === 'suspended' && !document.hidden) a.resume().catch(function() {});
      if (VokPage.music && VokPage.music.waiting) VokPage.playMusic();
    },

    // The music's element joins the mix (through the music's volume) once there is one.
    routeMusic: function(m) {
      if (!VokPage.audio || m.node) return;
      try {
        m.node = VokPage.audio.createMediaElementSource(m.element);
        m.node.connect(VokPage.musicGain);
        m.element.volume = 1;
      } catch (e) { /* heard as the element plays it */ }
    },

    // The music streams from a media element, decoded as it plays: decoding whole songs up
    // front stalls the page for frames at a time. Before the first key the browser refuses to
    // play it; it is asked again at the first key.
    playMusic: function() {
      var m = VokPage.music;
      if (!m || document.hidden) return;
      m.waiting = false;
      var playing = m.element.play();
      if (playing && playing.catch) playing.catch(function() { if (VokPage.music === m) m.waiting = true; });
    },

    soundStateNow: function() {
      if (!VokPage.soundOn) return 'none';
      return VokPage.audio ? VokPage.audio.state : 'waiting';
    },

    soundState: function() {
      document.dispatchEvent(new CustomEvent('voksound', {detail: VokPage.soundStateNow()}));
    },

    // ---- Sound
    // One play of an effect: its own gain (the sound's volume), then the channel's.
    begin: function(channel, sound, loops) {
      var a = VokPage.audio, s = VokPage.sounds[sound], slot = VokPage.channels[channel];
      if (!s || !s.buffer || !slot) return;
      var source = a.createBufferSource();
      source.buffer = s.buffer;
      if (loops !== 0) {
        source.loop = true;
        if (loops > 0) source.stop(a.currentTime + s.buffer.duration * (loops + 1));
      }
      var gain = a.createGain();
      gain.gain.value = s.volume;
      source.connect(gain);
      gain.connect(VokPage.channelGainOf(channel));
      s.plays.push(gain);
      source.onended = function() {
        if (slot.source === source) slot.source = null;
        var i = s.plays.indexOf(gain);
        if (i >= 0) s.plays.splice(i, 1);
        gain.disconnect();
      };
      slot.source = source;
      slot.pending = false;
      source.start();
    },

    channelGainOf: function(channel) {
      var g = VokPage.channelGain[channel];
      if (!g) {
        g = VokPage.audio.createGain();
        var v = VokPage.channelVolume[channel];
        g.gain.value = v === undefined ? 1 : v;
        g.connect(VokPage.bus);
        VokPage.channelGain[channel] = g;
      }
      return g;
    },

    stop: function(channel) {
      if (channel < 0) {
        var m = VokPage.music;
        if (m) {
          m.element.pause();
          if (m.node) m.node.disconnect();
        }
        VokPage.music = null;
        return;
      }
      var slot = VokPage.channels[channel];
      if (!slot) return;
      if (slot.source) {
        try { slot.source.stop(); } catch (e) {}
      }
      delete VokPage.channels[channel];
    },

    // ---- Storage
    saveSoon: function() {
      if (typeof FS === 'undefined' || !FS.syncfs) return;
      if (VokPage.syncing) { VokPage.syncAgain = true; return; }
      VokPage.syncing = true;
      FS.syncfs(false, function(err) {
        if (err) err && console.warn('vok: the saves could not be copied to the browser storage: ' + err);
        VokPage.syncing = false;
        if (VokPage.syncAgain) { VokPage.syncAgain = false; VokPage.saveSoon(); return; }
        var waiters = VokPage.syncWaiters;
        VokPage.syncWaiters = [];
        waiters.forEach(function(resolve) { resolve(); });
      });
    },
  },

  page_canvas_size__deps: ['$VokPage'],
  page_canvas_size: function(w, h) {
    var c = VokPage.canvas = Module['canvas'];
    if (!c) return;
    c.width = w;
    c.height = h;
    VokPage.context = c.getContext('2d', {alpha: false});
    VokPage.image = VokPage.context.createImageData(w, h);
    VokPage.fit();
  },

  page_canvas_show__deps: ['$VokPage'],
  page_canvas_show: function(rgba, w, h, top, bottom) {
    var p = VokPage;
    if (!p.context) return;
    if (p.image.width !== w || p.image.height !== h) {
      p.image = p.context.createImageData(w, h);
      top = 0;
      bottom = h;
    }
    if (bottom > top) {
      p.image.data.set(HEAPU8.subarray(rgba + top * w * 4, rgba + bottom * w * 4), top * w * 4);
      p.context.putImageData(p.image, 0, 0, 0, top, w, bottom - top);
    }
    p.frames[p.frameCount % p.frames.length] = performance.now();
    p.frameCount++;
    if (p.frameCount === 1) {
      Module['vokFirstFrameAt'] = performance.now();
      document.dispatchEvent(new CustomEvent('vokframe'));
    }
  },

  page_toggle_full_screen__deps: ['$VokPage'],
  page_toggle_full_screen: function() {
    return VokPage.toggleFullScreen();
  },

  page_show_cursor__deps: ['$VokPage'],
  page_show_cursor: function(on) {
    if (Module['canvas']) Module['canvas'].style.cursor = on ? 'default' : 'none';
  },

  page_clock_ms: function() {
    return performance.now();
  },

  page_sleep__deps: ['$VokPage'],
  page_sleep: function(ms) {
    return Asyncify.handleSleep(function(wakeUp) {
      VokPage.wake = wakeUp;
      if (ms <= 0) VokPage.port.postMessage(0);
      else setTimeout(function() { VokPage.port.postMessage(0); }, ms);
    });
  },

  page_next_key__deps: ['$VokPage'],
  page_next_key: function(code, codeSize, key, keySize) {
    var e = VokPage.keys.shift();
    if (!e) return 0;
    VokPage.keysTaken++;
    var ascii = function(s) { return s.replace(/[^\x20-\x7e]/g, '?'); };
    stringToUTF8(ascii(e[1]), code, codeSize);
    stringToUTF8(e[2].length === 1 ? ascii(e[2]) : ascii(e[2]).slice(0, keySize - 1), key, keySize);
    return e[0];
  },

  page_read_pad: function(axes, maxAxes, buttons, maxButtons, hat) {
    HEAP32[hat >> 2] = 0;
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    var pad = null;
    for (var i = 0; i < pads.length && !pad; i++) if (pads[i] && pads[i].connected) pad = pads[i];
    if (!pad) return 0;
    for (var i = 0; i < maxAxes && i < pad.axes.length; i++) {
      var v = Math.max(-1, Math.min(1, pad.axes[i] || 0));
      HEAP16[(axes >> 1) + i] = Math.max(-32768, Math.min(32767, Math.round(v * 32767)));
    }
    for (var i = 0; i < maxButtons && i < pad.buttons.length; i++) {
      var b = pad.buttons[i];
      HEAPU8[buttons + i] = (typeof b === 'object' ? b.pressed : b > 0.5) ? 1 : 0;
    }
    // The standard layout's cross is buttons 12 to 15 (up, down, left, right): the hat.
    if (pad.mapping === 'standard' && pad.buttons.length > 15) {
      var on = function(i) { return pad.buttons[i].pressed; };
      HEAP32[hat >> 2] = (on(12) ? 1 : 0) | (on(15) ? 2 : 0) | (on(13) ? 4 : 0) | (on(14) ? 8 : 0);
    }
    return 1;
  },

  page_sound_open__deps: ['$VokPage'],
  page_sound_open: function() {
    if (!VokPage.soundOn) {
      if (!(window.AudioContext || window.webkitAudioContext) || !window.OfflineAudioContext) return 0;
      try { VokPage.decoder = new OfflineAudioContext(2, 44100, 44100); } catch (e) { return 0; }
      VokPage.soundOn = true;
      VokPage.soundState();
    }
    return 1;
  },

  page_sound_close__deps: ['$VokPage'],
  page_sound_close: function() {
    for (var ch in VokPage.channels) VokPage.stop(+ch);
    VokPage.stop(-1);
  },

  page_sound_load__deps: ['$VokPage'],
  page_sound_load: function(data, size, music) {
    if (!VokPage.soundOn) return 0;
    var id = VokPage.sounds.length;
    var bytes = HEAPU8.slice(data, data + size);
    if (music) {
      VokPage.sounds.push({url: URL.createObjectURL(new Blob([bytes]))});
      return id;
    }
    var s = {buffer: null, failed: false, volume: 1, plays: []};
    VokPage.sounds.push(s);
    VokPage.decoder.decodeAudioData(bytes.buffer, function(buffer) {
      s.buffer = buffer;
      // Plays asked for while the file was being decoded start now.
      for (var ch in VokPage.channels) {
        var slot = VokPage.channels[ch];
        if (slot.pending && slot.sound === id) VokPage.begin(+ch, id, slot.loops);
      }
    }, function() {
      s.failed = true;
      console.warn('vok: a sound file could not be decoded');
    });
    return id;
  },

  page_sound_free__deps: ['$VokPage'],
  page_sound_free: function(sound) {
    var s = VokPage.sounds[sound];
    if (s && s.url) URL.revokeObjectURL(s.url);
    VokPage.sounds[sound] = null;
  },

  page_sound_play__deps: ['$VokPage'],
  page_sound_play: function(channel, sound, loops) {
    var a = VokPage.audio, s = VokPage.sounds[sound];
    VokPage.stop(channel);
    if (!VokPage.soundOn || !s) return;
    if (channel < 0) {
      if (!s.url) return;
      var element = new Audio(s.url);
      element.loop = loops < 0;
      element.volume = VokPage.musicVolume;
      var m = VokPage.music = {element: element, sound: sound, left: loops, waiting: false, node: null};
      VokPage.routeMusic(m);
      element.onended = function() {
        if (VokPage.music !== m) return;
        if (m.left > 0) { m.left--; element.currentTime = 0; VokPage.playMusic(); }
        else VokPage.music = null;
      };
      VokPage.playMusic();
      return;
    }
    if (s.failed || s.url) return;
    // Until the first key lets the page sound, an effect is over as soon as it starts, so
    // that none are saved up to be heard all at once.
    if (!a || a.state !== 'running') return;
    VokPage.channels[channel] = {source: null, sound: sound, loops: loops, pending: true};
    if (s.buffer) VokPage.begin(channel, sound, loops);
  },

  page_sound_stop__deps: ['$VokPage'],
  page_sound_stop: function(channel) {
    if (channel !== -2) { VokPage.stop(channel); return; }
    for (var ch in VokPage.channels) VokPage.stop(+ch);
  },

  page_sound_playing__deps: ['$VokPage'],
  page_sound_playing: function(channel) {
    if (channel < 0) return VokPage.music ? 1 : 0;
    var slot = VokPage.channels[channel];
    return slot && (slot.pending || slot.source) ? 1 : 0;
  },

  page_sound_volume__deps: ['$VokPage'],
  page_sound_volume: function(sound, volume) {
    var s = VokPage.sounds[sound];
    if (!s || s.url) return;
    s.volume = volume / 128;
    s.plays.forEach(function(gain) { gain.gain.value = s.volume; });
  },

  page_channel_volume__deps: ['$VokPage'],
  page_channel_volume: function(channel, volume) {
    VokPage.channelVolume[channel] = volume / 128;
    if (VokPage.channelGain[channel]) VokPage.channelGain[channel].gain.value = volume / 128;
  },

  page_music_volume__deps: ['$VokPage'],
  page_music_volume: function(volume) {
    VokPage.musicVolume = volume / 128;
    if (VokPage.musicGain) VokPage.musicGain.gain.value = VokPage.musicVolume;
    else if (VokPage.music) VokPage.music.element.volume = VokPage.musicVolume;
  },

  page_sound_curve__deps: ['$VokPage'],
  page_sound_curve: function(curve, n) {
    VokPage.curve = n > 0 ? HEAPF32.slice(curve >> 2, (curve >> 2) + n) : null;
    if (VokPage.shaper) VokPage.shaper.curve = VokPage.curve;
  },

  page_files_saved__deps: ['$VokPage'],
  page_files_saved: function() {
    VokPage.saveSoon();
  },
});
