/*
 * Fills a fixed-size dialog with one label showing the splash picture, and places the dialog in
 * OnInitDialog().
 */
#include "shell/AboutDlg.h"

#include "resources/Artwork.h"

#include <QLabel>

namespace {

// 140 x 105 dialog units of 8-point Tahoma: the size of the picture.
constexpr QSize DialogSize(210, 170);

} // namespace

CAboutDlg::CAboutDlg(QWidget* owner)
    : CDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("About Tidewinder"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    auto* picture = new QLabel(this);
    picture->setPixmap(loadBitmap(IDB_SPLASH));
    picture->setGeometry(QRect(QPoint(0, 0), DialogSize));
    setFixedSize(DialogSize);
}

void CAboutDlg::OnInitDialog()
{
    if (QWidget* owner = parentWidget()) {
        const QRect area = owner->window()->frameGeometry();
        // The difference of the two centres is the new top left corner: a 240 x 320 owner at (0,
        // 0) and a 210 x 170 frame give (119, 159) - (104, 84) = (15, 75).
        move(area.center() - QRect(QPoint(), frameGeometry().size()).center());
    }
}
