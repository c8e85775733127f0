#pragma once

#include <QStringList>

namespace gangway {

// The installer program: its start-up runs the main dialog, and the program ends when the
// dialog closes.
class CGangwayApp {
public:
    explicit CGangwayApp(QStringList arguments);

    // Runs the main dialog modally; returns the program's exit code: 0 after "Finish",
    // 1 when the dialog closed any other way.
    int InitInstance();

private:
    QStringList m_arguments;
};

} // namespace gangway
