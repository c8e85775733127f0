#pragma once

#include "dialogs/HandheldDialog.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

namespace platform {
class DialUpLookup;
}

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QListWidget;

// Connection Options (dialog 141): the periodic server check, omission of multi-line replies
// from the log, passive data connections, server extensions, resumed downloads, encryption
// (TLSMode), the FTP port and the dial-up connection to use.
class CConnectionOptionsDlg : public CHandheldDialog {
    Q_OBJECT
public:
    enum ControlId {
        IDC_CONNECTIONS = 1008,
        IDC_CHECK_ALIVE = 1014,
        IDC_OMIT_DRIVEL = 1015,
        IDC_PORT = 1016,
        IDC_PASSIVE_MODE = 1017,
        IDC_TLS_MODE = 1018,
        IDC_EXTENSIONS = 1019,
        IDC_RESUME = 1020
    };
    static constexpr std::int32_t MinPort = 1;
    static constexpr std::int32_t MaxPort = 10000;

    explicit CConnectionOptionsDlg(QWidget* parent = nullptr);
    ~CConnectionOptionsDlg() override;

    QString m_connection;
    std::int32_t m_checkAlive = 0;
    std::int32_t m_omitDrivel = 0;
    std::int32_t m_passiveMode = 0;
    std::int32_t m_useExtensions = 0;
    std::int32_t m_resumeDownloads = 0;
    // One of Settings::TlsModes; any other value is shown as no choice and kept unless the
    // user picks one.
    std::int32_t m_tlsMode = 0;
    std::int32_t m_port = 0;

    // Takes the selected connection (the stored one stays while the list is still being
    // looked up), then the check boxes, the encryption and the port; a port that is not a
    // whole number from 1 to 10000 is refused with a message and the dialog stays open.
    void accept() override;

protected:
    void initDialog() override;

private:
    QHBoxLayout* labelledRow(const QString& label, QWidget* control, const QString& note);
    void fillConnectionList(QStringList entries);

    static constexpr int VisibleConnections = 5;
    // How long opening waits for the connection list; a slower answer fills it when it comes.
    static constexpr int ListWaitMs = 500;

    std::unique_ptr<platform::DialUpLookup> m_lookup;

    QListWidget* m_connectionList;
    QCheckBox* m_checkAliveBox;
    QCheckBox* m_omitDrivelBox;
    QCheckBox* m_passiveModeBox;
    QCheckBox* m_extensionsBox;
    QCheckBox* m_resumeBox;
    QComboBox* m_tlsModeBox;
    QLineEdit* m_portEdit;
};

// The row the list selects for the stored connection name `name`: an entry equal to it (ignoring
// case) if there is one, else the first entry that begins with it (ignoring case), searched
// from row 1 onwards and row 0 last; row 0 when nothing matches or `name` is empty; -1 for an
// empty list.
int findConnectionRow(const QStringList& entries, const QString& name);
