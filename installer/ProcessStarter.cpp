/*
 * Fills a QProcess from the launch description; the detached child outlives that local object.
 */
#include "ProcessStarter.h"

#include <QProcess>

namespace gangway {

void startDetached(const ProcessLaunch& launch)
{
    QProcess process;
    process.setProgram(launch.program);
    process.setArguments(launch.arguments);
    process.setProcessEnvironment(launch.environment);
    process.startDetached();
}

} // namespace gangway
