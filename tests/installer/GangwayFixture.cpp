/*
 * Builds the temporary folders, environment and current directory that an installer test runs in,
 * and restores the directory afterwards. SetUp() must have run before the helpers, because they
 * rely on its folders and on the variables it puts into m_environment.
 */
#include "GangwayFixture.h"

#include "DesktopRegistry.h"
#include "Installer.h"

#include <QDir>

void GangwayFixture::SetUp()
{
    ASSERT_TRUE(m_temp.isValid());
    for (const char* folder : {"device", "config", "home", "work", "share"})
        ASSERT_TRUE(QDir(m_temp.path()).mkdir(QString::fromLatin1(folder)));
    m_environment.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
    m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
    // Not the machine's data folders, where an installed Gangway registers its own.
    m_environment.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("share")));
    m_environment.insert(QStringLiteral("XDG_DATA_DIRS"), path(QStringLiteral("share")));
    m_previousDirectory = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(workPath()));
}

void GangwayFixture::TearDown()
{
    // The process-wide directory must leave the temporary tree before m_temp deletes it, or later
    // tests would start in a folder that is gone.
    QDir::setCurrent(m_previousDirectory);
}

gangway::GangwayContext GangwayFixture::context()
{
    // Both callbacks capture this fixture, so a dialog built on the context must not use them
    // after the test object is gone.
    return {{QStringLiteral("gangway"), QStringLiteral("--device"), devicePath()},
            m_environment,
            200,
            [this](int id) { m_messages << id; },
            [this](const gangway::ProcessLaunch& launch) { m_launches << launch; }};
}

void GangwayFixture::writeIni(const QByteArray& content) const
{
    writeFile(QDir(workPath()).filePath(QStringLiteral("gangway.ini")), content);
}

void GangwayFixture::registerAppManager(const QByteArray& program) const
{
    // The registry file is located through m_environment, the same variables that context() hands
    // out, so the dialog finds the entry written here.
    gangway::DesktopRegistry registry(gangway::DesktopRegistry::userFile(m_environment));
    ASSERT_TRUE(registry.setDefaultValue(gangway::Installer::kAppManagerKey, program));
}
