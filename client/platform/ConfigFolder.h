#pragma once

#include <QString>

namespace platform {

// The folder of the client's own files outside the device: $XDG_CONFIG_HOME/Tidewinder, with
// XDG_CONFIG_HOME defaulting to ~/.config (a relative value counts as unset). It may not exist.
QString configFolder();

// Creates configFolder() and its parents as needed; the folder itself readable by its owner
// only, as it holds the key of the saved passwords. False when it is not a folder afterwards.
bool createConfigFolder();

} // namespace platform
