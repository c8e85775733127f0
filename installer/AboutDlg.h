#pragma once

#include <QDialog>

namespace gangway {

// The About box (template 100).
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 100 };

    explicit CAboutDlg(QWidget* parent = nullptr);
};

} // namespace gangway
