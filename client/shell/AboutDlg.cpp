#include "shell/AboutDlg.h"

#include "resources/Artwork.h"

#include <QLabel>
#include <QShowEvent>

namespace {

constexpr int PictureBitmapId = 129;
// 140 x 105 dialog units of 8-point Tahoma: the size of the picture.
constexpr QSize DialogSize(210, 170);

} // namespace

CAboutDlg::CAboutDlg(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                         | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("About Tidewinder"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    auto* picture = new QLabel(this);
    picture->setPixmap(loadBitmap(PictureBitmapId));
    picture->setGeometry(QRect(QPoint(0, 0), DialogSize));
    setFixedSize(DialogSize);
}

void CAboutDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
}

void CAboutDlg::OnInitDialog()
{
    if (QWidget* owner = parentWidget()) {
        const QRect area = owner->window()->frameGeometry();
        move(area.center() - QRect(QPoint(), frameGeometry().size()).center());
    }
}
