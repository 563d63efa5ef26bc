#pragma once
// The audio back end on SDL_mixer. Only this module includes SDL_mixer.
#include <memory>

#include "platform/backend/audio_backend.hpp"

namespace vn {

// A back end that plays through SDL_mixer: songs by their decoder (MIDI
// through the FluidSynth synthesizer), sound effects on the mixer's
// channels. Initialises SDL's audio subsystem while open. The mixer reports
// a finished channel on its own audio thread; only the slots' playing
// flags are shared with that thread.
std::unique_ptr<AudioBackend> make_sdl_audio();

}  // namespace vn
