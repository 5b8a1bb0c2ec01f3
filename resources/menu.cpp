// The main menu TARVEK. The Kermit popup is added to its bar at start-up.
#include "resources/tables.h"
#include "plat/user.h"

namespace {

#define SEPARATOR {MF_SEPARATOR, 0, nullptr}

const MenuTemplateItem kMainMenu[] = {
    {MF_POPUP, 0, "&File"},
    {0, 123, "&Log session..."},
    SEPARATOR,
    {MF_END, 100, "A&bout..."},

    {MF_POPUP, 0, "&Edit"},
    {0, 122, "Program &function keys..."},
    {0, 121, "&Copy line range..."},
    {MF_GRAYED | MF_END, 125, "&Paste"},  // until the clipboard holds text

    {MF_POPUP | MF_END, 0, "&Setup"},
    {0, 106, "Mini&Setup..."},
    {0, 110, "&Modem..."},
    {0, 130, "&Port..."},
    {0, 111, "&Display..."},
    {0, 112, "&General..."},
    {0, 128, "&Keyboard..."},
    {0, 129, "&Fonts..."},
    SEPARATOR,
    {0, 126, "&Recall Saved Setup"},
    {MF_END, 120, "&Clear Comm Port"},
};

#undef SEPARATOR

}  // namespace

const MenuResource kMenus[] = {
    {"TARVEK", kMainMenu, sizeof kMainMenu / sizeof kMainMenu[0]},
};
const int kMenuCount = sizeof kMenus / sizeof kMenus[0];
