// gtest main for the client's tests without widgets: a QCoreApplication on this thread (the UI
// thread), the UI bridge installed, and the sound cue silenced.
#include "platform/SoundCue.h"
#include "platform/UiBridge.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    platform::ui::install();
    platform::setCuePlayer([](platform::Cue) {});
    return RUN_ALL_TESTS();
}
