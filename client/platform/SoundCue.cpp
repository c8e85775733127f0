/*
 * Plays a cue through a replaceable player function, by default a detached canberra-gtk-play
 * process, and calls the installed fallback when that program is missing or does not start. Both
 * functions sit in globals behind one lock.
 */
#include "platform/SoundCue.h"

#include <QProcess>
#include <QStandardPaths>
#include <mutex>

namespace platform {

namespace {

// Guards the player and the fallback, which any thread may use.
std::mutex g_lock;
std::function<void()> g_fallback;

// The desktop's event sounds, played through libcanberra's player where it is installed.
void playDesktopSound(Cue cue)
{
    // Looked up once per process, so a player installed later is not noticed until a restart.
    static const QString player = QStandardPaths::findExecutable(QStringLiteral("canberra-gtk-play"));
    if (!player.isEmpty()) {
        const QString sound
            = cue == Cue::Question ? QStringLiteral("dialog-question") : QStringLiteral("dialog-information");
        QProcess process;
        process.setProgram(player);
        process.setArguments({QStringLiteral("-i"), sound});
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        if (process.startDetached())
            return;
    }
    std::function<void()> fallback;
    {
        std::lock_guard guard(g_lock);
        fallback = g_fallback;
    }
    if (fallback)
        fallback();
}

std::function<void(Cue)> g_player = playDesktopSound;

} // namespace

void playCue(Cue cue)
{
    // Copied under the lock and called after its release, so a player may itself call
    // setCuePlayer() or setCueFallback() without deadlock.
    std::function<void(Cue)> player;
    {
        std::lock_guard guard(g_lock);
        player = g_player;
    }
    if (player)
        player(cue);
}

void setCuePlayer(std::function<void(Cue)> player)
{
    std::lock_guard guard(g_lock);
    g_player = std::move(player);
}

void setCueFallback(std::function<void()> fallback)
{
    std::lock_guard guard(g_lock);
    g_fallback = std::move(fallback);
}

} // namespace platform
