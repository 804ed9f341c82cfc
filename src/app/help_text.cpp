/*
 * Assembles the help text from a title sentence, the usage text that runnerUsage() returns and one
 * fixed block covering flags, controls, the data folder and exit codes. The string is built anew
 * on each call and returned to the caller; nothing is printed here.
 */
#include "app/help_text.h"

#include "app/runner_options.h"

namespace hp {

// The block is a raw string, so its line breaks and column spacing come out exactly as typed, and
// the break right after the opening parenthesis ends the usage text's last line. A closing
// parenthesis directly followed by a double quote would end the literal early, so keep that pair
// out of the wording. The flags, defaults, key bindings and exit codes in it are plain text that
// nothing here derives from the code: if a default such as the seed of 1 changes in GameConfig,
// this block must be edited by hand. Text added inside the literal, including anything that looks
// like a comment, is shown to the user.
std::string helpText() {
    return "Hall Pass: a first-person stealth game set in a school.\n\n" + runnerUsage() +
           R"(
Without --headless the game opens in a window and starts at the main menu.

Flags
  --headless          run without a window at a fixed frame time (for tests, bots and level checks)
  --scene NAME|INDEX  start in this scene ("Menu", "Level1" ... "Level10", or a build index 0-10)
  --seconds S         stop after S seconds of game time (headless: default 10)
  --frames N          stop after N frames (instead of --seconds)
  --dt D              the fixed frame time of a headless run in seconds (default 1/60)
  --seed N            the seed of every random choice (default 1)
  --script FILE       timed input actions to play (clicks, presses, holds, looks, walks, touches; see
                      docs/runner.md)
  --data-dir DIR      the folder for saved progress, settings and screenshots (default below)
  --report FILE|-     write the run's report (JSON) to FILE, or to standard output with -
  --watch PATH|TYPE   add an object's or a component's state to the report (repeatable)
  --assets DIR        the assets folder (default: next to the program, else the source tree)
  --screenshot FILE   windowed: save a PNG of the last frame (with --seconds or --frames); exit 2 when
                      it could not be written
  --validate          load every scene of the build list and print each fault; exit 1 on any
  --live              reload the scene when a file of it is saved (scene, prefabs, level source,
                      textures, clips); faults show in a panel and the running scene stays; the debug
                      view draws sight and trigger volumes, navmesh, routes and threat states, and F2
                      cycles it: a fly camera (W A S D, Q E, mouse), off, back over the player's view
  --record FILE       write the play (clicks, presses, holds, looks, moves, fingers on a touch screen)
                      as a runner script that plays back to the same outcome with --dt at the frame
                      time it was recorded at
  --version           print the version
  --help, -h          this text

Controls (the defaults; every action can be rebound in Settings)
  W A S D or arrows   move                    mouse           look (the pointer locks in play)
  E or left click     use                     F or right click examine
  Space               jump                    Shift           run
  hold T or middle    aim a throw             I               inventory
  Escape              pause, and back in menus
  K                   save a screenshot       F11             window or full screen
  F3                  frame statistics
  Menus: arrows or Tab to move, Enter to press, Escape to go back.
  Gamepad: left stick moves, right stick looks, A jump, X use, B examine, RB run, RT throw, Y inventory,
  Start pause; in menus the d-pad or stick moves, A presses, B goes back.
  Touch screens show the on-screen pads and buttons.

Data folder
  --data-dir, else $XDG_DATA_HOME/hallpass, else ~/.local/share/hallpass. It holds prefs.sqlite (progress
  and every setting, saved the moment it changes) and the screenshots (ScreenshotN.png).

Exit codes: 0 done, 1 a scene failed to load or validate, 2 bad flags or script (also a script naming
a button or object the game does not have, said on standard error after the run), or an output that
could not be written.
)";
}

}  // namespace hp
