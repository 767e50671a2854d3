// The wave device on Web Audio. An audio worklet plays from a queue of its own on the browser's
// audio thread, so that a slow frame on the page never starves it: each mixing pass copies the
// newly rendered part of the ring into that queue, up to one ring ahead of what the worklet has
// played, and the worklet's reports of what it has played are the play position. The page has
// no threads: the passes run whenever such a report arrives (a hidden page's timers may be slowed
// to one a minute, its audio is not) and at each of the page's frames. Browsers without audio
// worklets get a processing callback on the page that walks the ring itself.
#include "base/platform.h"
#include "platform/web/wave_device.h"

#include <emscripten/emscripten.h>

// The mixing pass the wave output hands over, and its context; no pass once the ring is taken back.
struct WaveDevice {
    void (*pass)(void*) = nullptr;
    void* context = nullptr;
};

// JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(void, webAudioFeed, (), { Module.zarnexAudio.feed(); });
EM_JS(void, webAudioMixPass, (), {
    const a = Module.zarnexAudio;
    if (a && a.device) Module._zarnexMixPass(a.device);
});
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE void zarnexMixPass(WaveDevice* device) {
    if (!device || !device->pass) return;
    device->pass(device->context);
    webAudioFeed();
}

void mixPassNow() { webAudioMixPass(); }

// The page's audio state lives in Module.zarnexAudio. When the page sets zarnexAudio.capture to
// an Int16Array before the show starts, the fallback callback also copies what it hands out into it.
// The worklet's module loads while the show starts. Its queue is fed from the ring up to one ring
// ahead of the play position, less a block (margin, 20 ms rounded up): the wave output refills
// the ring in blocks of 20 ms behind that position, so the block being played may still hold
// the last lap's sound.
// The worklet reports what it has played, and at which audio frame, about every 23 ms and at
// once when its queue has run dry. A busy page may get those reports late (its frames come
// first), so the play position is the last report carried forward by the audio clock since,
// never past what the worklet was given and never backwards (advance): the ring behind it has
// been copied to the queue already.
// JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(int, webAudioOpen, (int rate, WaveDevice* device), {
    try {
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return 0;
        const context = new Context({sampleRate: rate});
        if (context.sampleRate !== rate) {
            context.close();
            return 0;
        }
        const capture = Module.zarnexAudio ? Module.zarnexAudio.capture : null;
        const a = {context: context, device: device, node: null, started: false, ring: 0, frames: 0, offset: 0, played: 0,
                   playedFrames: 0, sent: 0, margin: 0, queue: [], loading: null, report: null,
                   feed: () => {}, advance: () => {},
                   capture: capture, captured: 0};
        Module.zarnexAudio = a;
        if (context.audioWorklet && window.AudioWorkletNode) {
            const processor = function() {
                registerProcessor('zarnex-queue', class extends AudioWorkletProcessor {
                    constructor() {
                        super();
                        this.chunks = [];
                        this.at = 0;
                        this.played = 0;
                        this.reported = 0;
                        this.ended = false;
                        this.port.onmessage = (event) => {
                            if (event.data) {
                                this.chunks.push(new Int16Array(event.data));
                            } else {
                                this.chunks = [];
                                this.ended = true;
                            }
                        };
                    }
                    process(inputs, outputs) {
                        const left = outputs[0][0];
                        const right = outputs[0][1];
                        let i = 0;
                        while (i < left.length && this.chunks.length) {
                            const chunk = this.chunks[0];
                            for (; i < left.length && this.at < chunk.length; ++i, this.at += 2) {
                                left[i] = chunk[this.at] / 32768;
                                right[i] = chunk[this.at + 1] / 32768;
                            }
                            if (this.at === chunk.length) {
                                this.chunks.shift();
                                this.at = 0;
                            }
                        }
                        left.fill(0, i);
                        right.fill(0, i);
                        this.played += i;
                        if (this.played - this.reported >= 1024 || (i < left.length && this.played !== this.reported)) {
                            this.reported = this.played;
                            this.port.postMessage([this.played, currentFrame + left.length]);
                        }
                        return !this.ended;
                    }
                });
            };
            const url = URL.createObjectURL(new Blob(['(' + processor + ')();'], {type: 'text/javascript'}));
            a.loading = context.audioWorklet.addModule(url);
            const revoke = () => URL.revokeObjectURL(url);
            a.loading.then(revoke, revoke);
            a.margin = Math.ceil(rate / 50) + 4;
            a.advance = () => {
                if (!a.report || !a.node) return;
                const now = Math.round(a.context.currentTime * a.context.sampleRate);
                const played = Math.min(a.report[0] + Math.max(0, now - a.report[1]), a.sent);
                if (played <= a.playedFrames) return;
                a.playedFrames = played;
                a.played = (played * 4) >>> 0;
            };
            a.feed = () => {
                if (!a.started || !a.frames) return;
                const end = a.playedFrames + a.frames - a.margin;
                while (a.sent < end) {
                    const at = a.sent % a.frames;
                    const n = Math.min(end - a.sent, a.frames - at);
                    a.queue.push(HEAP16.slice(a.ring + 2 * at, a.ring + 2 * (at + n)).buffer);
                    a.sent += n;
                }
                if (!a.node) return;
                for (const chunk of a.queue) a.node.port.postMessage(chunk, [chunk]);
                a.queue = [];
            };
        }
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
    a.started = true;
    a.played = 0;
    a.playedFrames = 0;
    a.report = null;
    a.sent = 0;
    a.queue = [];
    const fallback = function() {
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
            if (a.frames !== 0) a.played = (a.played + 4 * frames) >>> 0;
            Module._zarnexMixPass(a.device);
        };
        a.node.connect(a.context.destination);
    };
    if (!a.loading) {
        fallback();
    } else {
        a.loading.then(() => {
            if (!a.started || a.node) return;
            a.node = new AudioWorkletNode(a.context, 'zarnex-queue', {numberOfInputs: 0, outputChannelCount: [2]});
            a.node.port.onmessage = (event) => {
                a.report = event.data;
                Module._zarnexMixPass(a.device);
            };
            a.node.connect(a.context.destination);
            a.feed();
        }, () => {
            if (!a.started || a.node) return;
            a.loading = null;
            a.feed = () => {};
            fallback();
        });
        a.feed();
    }
    a.context.resume();
});

EM_JS(uint32_t, webAudioPosition, (), {
    const a = Module.zarnexAudio;
    if (!a) return 0;
    a.advance();
    return a.played;
});

EM_JS(void, webAudioReset, (), {
    const a = Module.zarnexAudio;
    if (!a) return;
    if (a.node) {
        if (a.node.port) a.node.port.postMessage(null);
        a.node.onaudioprocess = null;
        a.node.disconnect();
        a.node = null;
    }
    a.started = false;
    a.frames = 0;
    a.played = 0;
});

EM_JS(void, webAudioClose, (), {
    const a = Module.zarnexAudio;
    if (!a) return;
    a.device = 0;
    if (a.context) {
        a.context.close();
        a.context = null;
    }
});
// clang-format on

// A suspended context calls back no more, so the position stands still meanwhile.
// JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(void, webAudioPause, (int paused), {
    const a = Module.zarnexAudio;
    if (!a || !a.context) return;
    if (paused)
        a.context.suspend();
    else
        a.context.resume();
});
// clang-format on

WaveDevice* waveDeviceOpen(int rate) {
    WaveDevice* device = new WaveDevice;
    if (webAudioOpen(rate, device)) return device;
    delete device;
    return nullptr;
}
void waveDevicePrepare(WaveDevice*, int16_t* ring, uint32_t bytes) { webAudioPrepare(ring, bytes); }
void waveDeviceStart(WaveDevice*) { webAudioStart(); }
uint32_t waveDevicePosition(WaveDevice*) { return webAudioPosition(); }

// What was fed or the ring keeps sounding after it is taken back, until the device is reset;
// the passes and the feeding end here.
void waveDeviceUnprepare(WaveDevice* device) { device->pass = nullptr; }

void waveDevicePause(WaveDevice*, bool paused) { webAudioPause(paused ? 1 : 0); }
void waveDeviceReset(WaveDevice*) { webAudioReset(); }
void waveDeviceClose(WaveDevice* device) {
    webAudioClose();
    delete device;
}

bool waveDeviceTakesMixing(WaveDevice* device, void (*pass)(void*), void* context) {
    device->pass = pass;
    device->context = context;
    return true;
}

void waveDeviceRaisePriority() {}
