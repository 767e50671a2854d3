// The browser entry point and window: a WebGL context on the page's canvas, whose drawing buffer
// follows the canvas's displayed size in device pixels (the page reports it), keys from the
// page's key events, and the message loop replaced by
// the page's frame callback. Loading runs one step per animation frame, so that the page shows
// the progress bar; the show, clock and music, starts from the first click, tap or key press
// after it, so that the page may start its audio. Failures and the end of the show are shown
// on the page.
#include "platform/web/clock.h"
#include "app/entry.h"
#include "app/render_window.h"
#include "app/show.h"
#include "base/settings.h"
#include "platform/web/gl.h"
#include "playback/music_control.h"
#include "platform/web/wave_device.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstring>

struct RenderWindow::State {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
};

namespace {
// The page's show and its loading, program-wide: the browser reaches them only through the free
// callbacks below, between which nothing else holds them.
struct Page {
    Show show;
    int loadStep = 0;
    bool loaded = false;
    bool playing = false;  // from the start gesture to the show's end: keys count only then
    bool shown = false;    // the first show frame is on the page
};
Page page;
// The one failure a page survives: without sound the show still plays.
const char* const soundFailure = "Failed to init sound system";

EM_BOOL keyEvent(int type, const EmscriptenKeyboardEvent* event, void*) {
    if (!page.playing) return EM_FALSE;
    // Browser key codes are the Windows virtual-key codes for every key the show tells apart.
    // A tap between two slow frames still ends the show: the loop remembers an Escape key-down.
    setKey(static_cast<unsigned>(event->keyCode), type == EMSCRIPTEN_EVENT_KEYDOWN);
    return EM_FALSE;
}

// JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(void, pageShowError, (const char* text), { zarnexPage.showError(UTF8ToString(text)); });
EM_JS(void, pageShowEnd, (), { zarnexPage.showEnd(); });
EM_JS(void, pageReady, (), { zarnexPage.ready(); });
EM_JS(void, pageShown, (), { zarnexPage.shown(); });
EM_JS(void, pageOpened, (), { zarnexPage.opened(); });
// clang-format on

// The loading loop ends before the page hears of it: a gesture made while loading starts the
// show's loop at once.
// Ends the show in order (music, resources, window) before the page hears why.
void failShow(const char* text) {
    page.playing = false;
    page.loaded = false;
    finishShow(page.show);
    showErrorBox(text);
}

void loadPass() {
    try {
        if (loadShowStep(page.show, page.loadStep++)) return;
        page.loaded = true;
    } catch (const char* text) {
        emscripten_cancel_main_loop();
        failShow(text);
        return;
    }
    emscripten_cancel_main_loop();
    pageReady();
}

void framePass() {
    zarnexMixPass();
    const bool more = runLoopPass(page.show);
    if (!page.shown) pageShown();
    page.shown = true;
    if (more) return;
    emscripten_cancel_main_loop();
    page.playing = false;
    page.loaded = false;
    finishShow(page.show);
    pageShowEnd();
}
}  // namespace

RenderWindow::RenderWindow(const char*, int width, int height, int, bool) : state_(new State) {
    emscripten_set_canvas_element_size("#canvas", width, height);
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.majorVersion = 1;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attributes);
    if (context <= 0) throw "Create GL Context failed";
    state_->context = context;
    if (emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) throw "Select Contexts failed";
    // 32-bit indices let one batch hold a whole frame of cubes.
    if (!emscripten_webgl_enable_extension(context, "OES_element_index_uint") || !glLayerStart())
        throw "Create GL Context failed";
    resizeView(width, height);
}

RenderWindow::~RenderWindow() {
    emscripten_webgl_make_context_current(0);
    emscripten_webgl_destroy_context(state_->context);
    delete state_;
}

// The page presents the canvas when the frame callback returns; what is gathered is drawn now.
void RenderWindow::swapBuffers() { glLayerFinishFrame(); }

// Key events arrive through the page's callbacks between frames; a page is never asked to quit.
bool pumpMessages() { return false; }

void showErrorBox(const char* text) { pageShowError(text); }

// Called by the page once it has WebGL: builds the window and starts loading.
extern "C" EMSCRIPTEN_KEEPALIVE void zarnexLoad() {
    if (page.show.window) return;
    // A page may load again after the end: from a new show.
    page.show = Show{};
    page.loadStep = 0;
    try {
        openShowWindow(page.show, showSettings.fullScreen);
    } catch (const char* text) {
        failShow(text);
        return;
    }
    pageOpened();
    emscripten_set_main_loop(loadPass, 0, EM_FALSE);
}

// Called by the page when the canvas's size in device pixels changes: the drawing buffer takes
// it and the view follows (the next frame redraws the atlas for a new scale).
extern "C" EMSCRIPTEN_KEEPALIVE void zarnexResize(int width, int height) {
    if (!page.show.window || width < 1 || height < 1) return;
    emscripten_set_canvas_element_size("#canvas", width, height);
    resizeView(width, height);
}

// Called by the page on the first click, tap or key press after loading: the rest of the show's
// start, its keys and the music.
extern "C" EMSCRIPTEN_KEEPALIVE void zarnexStart() {
    if (!page.loaded || page.playing) return;
    try {
        musicStart();
    } catch (const char* text) {
        if (std::strcmp(text, soundFailure) != 0) {
            failShow(text);
            return;
        }
        // Everything else is built: without sound the show goes on silently.
        showErrorBox(text);
    }
    page.playing = true;
    emscripten_set_main_loop(framePass, 0, EM_FALSE);
}

// Test hook: stops the show clock and draws the frame at show time t with the cube scenes'
// spin angle, as a run would have drawn it there.
extern "C" EMSCRIPTEN_KEEPALIVE void zarnexDrawAt(float t, float spin) {
    if (!page.show.window || !page.loaded) return;
    holdClock();
    placeShow(page.show, t, spin);
    renderFrame(page.show);
    page.show.window->swapBuffers();
}

int main() {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, keyEvent);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, keyEvent);
    return 0;
}
