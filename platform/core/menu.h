// The menu model behind HMENU, as the toolkit shows it.
#pragma once

#include <string>
#include <vector>

#include "plat/user.h"

namespace plat {

struct Menu;
struct MenuItem {
  UINT flags = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR, MF_POPUP
  UINT id = 0;
  std::string text;
  Menu* popup = nullptr;
};
struct Menu {
  std::vector<MenuItem> items;
};

Menu* menuOf(HMENU h);  // null when not a live menu

}  // namespace plat
