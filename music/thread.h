// The mixing thread's platform calls: start a thread, wait for its end, pause the caller.
// One unit per platform (thread_win32.cpp on the Win32 API, thread_std.cpp on the standard
// library); each keeps its thread record private.
#pragma once

struct Thread;

// Runs body on a new thread from now on; null when the system refuses a thread.
Thread* threadStart(void (*body)());
// Waits until the body has returned, then releases the record.
void threadJoin(Thread* thread);
void threadSleep(int milliseconds);
// Gives the rest of the caller's time slice to another ready thread.
void threadYield();
