#include "engine/TidewinderDoc.h"
#include "framework/CommandIds.h"
#include "framework/Settings.h"
#include "framework/StatusSink.h"
#include "support/TempDevice.h"
#include "views/TidewinderView.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

class RecordedStatus : public StatusSink {
public:
    void ShowStatus(const QString& text, bool) override { texts << text; }
    void ShowStatusId(int id) override { ids << id; }
    void PlayCue(int) override {}

    QStringList texts;
    QList<int> ids;
};

TEST(TidewinderView, InitialUpdateWelcomesThroughItsStatusSink)
{
    TempDevice device;
    Settings settings;
    CommandTable commands;
    CTidewinderDoc document;
    RecordedStatus status;
    CTidewinderView view(document, ViewContext{settings, status, commands, QFont(), QFont()}, nullptr);
    EXPECT_EQ(&view.GetDocument(), &document);
    view.OnInitialUpdate();
    EXPECT_EQ(status.ids, QList<int>{133});   // no host profiles: no hint to connect
    EXPECT_TRUE(status.texts.isEmpty());
    EXPECT_TRUE(commands.state(ID_VIEW_LOCAL).checked);
}

} // namespace
