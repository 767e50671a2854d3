// Mesa leaks a few blocks from driver modules it unloads; leak reports would name no code of ours.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
