/*
 * Creates the QApplication first, because widgets need one, then runs the program and returns its
 * exit code.
 */
#include "platform/UiBridge.h"
#include "shell/TidewinderApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    platform::ui::install();
    CTidewinderApp app;
    return app.Run(QApplication::arguments());
}
