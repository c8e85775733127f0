/*
 * Checks how the Rename dialog passes names in and out through its two public members. A test sets
 * both before show(), works on the boxes and reads the members after the dialog has closed: OK
 * stores the lower box in m_newName, Cancel stores nothing.
 */
#include "OptionsTestSupport.h"

#include "hosts/RenameDlg.h"

#include <QLineEdit>

namespace {

const QString FullName = QStringLiteral("/pub/incoming/a rather long file name.tar.gz");

TEST(RenameDlg, ShowsTheSameNameInBothBoxesWithOnlyTheLowerEditable)
{
    CRenameDlg dlg;
    dlg.m_newName = FullName;
    dlg.m_oldName = FullName;
    dlg.show();

    auto* oldName = control<QLineEdit>(dlg, "edit1018");
    auto* newName = control<QLineEdit>(dlg, "edit1017");
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Rename"));
    EXPECT_EQ(oldName->text(), FullName);
    EXPECT_EQ(newName->text(), FullName);
    EXPECT_TRUE(oldName->isReadOnly());
    EXPECT_FALSE(newName->isReadOnly());
    // A smaller y is higher up, so the old name is above the new one.
    EXPECT_LT(oldName->y(), newName->y());
    expectFitsHandheldScreen(dlg);
}

TEST(RenameDlg, OkHandsBackTheTypedNameAndKeepsTheOldOne)
{
    CRenameDlg dlg;
    dlg.m_newName = FullName;
    dlg.m_oldName = FullName;
    dlg.show();
    auto* newName = control<QLineEdit>(dlg, "edit1017");
    // Typing replaces the selection; without it the keys would be added to the old name.
    newName->selectAll();
    QTest::keyClicks(newName, QStringLiteral("/pub/incoming/b.tar.gz"));
    // The upper box is read-only, so these keys must have no effect on m_oldName.
    QTest::keyClicks(control<QLineEdit>(dlg, "edit1018"), QStringLiteral("typed"));
    clickButton(dlg, QDialogButtonBox::Ok);

    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_newName, QStringLiteral("/pub/incoming/b.tar.gz"));
    EXPECT_EQ(dlg.m_oldName, FullName);
}

TEST(RenameDlg, OkWithoutEditingHandsBackTheOldName)
{
    CRenameDlg dlg;
    dlg.m_newName = FullName;
    dlg.m_oldName = FullName;
    dlg.show();
    clickButton(dlg, QDialogButtonBox::Ok);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_newName, FullName);
    EXPECT_EQ(dlg.m_oldName, FullName);
}

TEST(RenameDlg, CancelLeavesBothMembersAsSet)
{
    CRenameDlg dlg;
    dlg.m_newName = FullName;
    dlg.m_oldName = FullName;
    dlg.show();
    // Changes the box so that a Cancel which stored it would show.
    control<QLineEdit>(dlg, "edit1017")->setText(QStringLiteral("x"));
    clickButton(dlg, QDialogButtonBox::Cancel);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(dlg.m_newName, FullName);
    EXPECT_EQ(dlg.m_oldName, FullName);
}

} // namespace
