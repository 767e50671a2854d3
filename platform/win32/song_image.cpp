// The song of the Windows build: the resource "XM" 102 in the executable's own image.
#include "base/platform.h"

#include <windows.h>

ByteSpan songBytes() {
    // Results are not checked: a missing resource gives no bytes, which the loader refuses.
    HRSRC info = FindResourceA(nullptr, MAKEINTRESOURCEA(102), "XM");
    HGLOBAL handle = LoadResource(nullptr, info);
    const auto* data = static_cast<const unsigned char*>(LockResource(handle));
    const DWORD size = SizeofResource(nullptr, info);
    return ByteSpan{data, data ? size : 0};
}
