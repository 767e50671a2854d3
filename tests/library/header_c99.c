/* The public header compiled as strict C99 (the build fails on any warning), and the library's
 * version at run time equal to the version the header was built with. */
#include <zarnex/xm.h>

#include <stdio.h>

int main(void) {
    if (zx_version() != ZX_VERSION) {
        fprintf(stderr, "zx_version() %06x, the header ZX_VERSION %06x\n", zx_version(), (unsigned)ZX_VERSION);
        return 1;
    }
    return 0;
}
