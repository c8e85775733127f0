/*
 * Checks that the Rename dialog shows one full name in a read-only and an editable box, and that
 * OK changes only the new name while Cancel changes neither.
 */
#include "support/DialogTestSupport.h"

#include "dialogs/RenameDlg.h"

#include <QLineEdit>

namespace {

const QString FullName = QStringLiteral("/pub/incoming/a rather long file name.tar.gz");

// The dialog as the Rename command opens it: the same full name in both members.
class RenameDlgTest : public ::testing::Test {
protected:
    RenameDlgTest()
    {
        // Set before show, and the tests then expect both boxes to hold these texts.
        dlg.m_newName = FullName;
        dlg.m_oldName = FullName;
        dlg.show();
    }

    CRenameDlg dlg;
    // Initialised before the constructor body runs, so the boxes must exist once dlg is
    // constructed; dlg has to stay declared above them.
    QLineEdit* newName = control<QLineEdit>(dlg, 1017);
    QLineEdit* oldName = control<QLineEdit>(dlg, 1018);
};

TEST_F(RenameDlgTest, ShowsTheSameNameInBothBoxesWithOnlyTheLowerEditable)
{
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Rename"));
    EXPECT_EQ(oldName->text(), FullName);
    EXPECT_EQ(newName->text(), FullName);
    EXPECT_TRUE(oldName->isReadOnly());
    EXPECT_FALSE(newName->isReadOnly());
    EXPECT_LT(oldName->y(), newName->y());
}

TEST_F(RenameDlgTest, OkHandsBackTheTypedNameAndKeepsTheOldOne)
{
    newName->selectAll();
    QTest::keyClicks(newName, QStringLiteral("/pub/incoming/b.tar.gz"));
    // Keys sent to the read-only box must have no effect, so m_oldName still names the existing
    // file after OK.
    QTest::keyClicks(oldName, QStringLiteral("typed"));
    click(dlg, CHandheldDialog::IDOK);

    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_newName, QStringLiteral("/pub/incoming/b.tar.gz"));
    EXPECT_EQ(dlg.m_oldName, FullName);
}

TEST_F(RenameDlgTest, OkWithoutEditingHandsBackTheOldName)
{
    click(dlg, CHandheldDialog::IDOK);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_newName, FullName);
    EXPECT_EQ(dlg.m_oldName, FullName);
}

TEST_F(RenameDlgTest, CancelLeavesBothMembersAsSet)
{
    newName->setText(QStringLiteral("x"));
    click(dlg, CHandheldDialog::IDCANCEL);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(dlg.m_newName, FullName);
    EXPECT_EQ(dlg.m_oldName, FullName);
}

} // namespace
