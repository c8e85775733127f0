#pragma once

#include "hosts/HandheldDialog.h"
#include "hosts/MessageBoxSeam.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

// Records the texts of the message boxes shown while it lives, instead of showing them.
class RecordedMessages {
public:
    RecordedMessages()
    {
        setMessageBoxShower([this](QWidget*, const QString& text) { texts << text; });
    }
    ~RecordedMessages() { setMessageBoxShower({}); }

    QStringList texts;
};

// The control of `dialog` named `name` (for example "1016"); fails the test when missing.
template <class Control>
Control* control(QWidget& dialog, const char* name)
{
    auto* found = dialog.findChild<Control*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

inline void clickButton(CHandheldDialog& dialog, QDialogButtonBox::StandardButton which)
{
    QTest::mouseClick(dialog.buttonBox()->button(which), Qt::LeftButton);
}

// Runs `act` on the modal dialog that the code under test is about to run with exec().
inline void whenModal(std::function<void(CHandheldDialog&)> act)
{
    QTimer::singleShot(0, [act = std::move(act)] {
        auto* dialog = qobject_cast<CHandheldDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}
