// Server extensions against a scripted server: FEAT once logged in, listings in facts (MLSD)
// where FEAT offers them, LIST again where the server does not understand MLSD after all, and
// names in UTF-8 (OPTS UTF8 ON) where offered. With the setting at its default none of it
// reaches the wire.

#include "ScriptedSession.h"

#include "engine/FtpMessages.h"
#include "support/CaseNames.h"

#include <ostream>

namespace {

// Each line is a set of facts, a space and then the name, and two of the names hold spaces
// themselves. The same text is expected back whether it came by MLSD or LIST, so the listing style
// alone tells the two apart.
const char MachineListing[] = "type=cdir;sizd=4096; .\r\n"
                              "type=dir;modify=20260102110000; my folder\r\n"
                              "type=file;size=1234;modify=20260102110000; read me.txt\r\n";

// One server and setting, with the exact commands and listing styles they must lead to.
struct ExtensionCase {
    const char* name;
    bool useExtensions;
    QJsonArray rules;
    QList<QByteArray> wire; // up to the end of the second listing
    std::vector<std::uintptr_t> styles;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ExtensionCase.
void PrintTo(const ExtensionCase& c, std::ostream* out)
{
    *out << c.name;
}

const QJsonObject Features = rule("FEAT", {send("211-Features:\r\n MDTM\r\n MLST type*;size*;modify*;\r\n"
                                                " REST STREAM\r\n SIZE\r\n UTF8\r\n211 End\r\n")});
const QJsonObject MachineListings = rule("MLSD", {send("150 Here it comes.\r\n"), Connect,
                                                  QJsonObject{{"sendData", "file"}}, CloseData, send("226 Done.\r\n")});

// Where MLSD is refused, the wire has three listing set-ups for two listings: MLSD, then LIST for
// the same request, then LIST straight away for the second. The refusal is thus remembered for the
// session, and both listings arrive in the long style.
std::vector<ExtensionCase> extensionCases()
{
    const QList<QByteArray> login{"USER user", "PASS secret"};
    const QList<QByteArray> list{"TYPE A", AnyPort, "LIST"};
    const QList<QByteArray> machineList{"TYPE A", AnyPort, "MLSD"};
    const auto lines = [](std::initializer_list<QList<QByteArray>> parts) {
        QList<QByteArray> all;
        for (const QList<QByteArray>& part : parts)
            all += part;
        return all;
    };
    constexpr std::uintptr_t Long = LISTING_LONG;
    constexpr std::uintptr_t Machine = LISTING_MACHINE;
    return {
        {"offered and used",
         true,
         {Features, MachineListings, rule("OPTS", {send("200 Always in UTF8 mode.\r\n")})},
         lines({login, {"FEAT", "OPTS UTF8 ON"}, machineList, machineList}),
         {Machine, Machine}},
        {"MLSD not understood after all",
         true,
         {Features, rule("MLSD", {send("500 Unknown command.\r\n")})},
         lines({login, {"FEAT", "OPTS UTF8 ON"}, machineList, list, list}),
         {Long, Long}},
        {"FEAT not understood", true, {MachineListings}, lines({login, {"FEAT"}, list, list}), {Long, Long}},
        {"off, though offered", false, {Features, MachineListings}, lines({login, list, list}), {Long, Long}},
    };
}

class Extensions : public ::testing::TestWithParam<ExtensionCase> {};

// Connecting lists nothing by itself; the two listAgain calls make the two listings that each case
// describes.
TEST_P(Extensions, ListInFactsOnlyWhereAskedForAndOffered)
{
    const ExtensionCase& c = GetParam();
    ScriptedSession session(c.rules, QJsonObject{{"listing", MachineListing}});
    // Set before connect, because FEAT follows PASS directly.
    session.rig.settings.UseExtensions = c.useExtensions ? 1 : 0;
    ASSERT_TRUE(session.rig.connect());
    ASSERT_TRUE(session.rig.listAgain());
    ASSERT_TRUE(session.rig.listAgain());
    ASSERT_TRUE(session.rig.waitIdle());
    EXPECT_EQ(session.rig.view.listingStyles(), c.styles);
    EXPECT_EQ(session.rig.view.listings().back(), MachineListing);
    // The whole command list is compared, so a stray FEAT or OPTS with the setting off fails the
    // test.
    EXPECT_EQ(normalised(session.server.commands()), c.wire);
}

INSTANTIATE_TEST_SUITE_P(Cases, Extensions, ::testing::ValuesIn(extensionCases()),
                         [](const ::testing::TestParamInfo<ExtensionCase>& info) {
                             // gtest allows no spaces or commas in test names, and the case names
                             // have both.
                             return testNameOf(info.param.name);
                         });

} // namespace
