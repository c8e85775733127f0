#include "platform/SoundCue.h"

#include "platform/UiBridge.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <mutex>

namespace platform {

namespace {

// The desktop's event sounds, played through libcanberra's player where it is installed.
void playDesktopSound(Cue cue)
{
    static const QString player = QStandardPaths::findExecutable(QStringLiteral("canberra-gtk-play"));
    if (!player.isEmpty()) {
        const QString sound = cue == Cue::Question ? QStringLiteral("dialog-question")
                                                   : QStringLiteral("dialog-information");
        QProcess process;
        process.setProgram(player);
        process.setArguments({QStringLiteral("-i"), sound});
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        if (process.startDetached())
            return;
    }
    // The beep talks to the windowing system, which belongs to the UI thread.
    ui::post([] { QApplication::beep(); });
}

std::mutex g_playerLock;
std::function<void(Cue)> g_player = playDesktopSound;

} // namespace

void playCue(Cue cue)
{
    std::function<void(Cue)> player;
    {
        std::lock_guard guard(g_playerLock);
        player = g_player;
    }
    if (player)
        player(cue);
}

void setCuePlayer(std::function<void(Cue)> player)
{
    std::lock_guard guard(g_playerLock);
    g_player = std::move(player);
}

} // namespace platform
