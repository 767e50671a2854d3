// Threads on the Win32 API directly: the shipped program needs no threading library for one thread.
#include "base/platform.h"

#include <windows.h>

struct Thread {
    HANDLE handle;
    void (*body)();
};

namespace {
DWORD WINAPI run(LPVOID parameter) {
    static_cast<Thread*>(parameter)->body();
    return 0;
}
}  // namespace

Thread* threadStart(void (*body)()) {
    Thread* thread = new Thread{nullptr, body};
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
