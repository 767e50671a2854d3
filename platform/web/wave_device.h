// The browser's wave device beyond the common interface.
#pragma once

// Brings the play position up to date, runs a mixing pass of the open device and feeds the
// worklet's queue. The device runs it on each report of its worklet; the page's frame callback
// runs it as well, because a busy page takes those reports late but draws every frame.
void mixPassNow();
