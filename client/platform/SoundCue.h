#pragma once

#include <functional>

namespace platform {

enum class Cue { Question = 0, Default = 1 };

// Plays a short desktop sound for `cue`. Tests replace the player with their own.
void playCue(Cue cue);
void setCuePlayer(std::function<void(Cue)> player);

} // namespace platform
