// The browser clock's hold: from now on the clock repeats its last reading, so show time stands still.
#pragma once

void holdClock();
