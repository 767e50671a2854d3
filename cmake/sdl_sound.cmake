# The sound device through SDL2 (found by the including file as PkgConfig::SDL2), and threads
# through the standard library: what the SDL show and zarnex-xm-play share.
find_package(Threads REQUIRED)
zarnex_target(zarnex_sdl_thread OBJECT platform/sdl/thread.cpp)
target_link_libraries(zarnex_sdl_thread PUBLIC Threads::Threads)
zarnex_target(zarnex_sdl_audio OBJECT platform/sdl/wave_device.cpp)
target_link_libraries(zarnex_sdl_audio PUBLIC PkgConfig::SDL2)
