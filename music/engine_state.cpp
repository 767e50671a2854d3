// The engine's program-wide state, defined in one place (engine_state.h says what each is).
#include "music/engine_state.h"

StreamCallbacks streamCallbacks{};
const unsigned char* memorySong = nullptr;
std::size_t memorySongSize = 0;
Module* musicModule = nullptr;

Module* currentModule = nullptr;
int32_t offlineBlock = 0;
int32_t offlineBlockOffset = 0;

Channel channels[maxChannels];
Voice voices[voiceCount];
Sample emptySample;
Instrument emptyInstrument;

int32_t outputRate = 44100;
int32_t blockFrames = 0;
int32_t ringFrames = 0;
int32_t blockCount = 0;
int32_t writeBlock = 0;
int16_t* ring = nullptr;
std::unique_ptr<int16_t[]> ringStorage;
size_t ringStorageSamples = 0;
bool deviceOpen = false;
bool ringPrepared = false;
Thread* mixingThreadHandle = nullptr;
std::atomic<uint8_t> stopRequested{0};
std::atomic<uint8_t> mixingActive{0};
std::atomic<uint8_t> threadEnded{1};

int32_t rampFrames = 128;
float rampReciprocal = 1.0f / 128;
bool wideMixing = false;
float* mixBuffer = nullptr;
std::unique_ptr<unsigned char[]> mixStorage;
