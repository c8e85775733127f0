#pragma once

#include "support/RecordedMessages.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

// The control of `dialog` with resource id `id`; fails the test when missing.
template <class Control>
Control* control(const QWidget& dialog, int id)
{
    auto* found = dialog.findChild<Control*>(QString::number(id));
    EXPECT_NE(found, nullptr) << "control " << id;
    return found;
}

// Clicks the button with resource id `id`, such as OK (1) or Cancel (2).
inline void click(const QWidget& dialog, int id)
{
    QTest::mouseClick(control<QPushButton>(dialog, id), Qt::LeftButton);
}

// Runs `act` on the modal `Dialog` that the code under test is about to run with exec(), then
// closes it as cancelled unless `act` has closed it.
template <class Dialog>
void whenModal(std::function<void(Dialog&)> act)
{
    QTimer::singleShot(0, [act = std::move(act)] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

// Like whenModal(), for a dialog that opens later while the event loop runs (one that the
// engine asks for): looks for it every few milliseconds until it is open.
template <class Dialog>
void whenModalOpens(std::function<void(Dialog&)> act)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        act(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    timer->start();
}
