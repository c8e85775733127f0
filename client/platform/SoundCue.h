#pragma once

#include <functional>

namespace platform {

enum class Cue { Question = 0, Default = 1 };

// Plays a short desktop sound for `cue`. Tests replace the player with their own.
void playCue(Cue cue);
void setCuePlayer(std::function<void(Cue)> player);

// What the desktop player does where the desktop has no event sounds: the user interface
// installs its beep. Without one such a cue is silent.
void setCueFallback(std::function<void()> fallback);

} // namespace platform
