#include "engine/TidewinderDoc.h"
#include "framework/StatusSink.h"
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
    CTidewinderDoc document;
    RecordedStatus status;
    CTidewinderView view(document, status, nullptr);
    EXPECT_EQ(&view.GetDocument(), &document);
    view.OnInitialUpdate();
    EXPECT_EQ(status.ids, QList<int>{133});
    EXPECT_TRUE(status.texts.isEmpty());
}

} // namespace
