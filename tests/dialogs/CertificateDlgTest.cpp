/*
 * Checks the dialog that asks whether to trust a server's certificate, on first contact and when
 * the certificate differs from one trusted before. Most tests register a handler with whenModal
 * first and then call one of the two ask functions; the handler works the open dialog, and what it
 * reads is copied into locals that are compared after the call returns. The remaining tests build
 * the dialog directly, set its public members and then show it without blocking. facts() supplies
 * the certificate for nearly all of them, so a changed fill byte is enough to make a different
 * fingerprint.
 */
#include "support/DialogTestSupport.h"

#include "dialogs/CertificateDlg.h"
#include "resources/SharedFonts.h"
#include "views/PictureFile.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextLayout>

namespace {

// Builds a certificate whose SHA-256 is one byte repeated 32 times, which makes the expected
// fingerprint easy to write out: '\xAB' gives 32 pairs of "AB". It carries two problems,
// self-signed and expired, so callers that need other reasons overwrite the problems field
// afterwards.
platform::CertificateFacts facts(char byte, const QString& subject = QStringLiteral("CN=ftp.example.org"))
{
    return {QByteArray(32, byte),
            subject,
            QStringLiteral("CN=Example CA,O=Example,C=DE"),
            QDateTime(QDate(2024, 3, 1), QTime(12, 30), Qt::UTC),
            QDateTime(QDate(2025, 3, 1), QTime(12, 30), Qt::UTC),
            platform::CertificateSelfSigned | platform::CertificateExpired};
}

// The 32 pairs stand in four lines of eight. A colon stays at the end of each of the first three
// lines, so removing the line breaks alone gives back the unbroken form.
const QString kAbFingerprint = QStringLiteral("AB:AB:AB:AB:AB:AB:AB:AB:\n"
                                              "AB:AB:AB:AB:AB:AB:AB:AB:\n"
                                              "AB:AB:AB:AB:AB:AB:AB:AB:\n"
                                              "AB:AB:AB:AB:AB:AB:AB:AB");

// The lines a label shows its text in, at its width and in its font.
QStringList shownLines(const QLabel& label)
{
    QStringList lines;
    // QTextLayout does not start a new line at '\n', so each paragraph gets a layout of its own.
    for (const QString& paragraph : label.text().split(u'\n')) {
        QTextLayout layout(paragraph, label.font());
        QTextOption option;
        // Long names without spaces have to break inside a word; with plain word wrap such a name
        // would stay on one overlong line.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width must be set before the line's start and length are read, because it
            // decides how much text the line takes.
            line.setLineWidth(label.contentsRect().width());
            // Trimming removes the space left at a wrap, so a caller can test for an ending such
            // as " No" directly.
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return lines;
}

TEST(CertificateDlg, OnlyYesTrusts)
{
    // Each way to leave the dialog with the answer it must give. Return counts as a refusal
    // because No is the default button.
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
    for (const bool changed : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(changed ? "changed" : "first contact");
            // Stays false if the dialog never opens, so a refusal returned without asking the user
            // fails the test too.
            bool answered = false;
            whenModal<CCertificateDlg>([&](CCertificateDlg& dlg) {
                c.answer(dlg);
                // Read right after the answer, this shows that the answer itself closed the
                // dialog.
                answered = !dlg.isVisible();
            });
            // The call blocks until the dialog ends, which is why the handler has to be registered
            // above. In the changed case the pinned bytes are 0xCD and the presented ones 0xAB, so
            // the two really differ.
            const bool trusted
                = changed ? askToTrustChangedCertificate(nullptr, QStringLiteral("ftp.example.org"), 21,
                                                         QByteArray(32, '\xCD'), facts('\xAB'))
                          : askToTrustCertificate(nullptr, QStringLiteral("ftp.example.org"), 21, facts('\xAB'));
            EXPECT_EQ(trusted, c.trusted) << c.what;
            EXPECT_TRUE(answered) << c.what;
        }
    }
}

TEST(CertificateDlg, ShowsTheServerTheCertificateAndWhyItIsNotTrusted)
{
    QString reasons;
    QString details;
    QString fingerprint;
    // This flag and the next start at the opposite of what is expected, so a handler that never
    // ran cannot pass.
    bool pinnedShown = true;
    bool noIsDefault = false;
    whenModal<CCertificateDlg>([&](CCertificateDlg& dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Server Certificate"));
        reasons = control<QLabel>(dlg, CCertificateDlg::IDC_REASONS)->text();
        details = control<QPlainTextEdit>(dlg, CCertificateDlg::IDC_CERTIFICATE)->toPlainText();
        fingerprint = control<QLabel>(dlg, CCertificateDlg::IDC_FINGERPRINT)->text();
        pinnedShown = control<QLabel>(dlg, CCertificateDlg::IDC_PINNED_FINGERPRINT)->isVisible();
        noIsDefault = control<QPushButton>(dlg, CCertificateDlg::IDNO)->isDefault()
                      && !control<QPushButton>(dlg, CCertificateDlg::IDYES)->isDefault();
    });
    // Markup in a name is shown as written.
    askToTrustCertificate(nullptr, QStringLiteral("FTP.example.org"), 990,
                          facts('\xAB', QStringLiteral("CN=<b>ftp</b>.example.org")));

    EXPECT_EQ(reasons, QStringLiteral("Not trusted because it is self-signed and it has expired."));
    EXPECT_EQ(details, QStringLiteral("Server: FTP.example.org, port 990\n"
                                      "Subject: CN=<b>ftp</b>.example.org\n"
                                      "Issuer: CN=Example CA,O=Example,C=DE\n"
                                      "Valid from: 2024-03-01 12:30 UTC\n"
                                      "Valid until: 2025-03-01 12:30 UTC"));
    EXPECT_EQ(fingerprint, kAbFingerprint);
    EXPECT_EQ(QString(fingerprint).remove(u'\n'), platform::groupedFingerprint(QByteArray(32, '\xAB')));
    EXPECT_FALSE(pinnedShown);
    EXPECT_TRUE(noIsDefault);
}

TEST(CertificateDlg, NamesEachReasonInOneSentence)
{
    // Problems are bit flags that can be combined. One reason stands alone, two are joined by
    // "and", and four take commas with "and" before the last, as in "a, b, c and d".
    const struct {
        unsigned problems;
        const char* text;
    } cases[] = {
        {0, ""},
        {platform::CertificateSelfSigned, "Not trusted because it is self-signed."},
        {platform::CertificateUnknownIssuer | platform::CertificateOtherName,
         "Not trusted because its issuer is not known here and it was issued for another name."},
        {platform::CertificateExpired | platform::CertificateNotYetValid | platform::CertificateInsecure
             | platform::CertificateInvalid,
         "Not trusted because it has expired, it is not valid yet, it is signed in a way no longer safe and "
         "it failed the system's check."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(certificateProblemsText(c.problems), QString::fromLatin1(c.text)) << c.problems;
}

// A server whose trusted certificate changed: both fingerprints, and the question whether to
// trust the new one in place of the old.
TEST(CertificateDlg, AChangedCertificateShowsBothFingerprints)
{
    QString intro;
    QString pinned;
    QString presented;
    QString question;
    whenModal<CCertificateDlg>([&](CCertificateDlg& dlg) {
        // The introduction and the question are found by a piece of their text, as the test has no
        // control id for them.
        const QList<QLabel*> labels = dlg.findChildren<QLabel*>();
        pinned = control<QLabel>(dlg, CCertificateDlg::IDC_PINNED_FINGERPRINT)->text();
        presented = control<QLabel>(dlg, CCertificateDlg::IDC_FINGERPRINT)->text();
        for (const QLabel* label : labels) {
            if (label->text().contains(QStringLiteral("in place of")))
                question = label->text();
            if (label->text().contains(QStringLiteral("has changed since you trusted it")))
                intro = label->text();
        }
        EXPECT_TRUE(control<QPushButton>(dlg, CCertificateDlg::IDNO)->isDefault());
    });
    // The bytes are the other way round from the first test: 0xAB is the pinned certificate and
    // 0xCD the new one, so swapped labels would be noticed.
    askToTrustChangedCertificate(nullptr, QStringLiteral("ftp.example.org"), 21, QByteArray(32, '\xAB'), facts('\xCD'));
    EXPECT_FALSE(intro.isEmpty());
    EXPECT_EQ(pinned, kAbFingerprint);
    EXPECT_EQ(presented, QString(kAbFingerprint).replace(QStringLiteral("AB"), QStringLiteral("CD")));
    // The no-break space ties "No" to "ends", so wrapping cannot leave the answer word at the end
    // of a line.
    EXPECT_EQ(question, QString::fromUtf16(u"Trust the new one in place of the old?\n"
                                           u"No\u00A0ends the connection."));
}

TEST(CertificateDlg, UnknownDatesAreSaidToBe)
{
    CCertificateDlg dlg;
    // Only the hash is set. Both dates stay unset, and they must be shown as unknown rather than
    // as blank or invented dates.
    dlg.m_facts.sha256 = QByteArray(32, 'x');
    dlg.show();
    EXPECT_TRUE(control<QPlainTextEdit>(dlg, CCertificateDlg::IDC_CERTIFICATE)
                    ->toPlainText()
                    .endsWith(QStringLiteral("Valid from: unknown\nValid until: unknown")));
    EXPECT_FALSE(control<QLabel>(dlg, CCertificateDlg::IDC_REASONS)->isVisible());
}

// Every control inside the dialog and the dialog inside the screen, in the handheld's Tahoma,
// with names far longer than a line; no fingerprint is cut, and no answer word stands alone at
// the end of a line, where it would read as an answer.
TEST(CertificateDlg, FitsTheHandheldScreenWithLongNames)
{
    // The font has to exist before the dialogs are built, since all the measurements below depend
    // on its metrics.
    createSharedFont(QStringLiteral("Tahoma"), 11, false);
    const QTemporaryDir pictures;
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "changed" : "first contact");
        CCertificateDlg dlg;
        dlg.m_host = QStringLiteral("ftp.a-rather-long-host-name-for-a-small-screen.example.org");
        dlg.m_port = 65535;
        // The subject comes to 3 + 200 + 3 + 120 = 326 characters. Its run of 200 letters has no
        // place to break, while the organisation part wraps at spaces, so both kinds of wrapping
        // are tried.
        dlg.m_facts = facts('\xAB', QStringLiteral("CN=") + QString(200, u'x') + QStringLiteral(",O=")
                                        + QStringLiteral("Long Name ").repeated(12));
        dlg.m_facts.issuer = QStringLiteral("CN=") + QString(150, u'y');
        dlg.m_facts.problems
            = platform::CertificateUnknownIssuer | platform::CertificateOtherName | platform::CertificateNotYetValid;
        // The pinned hash is the only difference in the dialog's data between the two passes; it
        // brings in the second fingerprint.
        if (changed)
            dlg.m_pinnedSha256 = QByteArray(32, '\xCD');
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));

        // The size hint wraps the texts at a narrower width than the screen's, which the dialog
        // takes: with two fingerprints only the dialog as shown fits the screen's height.
        const QSize hint = dlg.sizeHint().expandedTo(dlg.minimumSizeHint());
        EXPECT_LE(hint.width(), 240);
        if (!changed) {
            EXPECT_LE(hint.height(), 320);
        }
        EXPECT_LE(dlg.width(), 240);
        EXPECT_LE(dlg.height(), 320);
        // Holds the rectangles of the visible children seen so far. Each new child is compared
        // with the earlier ones, so every pair is tested once: B against A, then C against A and
        // B.
        QList<QRect> placed;
        // Only direct children have a geometry in the dialog's own coordinates, which the
        // comparison with dlg.rect() needs.
        for (const QWidget* child : dlg.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isVisible())
                continue;
            EXPECT_TRUE(dlg.rect().contains(child->geometry())) << child->metaObject()->className();
            for (const QRect& other : placed)
                EXPECT_FALSE(other.intersects(child->geometry())) << child->metaObject()->className();
            placed << child->geometry();
            const auto* label = qobject_cast<const QLabel*>(child);
            if (!label)
                continue;
            // Asks how tall the text would be at the label's actual width; a greater height than
            // the label has would mean cut lines.
            EXPECT_LE(label->heightForWidth(label->width()), label->height()) << label->text().toStdString();
            for (const QString& line : shownLines(*label)) {
                EXPECT_FALSE(line == QLatin1String("No") || line.endsWith(QLatin1String(" No"))
                             || line.endsWith(QLatin1String(" Yes")))
                    << line.toStdString();
            }
        }
        // The height test above says nothing about a line that is too wide, so the fingerprints
        // are measured in both directions. The pinned one is hidden on first contact and skipped.
        for (const int id : {CCertificateDlg::IDC_FINGERPRINT, CCertificateDlg::IDC_PINNED_FINGERPRINT}) {
            const auto* fingerprint = control<QLabel>(dlg, id);
            if (!fingerprint->isVisible())
                continue;
            EXPECT_LE(fingerprint->sizeHint().width(), fingerprint->width());
            EXPECT_LE(fingerprint->sizeHint().height(), fingerprint->height());
        }
        for (const int id : {CCertificateDlg::IDYES, CCertificateDlg::IDNO}) {
            // mapTo turns the button's corner into dialog coordinates, whichever widget the button
            // sits in.
            const QPushButton* button = control<QPushButton>(dlg, id);
            EXPECT_TRUE(dlg.rect().contains(button->mapTo(&dlg, button->rect().bottomRight())));
        }
        dlg.grab().save(pictureFile(pictures.path(), changed ? QStringLiteral("certificate-changed.png")
                                                             : QStringLiteral("certificate.png")));
    }
}

} // namespace
