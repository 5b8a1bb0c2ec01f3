// The Kermit popup KRMMENU, appended to the main menu bar at start-up. The
// cancel items are grayed until a transfer runs.
#include "kermit/ids.h"
#include "plat/resources.h"
#include "plat/user.h"

namespace {

#define SEPARATOR {MF_SEPARATOR, 0, nullptr}

const MenuTemplateItem kKermitMenu[] = {
    {0, KRM_RECEIVE, "&Receive"},
    {0, KRM_SEND, "&Send..."},
    SEPARATOR,
    {MF_GRAYED, KRM_CANCEL_FILE, "Cancel &File"},
    {MF_GRAYED, KRM_CANCEL_BATCH, "Cancel &Batch"},
    {MF_GRAYED, KRM_CANCEL_NICELY, "Cancel &Nicely"},
    SEPARATOR,
    {MF_GRAYED, KRM_CANCEL_ABRUPTLY, "Cancel &Abruptly"},
    SEPARATOR,
    {0, KRM_SET_PROTOCOL, "Set &Protocol..."},
    {MF_END, KRM_SET_PACKETS, "Set Pac&kets..."},
};

#undef SEPARATOR

}  // namespace

extern const MenuResource kKermitMenus[] = {
    {"KRMMENU", kKermitMenu, sizeof kKermitMenu / sizeof kKermitMenu[0]},
};
extern const int kKermitMenuCount = sizeof kKermitMenus / sizeof kKermitMenus[0];
