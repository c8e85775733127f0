#pragma once

#include <QString>
#include <optional>

// The size the client is shown at on the desktop: the handheld's 240 x 320 screen at a whole
// number of times its size, with text and pictures drawn at that size (Qt's scale factor), not
// a small picture blown up. The scale last given with --scale is remembered in the settings
// file:
//
//   [Display]
//   Scale=2

// The largest scale: the 240 x 320 screen shown 1920 x 2560 pixels.
inline constexpr int MaxDisplayScale = 8;

// $XDG_CONFIG_HOME/Tidewinder/tidewinder.conf.
QString displaySettingsFile();

// The scale to start with: `given` (1 to MaxDisplayScale), which is then remembered, else the
// remembered scale, else 1. A remembered value that is not such a number counts as 1 and is
// left as it is. What cannot be read or remembered is said on standard error; the start goes on.
int chooseDisplayScale(std::optional<int> given);

// Shows the windows of this process `scale` times as large. Takes effect only when called
// before the application object is made. A scale of 1 leaves Qt's own settings as they are.
void applyDisplayScale(int scale);
