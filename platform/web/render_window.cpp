// The browser entry point and window: a WebGL context on the page's canvas, whose drawing buffer
// follows the canvas's displayed size in device pixels (the page reports it), keys from the
// page's key events, and the message loop replaced by the page's frame callback. Loading runs one
// step per animation frame, so that the page shows the progress bar; the show, clock and music,
// starts from the first click, tap or key press after it, so that the page may start its audio.
// Failures and the end of the show are shown on the page.
#include "app/entry.h"
#include "platform/web/gl.h"
#include "platform/web/wave_device.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

struct RenderWindow::State {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
};

namespace {
// The page's show and its loading: every callback of the browser's is handed it.
struct Page {
    Show show;
    int loadStep = 0;
    bool loaded = false;
    bool playing = false;  // from the start gesture to the show's end: keys count only then
    bool shown = false;    // the first show frame is on the page
};

// JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(void, pageShowError, (const char* text), { zarnexPage.showError(UTF8ToString(text)); });
EM_JS(void, pageShowEnd, (), { zarnexPage.showEnd(); });
EM_JS(void, pageReady, (), { zarnexPage.ready(); });
EM_JS(void, pageShown, (), { zarnexPage.shown(); });
EM_JS(void, pageOpened, (), { zarnexPage.opened(); });
// The page's record is kept by the page's script, which calls the exported functions below: the
// runtime calls the first of them before main.
EM_JS(Page*, pageRecordKept, (), { return Module.zarnexPageRecord || 0; });
EM_JS(void, keepPageRecord, (Page* page), { Module.zarnexPageRecord = page; });
// clang-format on

Page& pageRecord() {
    Page* page = pageRecordKept();
    if (!page) {
        page = new Page;
        keepPageRecord(page);
    }
    return *page;
}

EM_BOOL keyEvent(int type, const EmscriptenKeyboardEvent* event, void* context) {
    Page& page = *static_cast<Page*>(context);
    if (!page.playing) return EM_FALSE;
    // Browser key codes are the Windows virtual-key codes for every key the show tells apart.
    // A tap between two slow frames still ends the show: the show remembers an Escape key-down.
    WindowEvents events;
    reportKey(events, static_cast<unsigned>(event->keyCode), type == EMSCRIPTEN_EVENT_KEYDOWN);
    applyEvents(page.show, events);
    return EM_FALSE;
}

// The page hears why first, then the show ends in order (music, resources, window).
void failShow(Page& page, const char* text) {
    page.playing = false;
    page.loaded = false;
    showErrorBox(page.show.window, text);
    finishShow(page.show);
}

// The loading loop ends before the page hears of it: a gesture made while loading starts the
// show's loop at once.
void loadPass(void* context) {
    Page& page = *static_cast<Page*>(context);
    try {
        if (loadShowStep(page.show, page.loadStep++)) return;
        page.loaded = true;
    } catch (const char* text) {
        emscripten_cancel_main_loop();
        failShow(page, text);
        return;
    }
    emscripten_cancel_main_loop();
    pageReady();
}

void framePass(void* context) {
    Page& page = *static_cast<Page*>(context);
    mixPassNow();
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

RenderWindow::RenderWindow(const char*, int width, int height, int, ScreenMode, WindowEvents& events)
    : state_(new State) {
    emscripten_set_canvas_element_size("#canvas", width, height);
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.majorVersion = 1;
    state_->context = emscripten_webgl_create_context("#canvas", &attributes);
    const char* failure = nullptr;
    if (state_->context <= 0)
        failure = "Create GL Context failed";
    else if (emscripten_webgl_make_context_current(state_->context) != EMSCRIPTEN_RESULT_SUCCESS)
        failure = "Select Contexts failed";
    // 32-bit indices let one batch hold a whole frame of cubes.
    else if (!emscripten_webgl_enable_extension(state_->context, "OES_element_index_uint") || !glLayerStart())
        failure = "Create GL Context failed";
    if (failure) {
        if (state_->context > 0) emscripten_webgl_destroy_context(state_->context);
        delete state_;
        throw failure;
    }
    reportSize(events, width, height);
}

RenderWindow::~RenderWindow() {
    emscripten_webgl_make_context_current(0);
    emscripten_webgl_destroy_context(state_->context);
    delete state_;
}

// The page presents the canvas when the frame callback returns; what is gathered is drawn now.
void RenderWindow::swapBuffers() { glLayerFinishFrame(); }

// Key and size events arrive through the page's callbacks between frames, which apply them at
// once; a page is never asked to quit.
void RenderWindow::pumpEvents(WindowEvents&) {}

void showErrorBox(RenderWindow*, const char* text) { pageShowError(text); }

// Called by the page once it has WebGL: builds the window and starts loading.
extern "C" EMSCRIPTEN_KEEPALIVE void zarnexLoad() {
    Page& page = pageRecord();
    if (page.show.window) return;
    // A page may load again after the end: from a new show.
    page.show = Show{};
    page.loadStep = 0;
    try {
        openShowWindow(page.show, settingsScreenMode);
    } catch (const char* text) {
        failShow(page, text);
        return;
    }
    pageOpened();
    emscripten_set_main_loop_arg(loadPass, &page, 0, EM_FALSE);
}

// Called by the page when the canvas's size in device pixels changes: the drawing buffer takes
// it and the view follows (the next frame redraws the atlas for a new scale).
extern "C" EMSCRIPTEN_KEEPALIVE void zarnexResize(int width, int height) {
    Page& page = pageRecord();
    if (!page.show.window || width < 1 || height < 1) return;
    emscripten_set_canvas_element_size("#canvas", width, height);
    WindowEvents events;
    reportSize(events, width, height);
    applyEvents(page.show, events);
}

// Called by the page on the first click, tap or key press after loading: the rest of the show's
// start, its keys and the music. Without sound the show goes on silently, and the page says why.
extern "C" EMSCRIPTEN_KEEPALIVE void zarnexStart() {
    Page& page = pageRecord();
    if (!page.loaded || page.playing) return;
    if (const char* failure = startShowMusic(page.show)) showErrorBox(page.show.window, failure);
    page.playing = true;
    emscripten_set_main_loop_arg(framePass, &page, 0, EM_FALSE);
}

// Test hook: stops the show clock and draws the frame at show time t with the cube scenes'
// spin angle, as a run would have drawn it there.
extern "C" EMSCRIPTEN_KEEPALIVE void zarnexDrawAt(float t, float spin) {
    Page& page = pageRecord();
    if (!page.show.window || !page.loaded) return;
    page.show.clockHeld = true;
    placeShow(page.show, t, spin);
    renderFrame(page.show);
    page.show.window->swapBuffers();
}

int main() {
    Page& page = pageRecord();
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &page, EM_FALSE, keyEvent);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &page, EM_FALSE, keyEvent);
    return 0;
}
