// The program's entry: the console start-up, the one console core, its render loop and the
// final console call. An exception that escapes ends on the fatal-error screen.
#include "Game_HostEntry.h"
#include "Game_WiiCore.h"

#include "OgreWiiThread.h"

#include "os/os.h"

int main(int argc, char** argv)
{
    if (!Game::HostSetUp(argc, argv))
        return 2;
    OSInit();
    Game::WiiCore* core = new Game::WiiCore();
    Ogre::Wii::runOrBluescreen(
        [core]
        {
            core->Init();
            Game::HostAttach(*core);
            core->Run();
            Game::HostReport();
            core->Quit();
        });
    return 0;
}
