/*
 * Runs CanAnswer over a table of command verbs and reply codes, to pin down which replies may be
 * taken as the answer to a command and which belong to another one. No connection is involved:
 * each row is a single call, and a failure prints its verb and code.
 */
#include "engine/ReplyCodes.h"

#include <gtest/gtest.h>

namespace {

TEST(ReplyCodes, ACodeOfOneKindOfCommandAnswersThatKindOnly)
{
    struct Case {
        const char* verb;
        int code;
        bool answers;
    };
    // The same code can fall either way by verb: 226 answers LIST, MLSD and STOR but not DELE, and
    // 227 answers PASV but not EPSV. NOOP accepts the 227 that TYPE refuses.
    const Case cases[] = {
        // Strays: codes that belong to other commands.
        {"CWD", 211, false},
        {"TYPE", 227, false},
        {"TYPE", 229, false},
        {"PORT", 227, false},
        {"PORT", 229, false},
        {"EPSV", 227, false},
        {"PASV", 229, false},
        {"LIST", 211, false},
        {"RETR", 229, false},
        {"PWD", 230, false},
        {"SYST", 257, false},
        {"REST", 213, false},
        {"DELE", 226, false},
        {"RNFR", 331, false},
        // Their own commands.
        {"PWD", 257, true},
        {"SYST", 215, true},
        {"SIZE", 213, true},
        {"MDTM", 213, true},
        {"PASV", 227, true},
        {"EPSV", 229, true},
        {"LIST", 226, true},
        {"MLSD", 226, true},
        {"RETR", 225, true},
        {"STOR", 226, true},
        // Codes that any command may get: 200, 250, 350, preliminary, negative, unnamed.
        {"CWD", 250, true},
        {"CWD", 200, true},
        {"TYPE", 200, true},
        {"PORT", 200, true},
        {"RNFR", 350, true},
        {"REST", 350, true},
        {"LIST", 150, true},
        {"RETR", 125, true},
        {"TYPE", 150, true},
        {"LIST", 250, true},
        {"DELE", 550, true},
        {"CWD", 421, true},
        {"TYPE", 299, true},
        {"CWD", 0, true},
        // A command the conversation does not send takes what comes.
        {"FEAT", 211, true},
        {"NOOP", 227, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CanAnswer(c.verb, c.code), c.answers) << c.verb << ' ' << c.code;
}

} // namespace
