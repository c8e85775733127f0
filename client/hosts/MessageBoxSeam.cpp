/*
 * Shows the client's warnings and yes-no questions, either through a replaceable function or in a
 * modal box of its own. showMessageBox and askYesNo first look in a program-wide slot; a callable
 * stored there takes over completely, and while the slot is empty a HandheldMessageBox is built on
 * the stack and run with exec. The slots are static and have no lock, so setting and using them
 * belongs on one thread.
 */
#include "hosts/MessageBoxSeam.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The handheld's screen width: no box is wider.
constexpr int kScreenWidth = 240;

MessageBoxShower& currentShower()
{
    // Built on the first call, so it is ready even for a caller that runs during static
    // initialisation. It starts empty, which tests as false and selects the real box.
    static MessageBoxShower shower;
    return shower;
}

QuestionAsker& currentAsker()
{
    static QuestionAsker asker;
    return asker;
}

// A warning box with an OK button, or a question with Yes and No, whose text wraps to stay within the handheld's screen (a
// QMessageBox sizes itself against the desktop's screen and grows far wider).
class HandheldMessageBox : public QDialog {
public:
    enum class Kind { Warning, Question };

    HandheldMessageBox(QWidget* parent, const QString& text, Kind kind = Kind::Warning)
        : QDialog(parent)
    {
        setWindowTitle(QStringLiteral("Tidewinder"));
        setMaximumWidth(kScreenWidth);
        auto* icon = new QLabel(this);
        const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        const auto picture = kind == Kind::Question ? QStyle::SP_MessageBoxQuestion : QStyle::SP_MessageBoxWarning;
        icon->setPixmap(style()->standardIcon(picture, nullptr, this).pixmap(side));
        icon->setAlignment(Qt::AlignTop);
        auto* label = new QLabel(text, this);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // One accepting button serves both kinds and differs only in its text. As the default
        // button it also answers the Enter key.
        auto* ok = new QPushButton(kind == Kind::Question ? QStringLiteral("Yes") : QStringLiteral("OK"), this);
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);

        auto* row = new QHBoxLayout;
        row->addWidget(icon);
        row->addWidget(label, 1);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(ok);
        if (kind == Kind::Question) {
            auto* no = new QPushButton(QStringLiteral("No"), this);
            // Escape and the close box reject a QDialog too, so they count as No.
            connect(no, &QPushButton::clicked, this, &QDialog::reject);
            buttons->addWidget(no);
        }
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(row);
        layout->addLayout(buttons);
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }
};

} // namespace

void showMessageBox(QWidget* parent, const QString& text)
{
    if (const MessageBoxShower& shower = currentShower()) {
        shower(parent, text);
        return;
    }
    HandheldMessageBox box(parent, text);
    box.exec();
}

void setMessageBoxShower(MessageBoxShower shower)
{
    currentShower() = std::move(shower);
}

bool askYesNo(QWidget* parent, const QString& question)
{
    if (const QuestionAsker& asker = currentAsker())
        return asker(parent, question);
    HandheldMessageBox box(parent, question, HandheldMessageBox::Kind::Question);
    return box.exec() == QDialog::Accepted;
}

void setQuestionAsker(QuestionAsker asker)
{
    currentAsker() = std::move(asker);
}
