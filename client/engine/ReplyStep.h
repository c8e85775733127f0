#pragma once

#include <cstdint>

// What the view does next on a reply to a folder command; the engine has already acted on every
// other reply (a transfer's go-ahead and end, a refusal's status text, a lost connection).
enum class ReplyStep {
    None,
    ShowFolderAndList, // 257 to PWD: the working folder is known; list it
    List,              // a positive reply to CWD: list the new folder
    StartAgain,        // CWD refused: the tree starts again from the server's working folder
};

// The step for a reply of `code` to the command `answers` (CMD_CWD, CMD_PWD, ...).
ReplyStep replyStepFor(std::uint16_t answers, int code);
