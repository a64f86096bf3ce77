// The audio device under the mixer: SDL's default output, or its silent dummy output when no
// sound card can be opened, so that the program always starts. Any of these calls may wait on the
// sound server for as long as it takes to answer; only the output keeper's thread makes them.
#pragma once

#include <cstdint>

namespace dsound {

using AudioCallback = void (*)(void *userData, std::uint8_t *stream, int length);

// Names the output streams after the program, as its main window's title names it (the desktop's
// volume controls show it). The caller's thread, before the first open; a name the user set wins.
void NameOutputAfterProgram();

// Opens and starts a 16-bit output with the given rate and channels; 0 when even the silent
// output cannot be opened. The audio driver stays held until ReleaseAudioDriver.
std::uint32_t OpenAudioDevice(int rate, int channels, AudioCallback callback, void *userData);
// The default output of the driver already held, started; 0 while there is none to open.
std::uint32_t OpenDefaultOutput(int rate, int channels, AudioCallback callback, void *userData);
// Whether the device stopped for good: its sound server went away, or it was unplugged.
bool AudioDeviceGone(std::uint32_t device);
// Stops the callback (waiting for a running one to return) and closes the device.
void CloseAudioDevice(std::uint32_t device);
// Lets go of the driver an OpenAudioDevice held.
void ReleaseAudioDriver();

} // namespace dsound
