/*
 * Connects three modal dialogs with the values they edit. Each function copies the values into the
 * dialog's public members, runs it, and returns with the caller's values untouched unless it was
 * accepted. The general and connection options are copied back directly, while the ROM range
 * travels as hex text and is parsed only after OK.
 */
#include "dialogs/OptionCommands.h"

#include "dialogs/ConnectionOptionsDlg.h"
#include "dialogs/GeneralOptionsDlg.h"
#include "dialogs/RomTransferDlg.h"
#include "framework/MessageBoxSeam.h"
#include "framework/Settings.h"
#include "hosts/HexText.h"
#include "resources/StringTable.h"

namespace {

// Reduces a stored number to the 0 or 1 of a check box: 0 stays 0, while 1 and 5 both become 1.
// The value written back on OK comes from the dialog, not from the original number.
std::int32_t flag(std::uint32_t setting)
{
    return setting != 0 ? 1 : 0;
}

} // namespace

void runGeneralOptions(QWidget* parent, Settings& s)
{
    CGeneralOptionsDlg dlg(parent);
    dlg.m_splash = flag(s.Splash);
    dlg.m_soft = flag(s.Soft);
    dlg.m_confirmDelete = flag(s.ConfirmDelete);
    dlg.m_mail = s.Mail;
    if (dlg.exec() != QDialog::Accepted)
        return;
    s.Splash = static_cast<std::uint32_t>(dlg.m_splash);
    s.Soft = static_cast<std::uint32_t>(dlg.m_soft);
    s.ConfirmDelete = static_cast<std::uint32_t>(dlg.m_confirmDelete);
    s.Mail = dlg.m_mail;
}

void runConnectionOptions(QWidget* parent, Settings& s)
{
    CConnectionOptionsDlg dlg(parent);
    dlg.m_checkAlive = flag(s.CheckAlive);
    dlg.m_omitDrivel = flag(s.OmitDrivel);
    dlg.m_passiveMode = flag(s.PassiveMode);
    dlg.m_useExtensions = flag(s.UseExtensions);
    dlg.m_resumeDownloads = flag(s.ResumeDownloads);
    // Cast rather than passed through flag, which would turn a mode of 2 into 1.
    dlg.m_tlsMode = static_cast<std::int32_t>(s.TLSMode);
    dlg.m_port = s.FTPPort;
    dlg.m_connection = s.Dial;
    if (dlg.exec() != QDialog::Accepted)
        return;
    s.CheckAlive = static_cast<std::uint32_t>(dlg.m_checkAlive);
    s.OmitDrivel = static_cast<std::uint32_t>(dlg.m_omitDrivel);
    s.PassiveMode = static_cast<std::uint32_t>(dlg.m_passiveMode);
    s.UseExtensions = static_cast<std::uint32_t>(dlg.m_useExtensions);
    s.ResumeDownloads = static_cast<std::uint32_t>(dlg.m_resumeDownloads);
    s.TLSMode = static_cast<std::uint32_t>(dlg.m_tlsMode);
    // The cast keeps the low 16 bits, so 65557 would be stored as 21; m_port has to be in range
    // when the dialog accepts.
    s.FTPPort = static_cast<std::uint16_t>(dlg.m_port);
    s.Dial = dlg.m_connection;
}

void runRomTransfer(QWidget* parent, std::uint32_t& romBase, std::uint32_t& romLength)
{
    CRomTransferDlg dlg(parent);
    dlg.m_base = formatHex(romBase);
    dlg.m_length = formatHex(romLength);
    if (dlg.exec() != QDialog::Accepted)
        return;

    const std::optional<std::uint32_t> base = scanHex(dlg.m_base);
    if (!base) {
        showMessageBox(parent, loadString(IDS_INVALID_PARAMS));
        return;
    }
    // Stored before the length is parsed, so that a good base survives an unreadable length;
    // moving this below the second check would make the two all or nothing.
    romBase = *base;
    const std::optional<std::uint32_t> length = scanHex(dlg.m_length);
    if (!length) {
        showMessageBox(parent, loadString(IDS_INVALID_PARAMS));
        return;
    }
    romLength = *length;
}
