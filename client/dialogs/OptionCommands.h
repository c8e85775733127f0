#pragma once

#include <cstdint>

class QWidget;
struct Settings;

// The document's option commands. Each runs its dialog modally with copies of the values and
// writes them back only on OK; none of them saves anything.

// App > Options > "General..." (command 32778): Splash, Soft, ConfirmDelete and Mail.
void runGeneralOptions(QWidget* parent, Settings& s);

// App > Options > "Connection..." (command 32779): CheckAlive, OmitDrivel, PassiveMode,
// UseExtensions, ResumeDownloads, TLSMode, FTPPort and Dial.
void runConnectionOptions(QWidget* parent, Settings& s);

// App > Options > "ROM Transfer..." (command 32800): the range of the pseudo file "ROM.BIN".
// A base that cannot be read shows text 301 and changes nothing; a length that cannot be read
// shows text 301 and keeps the new base.
void runRomTransfer(QWidget* parent, std::uint32_t& romBase, std::uint32_t& romLength);
