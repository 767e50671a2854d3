// The wave device on Web Audio: an audio processing callback on the page walks the looping
// ring in the program's memory and counts the bytes it has handed out, which is the play
// position. The page has no threads: a 5 ms page timer runs the mixing passes instead.
#include "base/platform.h"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>

namespace {
long mixingTimer = 0;
void (*mixingPass)() = nullptr;

void runPass(void*) { mixingPass(); }
}  // namespace

// Also run after each audio callback: a hidden page's timers may be slowed to one a minute,
// its audio callbacks are not.
extern "C" EMSCRIPTEN_KEEPALIVE void zarnexMixPass() {
    if (mixingPass) mixingPass();
}

// The page's audio state lives in Module.zarnexAudio. When the page sets zarnexAudio.capture to
// an Int16Array before the show starts, the callback also copies what it hands out into it.
EM_JS(int, webAudioOpen, (int rate), {
    try {
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return 0;
        const context = new Context({sampleRate: rate});
        if (context.sampleRate !== rate) {
            context.close();
            return 0;
        }
        const capture = Module.zarnexAudio ? Module.zarnexAudio.capture : null;
        Module.zarnexAudio = {context: context, node: null, ring: 0, frames: 0, offset: 0, played: 0,
                              capture: capture, captured: 0};
        return 1;
    } catch (error) {
        return 0;
    }
});

EM_JS(void, webAudioPrepare, (int16_t* ring, uint32_t bytes), {
    const a = Module.zarnexAudio;
    a.ring = ring >> 1;
    a.frames = bytes >>> 2;
    a.offset = 0;
});

EM_JS(void, webAudioStart, (), {
    const a = Module.zarnexAudio;
    a.played = 0;
    a.node = a.context.createScriptProcessor(2048, 0, 2);
    a.node.onaudioprocess = function(event) {
        const left = event.outputBuffer.getChannelData(0);
        const right = event.outputBuffer.getChannelData(1);
        const frames = left.length;
        for (let i = 0; i < frames; ++i) {
            if (a.frames === 0) {
                left[i] = right[i] = 0;
                continue;
            }
            const at = a.ring + 2 * a.offset;
            const l = HEAP16[at], r = HEAP16[at + 1];
            left[i] = l / 32768;
            right[i] = r / 32768;
            if (a.capture && a.captured + 1 < a.capture.length) {
                a.capture[a.captured++] = l;
                a.capture[a.captured++] = r;
            }
            if (++a.offset === a.frames) a.offset = 0;
        }
        // After the copy: once the mixing passes see the new position, those bytes are free.
        if (a.frames !== 0) a.played = (a.played + 4 * frames) >>> 0;
        Module._zarnexMixPass();
    };
    a.node.connect(a.context.destination);
    a.context.resume();
});

EM_JS(uint32_t, webAudioPosition, (), { return Module.zarnexAudio ? Module.zarnexAudio.played : 0; });

EM_JS(void, webAudioReset, (), {
    const a = Module.zarnexAudio;
    if (!a) return;
    if (a.node) {
        a.node.onaudioprocess = null;
        a.node.disconnect();
        a.node = null;
    }
    a.frames = 0;
    a.played = 0;
});

EM_JS(void, webAudioClose, (), {
    const a = Module.zarnexAudio;
    if (a && a.context) {
        a.context.close();
        a.context = null;
    }
});

// A suspended context calls back no more, so the position stands still meanwhile.
EM_JS(void, webAudioPause, (int paused), {
    const a = Module.zarnexAudio;
    if (!a || !a.context) return;
    if (paused)
        a.context.suspend();
    else
        a.context.resume();
});

bool waveDeviceOpen(int rate) { return webAudioOpen(rate) != 0; }
void waveDevicePrepare(int16_t* ring, uint32_t bytes) { webAudioPrepare(ring, bytes); }
void waveDeviceStart() { webAudioStart(); }
uint32_t waveDevicePosition() { return webAudioPosition(); }

// The ring keeps sounding after it is taken back, until the device is reset; the passes end here.
void waveDeviceUnprepare() {
    if (mixingTimer) emscripten_clear_interval(mixingTimer);
    mixingTimer = 0;
    mixingPass = nullptr;
}

void waveDevicePause(bool paused) { webAudioPause(paused ? 1 : 0); }
void waveDeviceReset() { webAudioReset(); }
void waveDeviceClose() { webAudioClose(); }

bool waveDeviceTakesMixing(void (*pass)()) {
    mixingPass = pass;
    mixingTimer = emscripten_set_interval(runPass, 5.0, nullptr);
    return true;
}

void waveDeviceRaisePriority() {}
