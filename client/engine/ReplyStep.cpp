/*
 * Maps a reply to the view's next step by the command it answers, since the same code can follow
 * different commands.
 */
#include "engine/ReplyStep.h"

#include "engine/CommandRequest.h"
#include "engine/ReplyCodes.h"

ReplyStep replyStepFor(std::uint16_t answers, int code)
{
    if (answers == CMD_PWD && code == 257)
        return ReplyStep::ShowFolderAndList;
    if (answers == CMD_CWD && IsPositiveReply(code))
        return ReplyStep::List;
    // 421 ends the connection, which the engine has seen to.
    if (answers == CMD_CWD && code >= 400 && code != ServiceClosing)
        return ReplyStep::StartAgain;
    // A 421, or a CWD reply below 200 or in the 300s, ends here.
    return ReplyStep::None;
}
