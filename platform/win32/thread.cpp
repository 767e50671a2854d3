// Threads on the Win32 API directly: the shipped program needs no threading library for one thread.
#include "base/platform.h"

#include <windows.h>

struct Thread {
    HANDLE handle;
    void (*body)(void*);
    void* context;
};

namespace {
DWORD WINAPI run(LPVOID parameter) {
    const Thread* thread = static_cast<Thread*>(parameter);
    thread->body(thread->context);
    return 0;
}
}  // namespace

Thread* threadStart(void (*body)(void*), void* context) {
    Thread* thread = new Thread{nullptr, body, context};
    thread->handle = CreateThread(nullptr, 0, run, thread, 0, nullptr);
    if (thread->handle) return thread;
    delete thread;
    return nullptr;
}

void threadJoin(Thread* thread) {
    WaitForSingleObject(thread->handle, INFINITE);
    CloseHandle(thread->handle);
    delete thread;
}

void threadSleep(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }

void threadYield() { SwitchToThread(); }
