// Threads through the standard library, for the Linux programs and the tests.
#include "base/platform.h"

#include <chrono>
#include <system_error>
#include <thread>

struct Thread {
    std::thread thread;
};

Thread* threadStart(void (*body)(void*), void* context) {
    try {
        return new Thread{std::thread(body, context)};
    } catch (const std::system_error&) {
        return nullptr;
    }
}

void threadJoin(Thread* thread) {
    thread->thread.join();
    delete thread;
}

void threadSleep(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

void threadYield() { std::this_thread::yield(); }
