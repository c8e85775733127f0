// gtest main for the client's widget tests: an offscreen QApplication on this thread (the UI
// thread), the UI bridge installed, the sound cue silenced, and the stacks of a
// test that hangs printed before CTest kills it.
#include "platform/SoundCue.h"
#include "platform/UiBridge.h"
#include "support/HangReport.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    reportHangsAfter(std::chrono::seconds(TW_TEST_TIMEOUT - 20));
    QApplication app(argc, argv);
    platform::ui::install();
    platform::setCuePlayer([](platform::Cue) {});
    return RUN_ALL_TESTS();
}
