/*
 * Sets up Qt, then returns whatever InitInstance() gives as the exit code.
 */
#include "GangwayApp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Gangway"));
    gangway::CGangwayApp app(QApplication::arguments());
    return app.InitInstance();
}
