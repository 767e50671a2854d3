// The song source of the Windows build: resources of type "XM" in the executable's own image.
#include "base/platform.h"
#include "playback/song_source.h"

#include <windows.h>

zx::ResourceStream* openPlatformStream(ResourceName name) {
    // Results are not checked: a missing resource gives an empty stream, which the loader refuses.
    HRSRC info = FindResourceA(nullptr, name.text ? name.text : MAKEINTRESOURCEA(name.id), "XM");
    HGLOBAL handle = LoadResource(nullptr, info);
    const auto* data = static_cast<const unsigned char*>(LockResource(handle));
    const DWORD size = SizeofResource(nullptr, info);
    return zx::newResourceStream(data, data ? size : 0);
}
