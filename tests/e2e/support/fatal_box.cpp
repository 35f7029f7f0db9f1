// Shows the fatal report's box for a failure whose message is the first
// argument and whose log opened at the second, as the game shows it on this
// screen, until the box is closed or this program ends. A check compares the
// game's box with it picture for picture: the same text in the same place.
// Usage: fatal_box MESSAGE LOG_PATH

#include "engine/platform/window/MessageBox.h"
#include "engine/util/Conversions.h"
#include "engine/util/SysLog.h"

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    Engine::Platform::showWarningMessageBox("Error",
                                            Engine::fatalErrorBoxText(argv[1], Engine::narrowToWide(argv[2])));
    return 0;
}
