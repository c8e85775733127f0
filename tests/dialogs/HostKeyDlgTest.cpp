/*
 * Checks the dialog that asks whether to trust a server's SSH host key, either a first one or one
 * that replaces a known key. Two tests go through the blocking ask functions, with a handler
 * registered beforehand that reads or answers the dialog; the last one fills the dialog's members
 * itself, shows it and measures its controls. Every test runs once for a first contact and once
 * for a changed key, because the second form has a warning and one more fingerprint to show.
 */
#include "support/DialogTestSupport.h"

#include "dialogs/HostKeyDlg.h"
#include "resources/SharedFonts.h"

#include <QLabel>

namespace {

const platform::SshHostKey kKey{"ssh-ed25519", QByteArray(51, '\xAB')};

TEST(HostKeyDlg, OnlyYesTrusts)
{
    // Five ways to leave the dialog, of which just the click on Yes may return true. Return
    // belongs to the refusals, since No is the default button.
    const struct {
        const char* what;
        std::function<void(CHostKeyDlg&)> answer;
        bool trusted;
    } cases[] = {
        {"Yes", [](CHostKeyDlg& dlg) { click(dlg, CHostKeyDlg::IDYES); }, true},
        {"No", [](CHostKeyDlg& dlg) { click(dlg, CHostKeyDlg::IDNO); }, false},
        {"Escape", [](CHostKeyDlg& dlg) { QTest::keyClick(&dlg, Qt::Key_Escape); }, false},
        {"Return", [](CHostKeyDlg& dlg) { QTest::keyClick(&dlg, Qt::Key_Return); }, false},
        {"close box", [](CHostKeyDlg& dlg) { dlg.close(); }, false},
    };
    for (const bool changed : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(changed ? "changed" : "first contact");
            // Set only by the handler, so a result that came back without any dialog is caught as
            // well.
            bool answered = false;
            whenModal<CHostKeyDlg>([&](CHostKeyDlg& dlg) {
                c.answer(dlg);
                answered = !dlg.isVisible();
            });
            const bool trusted = changed ? askToReplaceHostKey(nullptr, QStringLiteral("files.example.org"), 22,
                                                               QStringLiteral("SHA256:old"), kKey)
                                         : askToTrustHostKey(nullptr, QStringLiteral("files.example.org"), 22, kKey);
            EXPECT_EQ(trusted, c.trusted) << c.what;
            EXPECT_TRUE(answered) << c.what;
        }
    }
}

// First contact: host, port, key type and the fingerprint as OpenSSH prints it; a changed key:
// a warning with the fingerprint trusted before beside the one shown now.
TEST(HostKeyDlg, ShowsTheServerTheKeyTypeAndTheFingerprints)
{
    const QString fingerprint = platform::sshFingerprint(kKey.blob);
    ASSERT_TRUE(fingerprint.startsWith(QStringLiteral("SHA256:")));
    // Seven characters for "SHA256:" and 43 for the hash: 32 bytes are 256 bits, and at six bits a
    // character Base64 needs 43 when the padding is left off.
    ASSERT_EQ(fingerprint.size(), 7 + 43);
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "changed" : "first contact");
        QString server, shown, known, intro;
        // Starts at the wrong value for either pass, so the comparison below holds only if the
        // handler really read the label.
        bool knownShown = !changed;
        whenModal<CHostKeyDlg>([&](CHostKeyDlg& dlg) {
            EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Server Host Key"));
            server = control<QLabel>(dlg, CHostKeyDlg::IDC_SERVER)->text();
            shown = control<QLabel>(dlg, CHostKeyDlg::IDC_KEY_FINGERPRINT)->text();
            known = control<QLabel>(dlg, CHostKeyDlg::IDC_KNOWN_FINGERPRINT)->text();
            knownShown = control<QLabel>(dlg, CHostKeyDlg::IDC_KNOWN_FINGERPRINT)->isVisible();
            // The warning is looked for by its first word. On first contact no label may begin
            // with it, and intro then stays empty.
            for (const QLabel* label : dlg.findChildren<QLabel*>()) {
                if (label->text().startsWith(QStringLiteral("WARNING")))
                    intro = label->text();
            }
            EXPECT_TRUE(control<QPushButton>(dlg, CHostKeyDlg::IDNO)->isDefault());
            EXPECT_FALSE(control<QPushButton>(dlg, CHostKeyDlg::IDYES)->isDefault());
            // Ends the dialog so that the blocking call returns; the answer itself does not matter
            // here.
            click(dlg, CHostKeyDlg::IDNO);
        });
        if (changed)
            askToReplaceHostKey(nullptr, QStringLiteral("::1"), 2222, QStringLiteral("SHA256:") + QString(43, u'x'),
                                kKey);
        else
            askToTrustHostKey(nullptr, QStringLiteral("::1"), 2222, kKey);
        EXPECT_EQ(server, QStringLiteral("Server: ::1, port 2222\nKey type: ssh-ed25519"));
        // The label may break the fingerprint over several lines, so line breaks are removed
        // before the comparison.
        EXPECT_EQ(QString(shown).remove(u'\n'), fingerprint);
        EXPECT_EQ(knownShown, changed);
        EXPECT_EQ(!intro.isEmpty(), changed);
        if (changed)
            EXPECT_EQ(QString(known).remove(u'\n'), QStringLiteral("SHA256:") + QString(43, u'x'));
    }
}

// Every control inside the dialog and the dialog inside the screen, in the handheld's Tahoma,
// with a host name far longer than a line; no fingerprint is cut.
TEST(HostKeyDlg, FitsTheHandheldScreen)
{
    createSharedFont(QStringLiteral("Tahoma"), 11, false);
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "changed" : "first contact");
        CHostKeyDlg dlg;
        dlg.m_host = QStringLiteral("sftp.a-rather-long-host-name-for-a-small-screen.example.org");
        dlg.m_port = 65535;
        // A longer key type name than in the other tests, to widen that line. The larger blob does
        // not lengthen the fingerprint, as a SHA-256 hash has a fixed size.
        dlg.m_key = {"ecdsa-sha2-nistp521", QByteArray(158, '\x5a')};
        // Filling in the known fingerprint is what sets the changed form apart; it needs the most
        // height.
        if (changed)
            dlg.m_knownFingerprint = platform::sshFingerprint(QByteArray(51, '\x01'));
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        EXPECT_LE(dlg.width(), 240);
        EXPECT_LE(dlg.height(), 320);
        // Limited to direct children, whose geometry is given in the dialog's coordinates and can
        // be compared with its rectangle.
        for (const QWidget* child : dlg.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isVisible())
                continue;
            EXPECT_TRUE(dlg.rect().contains(child->geometry())) << child->metaObject()->className();
            if (const auto* label = qobject_cast<const QLabel*>(child))
                EXPECT_LE(label->heightForWidth(label->width()), label->height()) << label->text().toStdString();
        }
        for (const int id : {CHostKeyDlg::IDC_KEY_FINGERPRINT, CHostKeyDlg::IDC_KNOWN_FINGERPRINT}) {
            const auto* fingerprint = control<QLabel>(dlg, id);
            // The label's size hint is the room its text asks for; if that is wider than the
            // label, the end of a line would be cut.
            if (fingerprint->isVisible())
                EXPECT_LE(fingerprint->sizeHint().width(), fingerprint->width());
        }
    }
}

} // namespace
