// The Kermit popup KRMMENU, appended to the main menu bar at start-up. The
// cancel items are grayed until a transfer runs.
#include "plat/resources.h"
#include "plat/user.h"

namespace {

#define SEPARATOR {MF_SEPARATOR, 0, nullptr}

const MenuTemplateItem kKermitMenu[] = {
    {0, 10000, "&Receive"},
    {0, 10001, "&Send..."},
    SEPARATOR,
    {MF_GRAYED, 10003, "Cancel &File"},
    {MF_GRAYED, 10004, "Cancel &Batch"},
    {MF_GRAYED, 10005, "Cancel &Nicely"},
    SEPARATOR,
    {MF_GRAYED, 10002, "Cancel &Abruptly"},
    SEPARATOR,
    {0, 10006, "Set &Protocol..."},
    {MF_END, 10007, "Set Pac&kets..."},
};

#undef SEPARATOR

}  // namespace

extern const MenuResource kKermitMenus[] = {
    {"KRMMENU", kKermitMenu, sizeof kKermitMenu / sizeof kKermitMenu[0]},
};
extern const int kKermitMenuCount = sizeof kKermitMenus / sizeof kKermitMenus[0];
