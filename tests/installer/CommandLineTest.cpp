/*
 * Checks how the installer's arguments become one request, and which exit code goes with a request
 * that ends the program at once.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

namespace {

using gangway::CommandLine;
using Request = CommandLine::Request;

TEST(CommandLine, KnowsItsOptionsAndRefusesTheRest)
{
    const std::pair<QStringList, Request> cases[] = {
        {{}, Request::Start},
        {{"--device", "/tmp/handheld"}, Request::Start},
        {{"--device=/tmp/handheld"}, Request::Start},
        {{"--help"}, Request::Help},
        {{"-v"}, Request::Version},
        {{"--device"}, Request::Invalid},
        {{"--scale", "2"}, Request::Invalid},
        {{"gangway.ini"}, Request::Invalid},
    };
    for (const auto& [arguments, request] : cases) {
        // The program's name goes first, as in a real argument list, so an empty case still has
        // one element.
        const CommandLine commandLine(QStringList{QStringLiteral("gangway")} + arguments);
        SCOPED_TRACE(arguments.join(' ').toStdString());
        EXPECT_EQ(commandLine.request(), request);
        // A start has no answer to compare; help and version give 0, a refused command line gives
        // 2.
        if (request != Request::Start) {
            EXPECT_EQ(commandLine.answer(), request == Request::Invalid ? 2 : 0);
        }
    }
}

} // namespace
