/*
 * Tests the question whether to trust a server certificate and the warning shown when a trusted
 * certificate has changed. Made-up certificate facts go in, and the answer, the control texts or
 * the message come back for comparison. A modal dialog blocks the call that opens it, so the code
 * that inspects or answers it is registered with whenModal() beforehand. The layout tests measure
 * against a screen of 240 x 320.
 */
#include "support/DialogTestSupport.h"

#include "dialogs/CertificateDlg.h"
#include "dialogs/HandheldMessageBox.h"
#include "resources/SharedFonts.h"
#include "views/PictureFile.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>

namespace {

// The digest is one byte repeated 32 times, so the expected fingerprint can be written out by
// hand: '\xAB' gives the pair AB 32 times.
platform::CertificateFacts facts(char byte, const QString& subject = QStringLiteral("CN=ftp.example.org"))
{
    return {QByteArray(32, byte), subject, QStringLiteral("CN=Example CA,O=Example,C=DE"),
            QDateTime(QDate(2024, 3, 1), QTime(12, 30), Qt::UTC),
            QDateTime(QDate(2025, 3, 1), QTime(12, 30), Qt::UTC)};
}

// Four rows of eight pairs stand for the 32 bytes. The first three rows keep their colon before
// the line break; the last one ends without.
const QString kAbFingerprint = QStringLiteral("AB:AB:AB:AB:AB:AB:AB:AB:\n"
                                              "AB:AB:AB:AB:AB:AB:AB:AB:\n"
                                              "AB:AB:AB:AB:AB:AB:AB:AB:\n"
                                              "AB:AB:AB:AB:AB:AB:AB:AB");
// replace() changes the string it is called on, so it works on a copy. This constant must stay
// below kAbFingerprint, because objects in one file are initialised in the order of their
// definitions.
const QString kCdFingerprint = QString(kAbFingerprint).replace(QStringLiteral("AB"), QStringLiteral("CD"));

// Five ways of closing the dialog are tried, and Yes alone may give true. Return counts as a
// refusal, which fits with No being the default button.
TEST(CertificateDlg, OnlyYesTrusts)
{
    const struct {
        const char* what;
        std::function<void(CCertificateDlg&)> answer;
        bool trusted;
    } cases[] = {
        {"Yes", [](CCertificateDlg& dlg) { click(dlg, CCertificateDlg::IDYES); }, true},
        {"No", [](CCertificateDlg& dlg) { click(dlg, CCertificateDlg::IDNO); }, false},
        {"Escape", [](CCertificateDlg& dlg) { QTest::keyClick(&dlg, Qt::Key_Escape); }, false},
        {"Return", [](CCertificateDlg& dlg) { QTest::keyClick(&dlg, Qt::Key_Return); }, false},
        {"close box", [](CCertificateDlg& dlg) { dlg.close(); }, false},
    };
    for (const auto& c : cases) {
        bool answered = false;
        whenModal<CCertificateDlg>([&](CCertificateDlg& dlg) {
            c.answer(dlg);
            // A dialog that ignored the input is still visible here. The flag also stays false
            // when no dialog opened at all, which a plain "not trusted" result would not reveal.
            answered = !dlg.isVisible();
        });
        EXPECT_EQ(askToTrustCertificate(nullptr, QStringLiteral("ftp.example.org"), 21, facts('\xAB')),
                  c.trusted)
            << c.what;
        EXPECT_TRUE(answered) << c.what;
    }
}

TEST(CertificateDlg, ShowsTheServerAndTheCertificate)
{
    // The handler copies the texts into these locals while the dialog is open, because they are
    // compared after the call has returned.
    QString details;
    QString fingerprint;
    bool noIsDefault = false;
    whenModal<CCertificateDlg>([&](CCertificateDlg& dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Server Certificate"));
        details = control<QPlainTextEdit>(dlg, CCertificateDlg::IDC_CERTIFICATE)->toPlainText();
        fingerprint = control<QLabel>(dlg, CCertificateDlg::IDC_FINGERPRINT)->text();
        noIsDefault = control<QPushButton>(dlg, CCertificateDlg::IDNO)->isDefault()
            && !control<QPushButton>(dlg, CCertificateDlg::IDYES)->isDefault();
    });
    // Markup in a name is shown as written.
    askToTrustCertificate(nullptr, QStringLiteral("FTP.example.org"), 990,
                          facts('\xAB', QStringLiteral("CN=<b>ftp</b>.example.org")));

    EXPECT_EQ(details, QStringLiteral("Server: FTP.example.org, port 990\n"
                                      "Subject: CN=<b>ftp</b>.example.org\n"
                                      "Issuer: CN=Example CA,O=Example,C=DE\n"
                                      "Valid from: 2024-03-01 12:30 UTC\n"
                                      "Valid until: 2025-03-01 12:30 UTC"));
    EXPECT_EQ(fingerprint, kAbFingerprint);
    // With the line breaks removed, the label must equal groupedFingerprint(), so the breaks are
    // all the dialog may add to that format.
    EXPECT_EQ(QString(fingerprint).remove(u'\n'), platform::groupedFingerprint(QByteArray(32, '\xAB')));
    EXPECT_TRUE(noIsDefault);
}

TEST(CertificateDlg, UnknownDatesAreSaidToBe)
{
    // No dates are set in the facts. The dialog is shown without being run modally, since the test
    // needs its text and no answer.
    CCertificateDlg dlg;
    dlg.m_facts.sha256 = QByteArray(32, 'x');
    dlg.show();
    EXPECT_TRUE(control<QPlainTextEdit>(dlg, CCertificateDlg::IDC_CERTIFICATE)
                    ->toPlainText()
                    .endsWith(QStringLiteral("Valid from: unknown\nValid until: unknown")));
}

// Every control inside the dialog and the dialog inside the screen, in the handheld's Tahoma,
// with names far longer than a line; the fingerprint is not cut.
TEST(CertificateDlg, FitsTheHandheldScreenWithLongNames)
{
    // Comes before the dialog, so the font exists when the texts are laid out.
    createSharedFont(QStringLiteral("Tahoma"), 11, false);
    const QTemporaryDir pictures;
    CCertificateDlg dlg;
    dlg.m_host = QStringLiteral("ftp.a-rather-long-host-name-for-a-small-screen.example.org");
    dlg.m_port = 65535;
    // The subject starts with 210 characters without a blank ("CN=", 200 times x, ",O=Long") and
    // goes on in short words, so it tests text that cannot wrap at a blank as well as text that
    // can.
    dlg.m_facts = facts('\xAB', QStringLiteral("CN=") + QString(200, u'x') + QStringLiteral(",O=")
                                    + QStringLiteral("Long Name ").repeated(12));
    dlg.m_facts.issuer = QStringLiteral("CN=") + QString(150, u'y');
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));

    // The hint is checked besides the actual size, because a window squeezed onto the screen could
    // still ask for more room than it has.
    const QSize hint = dlg.sizeHint().expandedTo(dlg.minimumSizeHint());
    EXPECT_LE(hint.width(), 240);
    EXPECT_LE(hint.height(), 320);
    EXPECT_LE(dlg.width(), 240);
    EXPECT_LE(dlg.height(), 320);
    QList<QRect> placed;
    // Only direct children are taken, because their geometry is in the dialog's own coordinates.
    // Each is compared with those placed before it, which covers every pair once; hidden children
    // are skipped, as an overlap with them cannot be seen.
    for (const QWidget* child : dlg.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible())
            continue;
        EXPECT_TRUE(dlg.rect().contains(child->geometry())) << child->metaObject()->className();
        for (const QRect& other : placed)
            EXPECT_FALSE(other.intersects(child->geometry())) << child->metaObject()->className();
        placed << child->geometry();
    }
    const auto* fingerprint = control<QLabel>(dlg, CCertificateDlg::IDC_FINGERPRINT);
    // A label smaller than its size hint would cut the fingerprint.
    EXPECT_LE(fingerprint->sizeHint().width(), fingerprint->width());
    EXPECT_LE(fingerprint->sizeHint().height(), fingerprint->height());
    for (const int id : {CCertificateDlg::IDYES, CCertificateDlg::IDNO}) {
        const QPushButton* button = control<QPushButton>(dlg, id);
        // mapTo() gives the corner in dialog coordinates, so the check also holds for a button
        // inside a nested widget.
        EXPECT_TRUE(dlg.rect().contains(button->mapTo(&dlg, button->rect().bottomRight())));
    }
    dlg.grab().save(pictureFile(pictures.path(), QStringLiteral("certificate.png")));
}

TEST(CertificateChanged, WarningNamesBothFingerprintsAndTheRefusal)
{
    const RecordedMessages messages;
    // The trusted certificate is passed as its bare digest and the presented one as complete
    // facts; the message must list them in that order.
    warnCertificateChanged(nullptr, QStringLiteral("ftp.example.org"), 21, QByteArray(32, '\xAB'),
                           facts('\xCD'));
    EXPECT_EQ(messages.texts,
              QStringList{QStringLiteral("The certificate of ftp.example.org, port 21 is not the one "
                                         "you chose to trust, so the connection was refused.\n\n"
                                         "Trusted:\n")
                          + kAbFingerprint + QStringLiteral("\n\nPresented:\n") + kCdFingerprint});
}

TEST(CertificateChanged, WarningFitsTheHandheldScreen)
{
    createSharedFont(QStringLiteral("Tahoma"), 11, false);
    const QTemporaryDir pictures;
    // Puts a real HandheldMessageBox behind the warning so that its layout can be measured. The
    // former shower is kept and set again below, or later tests would go on using this one.
    const MessageBoxShower previous = setMessageBoxShower([](QWidget* parent, const QString& text) {
        HandheldMessageBox box(parent, text);
        box.exec();
    });
    QSize size;
    bool textWhole = false;
    whenModal<QDialog>([&](QDialog& box) {
        size = box.size();
        for (const QLabel* label : box.findChildren<QLabel*>()) {
            // The second fingerprint stands at the end of the message and identifies its label; if
            // no label holds it, textWhole stays false and the test fails.
            if (label->text().contains(kCdFingerprint))
                textWhole = label->heightForWidth(label->width()) <= label->height()
                    && box.rect().contains(label->geometry());
        }
        box.grab().save(pictureFile(pictures.path(), QStringLiteral("certificate-changed.png")));
    });
    warnCertificateChanged(nullptr, QStringLiteral("ftp.a-long-host-name.example.org"), 65535,
                           QByteArray(32, '\xAB'), facts('\xCD'));
    setMessageBoxShower(previous);

    EXPECT_TRUE(textWhole);
    // An unset QSize is -1 x -1 and would pass both upper limits, so this check shows that the
    // handler ran.
    EXPECT_GT(size.width(), 0);
    EXPECT_LE(size.width(), 240);
    EXPECT_LE(size.height(), 320);
}

} // namespace
