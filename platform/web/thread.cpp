// The page has no threads: its wave device runs the mixing passes itself (waveDeviceTakesMixing),
// so no thread is ever asked for and nothing waits for one.
#include "base/platform.h"

Thread* threadStart(void (*)(void*), void*) { return nullptr; }
void threadJoin(Thread*) {}
void threadSleep(int) {}
void threadYield() {}
