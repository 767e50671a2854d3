// The show clock: seconds since an arbitrary origin; only differences are used.
#pragma once

long double clockSeconds();
