// Downloads that resume, against a scripted server that cuts the data connection at a byte of
// the test's choosing: what arrived stays in the partial file, the next download of the file
// asks for the rest (REST) and appends it, and the older file stays as it was until the whole
// file replaces it. Without the setting, nothing of this reaches the wire.

#include "ScriptedSession.h"

#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "support/CaseNames.h"

#include <QDir>
#include <ostream>

namespace {

constexpr int Cut = 1024 * 1024 + 7; // the byte at which the first attempt is cut
const QByteArray Rest = "REST " + QByteArray::number(Cut);
const QByteArray Retr = "RETR /big.bin";

// The session downloads the server's /big.bin into the device's root as the Download command
// does; local() is that file on this machine, parts() the size of its partial file (-1: none).
class ResumeSession : public ScriptedSession {
public:
    explicit ResumeSession(const QJsonArray& rules)
        : ScriptedSession(rules)
    {
        rig.settings.ResumeDownloads = 1;
        selection.name_ = QStringLiteral("big.bin");
        selection.size_ = FileSize;
    }

    void download() { rig.document.OnDownload(); }
    QString local() const { return rig.device.device().root() + QStringLiteral("/big.bin"); }
    qint64 part() const { return rig.partialSize(rig.device.device().root()); }
    // Until the download has ended with `id` (and the engine is idle).
    bool endsWith(int id)
    {
        return QTest::qWaitFor([&] { return rig.status.showedId(id); }, Patience) && rig.waitIdle();
    }
};

// The first download is cut after `Cut` bytes and aborted, once the client has had the time to
// take them all; the others run as scripted.
QJsonObject cutFirstDownload()
{
    QJsonObject first
        = rule("RETR", {send("150 Here it comes.\r\n"), Connect, sendData(Cut), CloseData, QJsonObject{{"sleep", 300}},
                        send("426 Connection closed; transfer aborted.\r\n")});
    first["nth"] = 1;
    return first;
}

QString resumesText()
{
    return loadString(IDS_DOWNLOAD_RESUMES).arg(Cut);
}

struct ResumeCase {
    const char* name;
    bool passive;
    bool extensions;                  // FEAT lists SIZE and MDTM, and the engine asks for them
    QJsonArray rules;                 // besides the cut of the first download
    bool resumed;                     // the second download starts behind the part
    QList<QByteArray> secondDownload; // its command lines, from its TYPE I on
};

void PrintTo(const ResumeCase& c, std::ostream* out)
{
    *out << c.name;
}

const QJsonObject Features = rule("FEAT", {send("211-Features:\r\n SIZE\r\n MDTM\r\n REST STREAM\r\n211 End\r\n")});
const QJsonObject SizeOfBigBin = rule("SIZE", {send("213 4194304\r\n")});
const QJsonObject ChangedLongAgo = rule("MDTM", {send("213 20000101000000\r\n")});
const QJsonObject ChangedSinceTheCut = rule("MDTM", {send("213 29990101000000.5\r\n")});

std::vector<ResumeCase> resumeCases()
{
    return {
        {"active", false, false, {}, true, {"TYPE I", AnyPort, Rest, Retr}},
        {"passive", true, false, {}, true, {"TYPE I", "EPSV", Rest, Retr}},
        {"REST refused, from the first byte",
         false,
         false,
         {rule("REST", {send("502 REST not implemented.\r\n")})},
         false,
         {"TYPE I", AnyPort, Rest, Retr}},
        {"size and time asked first",
         false,
         true,
         {Features, SizeOfBigBin, ChangedLongAgo},
         true,
         {"TYPE I", "SIZE /big.bin", "MDTM /big.bin", AnyPort, Rest, Retr}},
        {"file changed since the cut, from the first byte",
         true,
         true,
         {Features, SizeOfBigBin, ChangedSinceTheCut},
         false,
         {"TYPE I", "SIZE /big.bin", "MDTM /big.bin", "EPSV", Retr}},
    };
}

class Resume : public ::testing::TestWithParam<ResumeCase> {};

TEST_P(Resume, KeepsWhatArrivedAndCompletesTheFileByteExact)
{
    const ResumeCase& c = GetParam();
    QJsonArray rules{cutFirstDownload()};
    for (const QJsonValue& extra : c.rules)
        rules.append(extra);
    ResumeSession session(rules);
    session.rig.settings.UseExtensions = c.extensions ? 1 : 0;
    session.rig.settings.PassiveMode = c.passive ? 1 : 0;
    ASSERT_TRUE(session.rig.connect());
    ASSERT_TRUE(writeFileContents(session.local(), "the older file"));

    session.download();
    ASSERT_TRUE(session.endsWith(IDS_ABORTED));
    EXPECT_EQ(session.part(), Cut);
    EXPECT_EQ(fileContents(session.local()), "the older file");

    const qsizetype before = session.server.commands().size();
    session.download();
    ASSERT_TRUE(session.rig.waitForTransfers(1));
    EXPECT_TRUE(fileContents(session.local()) == ScriptedFtpServer::patternBytes(FileSize));
    EXPECT_EQ(session.part(), -1);
    EXPECT_EQ(normalised(session.server.commands().mid(before)), c.secondDownload);
    const std::vector<QString> texts = session.rig.status.texts();
    EXPECT_EQ(std::ranges::count(texts, resumesText()), c.resumed ? 1 : 0);
    EXPECT_EQ(session.rig.status.showedId(IDS_RESUME_REFUSED), QByteArray(c.name).startsWith("REST refused"));
    // The progress of a resumed download counts the bytes that were already there.
    EXPECT_EQ(texts.back(), QStringLiteral("big.bin: %1 of %2 Bytes.").arg(FileSize).arg(FileSize));
}

INSTANTIATE_TEST_SUITE_P(Cases, Resume, ::testing::ValuesIn(resumeCases()),
                         [](const ::testing::TestParamInfo<ResumeCase>& info) { return testNameOf(info.param.name); });

// The server takes REST and says all went well, but the file does not come out at its size: the
// older file stays, and the part, which cannot be trusted, goes.
TEST(ResumeCheck, AResumedFileOfTheWrongSizeReplacesNothing)
{
    QJsonObject second = rule("RETR", {send("150 Here it comes.\r\n"), Connect, sendData(100), CloseData,
                                       send("226 Transfer complete.\r\n")});
    second["nth"] = 2;
    ResumeSession session(QJsonArray{cutFirstDownload(), second});
    ASSERT_TRUE(session.rig.connect());
    ASSERT_TRUE(writeFileContents(session.local(), "the older file"));
    session.download();
    ASSERT_TRUE(session.endsWith(IDS_ABORTED));
    session.rig.status.clear();

    session.download();
    ASSERT_TRUE(session.endsWith(IDS_ABORTED));
    EXPECT_TRUE(session.rig.status.showedId(IDS_ABORTED));
    EXPECT_EQ(session.rig.view.count(WM_FTP_TRANSFER_DONE), 0);
    EXPECT_EQ(fileContents(session.local()), "the older file");
    EXPECT_EQ(session.part(), -1);
}

// With the setting at its default a cut download leaves nothing, and the next one asks for the
// whole file: the exchange of the plain protocol.
TEST(ResumeCheck, OffByDefaultKeepsNothingAndSendsNoRest)
{
    ResumeSession session(QJsonArray{cutFirstDownload()});
    session.rig.settings.ResumeDownloads = Settings{}.ResumeDownloads;
    ASSERT_TRUE(session.rig.connect());
    session.download();
    ASSERT_TRUE(session.endsWith(IDS_ABORTED));
    EXPECT_TRUE(QTest::qWaitFor([&] { return session.part() < 0; }, Patience));
    session.download();
    ASSERT_TRUE(session.rig.waitForTransfers(1));
    EXPECT_TRUE(fileContents(session.local()) == ScriptedFtpServer::patternBytes(FileSize));
    EXPECT_EQ(normalised(session.server.commands()),
              (QList<QByteArray>{"USER user", "PASS secret", "TYPE I", AnyPort, Retr, "TYPE I", AnyPort, Retr}));
}

} // namespace
