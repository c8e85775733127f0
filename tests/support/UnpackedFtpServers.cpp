/*
 * Prepares two FTP servers from a fixed folder to run with one test login. For each there is a
 * function that finds its program and one that writes its user files into the caller's folder and
 * returns the command line. Starting the program is left to the caller, who must keep that folder
 * as long as the server needs it. Passwords reach the disk as salted hashes, in files limited to
 * their owner.
 */
#include "support/UnpackedFtpServers.h"

#include "support/ChildProcess.h"
#include "support/FileContents.h"
#include "support/LaunchingUser.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <crypt.h>
#include <grp.h>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace unpacked_ftp {

namespace {

// Also in scripts/install-test-ftp-servers.
const QString ServersFolder = QStringLiteral("/opt/tidewinder-test-ftp-servers");
constexpr int PurePwLimitMs = 10000;

QString unpacked(const QString& relPath)
{
    // relPath must begin with a slash, as the two parts are simply joined: "/usr/sbin/proftpd"
    // becomes "/opt/tidewinder-test-ftp-servers/usr/sbin/proftpd". An empty result tells the
    // caller that the program is not there or cannot be run.
    const QString path = ServersFolder + relPath;
    return QFileInfo(path).isExecutable() ? path : QString();
}

// A crypt(3) SHA-512 hash of `password` with a fresh salt, as both servers' user files hold it.
QByteArray passwordHash(const QString& password)
{
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    // "$6$" selects SHA-512, the count 0 takes the library's default cost, and the null pointer
    // has the library fetch random bytes from the system itself.
    if (!crypt_gensalt_rn("$6$", 0, nullptr, 0, setting, sizeof setting))
        throw std::runtime_error("crypt_gensalt cannot make a SHA-512 salt");
    // crypt_data is large, so it goes on the heap. make_unique also zeroes it, which crypt_r
    // requires before its first use.
    const auto data = std::make_unique<crypt_data>();
    const char* hash = crypt_r(password.toUtf8().constData(), setting, data.get());
    // Some failures come back as a string beginning with '*' instead of null. A real hash begins
    // with '$' here, so the two cannot be confused.
    if (!hash || hash[0] == '*')
        throw std::runtime_error("crypt cannot hash the test password");
    // The hash points into data, so it is copied into the QByteArray before data is freed.
    return hash;
}

// The name of this process's group, which the server keeps (with its account) while it waits
// for sessions.
QString groupName()
{
    // The entry lives in storage that a later group lookup may overwrite, so the name is copied
    // out at once.
    const group* entry = ::getgrgid(::getegid());
    if (!entry)
        throw std::runtime_error("this process's group has no name");
    return QString::fromLocal8Bit(entry->gr_name);
}

// Writes a file that only its owner may read.
void writePrivateFile(const QString& path, const QByteArray& bytes)
{
    if (!writeFileContents(path, bytes) || !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner))
        throw std::runtime_error("cannot write " + path.toStdString());
}

QByteArray proftpdConfiguration(const QString& folder, Loopback loopback, quint16 port, const Login& login,
                                const QString& logFile)
{
    // All eight values are filled in by one arg() call, so a percent sign in a path is not read as
    // a placeholder. AuthOrder names just the file module, which keeps the machine's own accounts
    // out of the login. DefaultRoot ~ locks a session into the login's home. SocketBindTight makes
    // the server listen on the given address instead of all of them. RootLogin has to be on for
    // uid 0, because proftpd otherwise refuses such a login.
    return QStringLiteral("ServerType standalone\n"
                          "ServerName \"Tidewinder test\"\n"
                          "UseIPv6 %1\n"
                          "DefaultAddress %2\n"
                          "SocketBindTight on\n"
                          "Port %3\n"
                          "PidFile %4/proftpd.pid\n"
                          "ScoreboardFile %4/proftpd.scoreboard\n"
                          "DelayTable none\n"
                          "WtmpLog off\n"
                          "UseReverseDNS off\n"
                          "SystemLog %5\n"
                          "TransferLog none\n"
                          "User %6\n"
                          "Group %7\n"
                          "AuthOrder mod_auth_file.c\n"
                          "AuthUserFile %4/passwd\n"
                          "AuthGroupFile %4/group\n"
                          "UseFtpUsers off\n"
                          "RequireValidShell off\n"
                          "RootLogin %8\n"
                          "DefaultRoot ~\n"
                          "AllowOverwrite on\n"
                          "Umask 022\n")
        .arg(loopback == Loopback::Ipv6 ? QStringLiteral("on") : QStringLiteral("off"),
             QString::fromLatin1(loopbackAddress(loopback)), QString::number(port), folder, logFile, launchingUser(),
             groupName(), login.uid == 0 ? QStringLiteral("on") : QStringLiteral("off"))
        .toUtf8();
}

} // namespace

QString proftpdProgram()
{
    return unpacked(QStringLiteral("/usr/sbin/proftpd"));
}

QString pureFtpdProgram()
{
    return unpacked(QStringLiteral("/usr/sbin/pure-ftpd"));
}

// Writes the user file, the group file and the configuration that names both, then returns the
// arguments that point to it. A user "u" with uid and gid 1000 and home /srv/h gives the line
// "u:<hash>:1000:1000::/srv/h:/bin/sh". The home is filled in last, so a percent sign in it stays
// as it is.
QStringList proftpdArguments(const QString& folder, Loopback loopback, quint16 port, const Login& login,
                             const QString& logFile)
{
    // The files of /etc/passwd and /etc/group's form: the user and its group by number.
    writePrivateFile(folder + QStringLiteral("/passwd"),
                     QStringLiteral("%1:%2:%3:%4::%5:/bin/sh\n")
                         .arg(login.user, QString::fromLatin1(passwordHash(login.password)))
                         .arg(login.uid)
                         .arg(login.gid)
                         .arg(login.home)
                         .toUtf8());
    // The gid must be the one in the passwd line, since that number links the user to this group.
    writePrivateFile(folder + QStringLiteral("/group"), QStringLiteral("test:x:%1:\n").arg(login.gid).toUtf8());
    const QString configuration = folder + QStringLiteral("/proftpd.conf");
    writePrivateFile(configuration, proftpdConfiguration(folder, loopback, port, login, logFile));
    // --nodaemon keeps the server in the foreground, so it remains the child of whoever starts it.
    return {QStringLiteral("--nodaemon"), QStringLiteral("--config"), configuration};
}

QStringList pureFtpdArguments(const QString& folder, Loopback loopback, quint16 port, const Login& login)
{
    // pure-pw's text form (name, hash, uid, gid, gecos, home, then limits left empty), made into
    // the database the server reads.
    const QString users = folder + QStringLiteral("/pureftpd.passwd");
    // The server is pointed at this database and not at the text file, so a change to the users
    // takes effect once mkdb has run again.
    const QString database = folder + QStringLiteral("/pureftpd.pdb");
    writePrivateFile(users, QStringLiteral("%1:%2:%3:%4::%5::::::::::::\n")
                                .arg(login.user, QString::fromLatin1(passwordHash(login.password)))
                                .arg(login.uid)
                                .arg(login.gid)
                                .arg(login.home)
                                .toUtf8());
    ChildProcess purePw;
    const QString purePwLog = folder + QStringLiteral("/pure-pw.log");
    // The steps stop at the first failure, and the database file must exist at the end. If not,
    // pure-pw's log goes into the exception.
    if (!purePw.start(unpacked(QStringLiteral("/usr/bin/pure-pw")),
                      {QStringLiteral("mkdb"), database, QStringLiteral("-f"), users}, purePwLog,
                      ChildProcess::Output::Logged)
        || !purePw.waitForExit(QDeadlineTimer(PurePwLimitMs)) || !QFileInfo::exists(database))
        throw std::runtime_error("pure-pw made no user database: " + fileContents(purePwLog).toStdString());

    const QString address = QString::fromLatin1(loopbackAddress(loopback));
    return {QStringLiteral("--bind"),
            address + u',' + QString::number(port),
            loopback == Loopback::Ipv6 ? QStringLiteral("--ipv6only") : QStringLiteral("--ipv4only"),
            QStringLiteral("--login"),
            QStringLiteral("puredb:") + database,
            QStringLiteral("--noanonymous"),
            QStringLiteral("--chrooteveryone"),
            QStringLiteral("--dontresolve")};
}

} // namespace unpacked_ftp
