// The clipboard owner's answer, asked for on a connection of our own. The
// question is the one every paste begins with (the TARGETS conversion); an
// answer that comes after we stopped waiting is thrown away at the next ask.
#include "qt/clipowner.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <QClipboard>
#include <QGuiApplication>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace plat::qt {
namespace {

struct Probe {
  xcb_connection_t* conn = nullptr;
  xcb_window_t window = 0;
  xcb_atom_t clipboard = 0, targets = 0, property = 0;
  bool ready = false;
};

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(r);
  return a;
}

// Made at the first question; none when the display cannot be reached.
Probe* probe() {
  static Probe p;
  static bool tried = false;
  if (tried) return p.ready ? &p : nullptr;
  tried = true;
  p.conn = xcb_connect(nullptr, nullptr);
  if (!p.conn || xcb_connection_has_error(p.conn)) return nullptr;
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(p.conn)).data;
  if (!screen) return nullptr;
  p.window = xcb_generate_id(p.conn);
  xcb_create_window(p.conn, XCB_COPY_FROM_PARENT, p.window, screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
  p.clipboard = atom(p.conn, "CLIPBOARD");
  p.targets = atom(p.conn, "TARGETS");
  p.property = atom(p.conn, "TARVEK_CLIPBOARD_PROBE");
  p.ready = p.clipboard && p.targets && p.property;
  return p.ready ? &p : nullptr;
}

xcb_window_t owner(Probe& p, xcb_atom_t selection) {
  xcb_get_selection_owner_reply_t* r =
      xcb_get_selection_owner_reply(p.conn, xcb_get_selection_owner(p.conn, selection), nullptr);
  xcb_window_t w = r ? r->owner : XCB_NONE;
  std::free(r);
  return w;
}

// Waits for our SelectionNotify until the deadline.
bool awaitAnswer(Probe& p, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    while (xcb_generic_event_t* e = xcb_poll_for_event(p.conn)) {
      bool ours = (e->response_type & 0x7F) == XCB_SELECTION_NOTIFY &&
                  reinterpret_cast<xcb_selection_notify_event_t*>(e)->requestor == p.window;
      std::free(e);
      if (ours) return true;
    }
    if (xcb_connection_has_error(p.conn)) return true;  // nothing to learn: let Qt try
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd fd{xcb_get_file_descriptor(p.conn), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left.count()));
  }
}

}  // namespace

bool clipboardOwnerAnswers(int ms, bool primary) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return true;
  if (QClipboard* cb = QGuiApplication::clipboard(); cb && (primary ? cb->ownsSelection() : cb->ownsClipboard()))
    return true;
  Probe* p = probe();
  if (!p) return true;
  while (xcb_generic_event_t* e = xcb_poll_for_event(p->conn)) std::free(e);  // late answers
  xcb_atom_t selection = primary ? xcb_atom_t{XCB_ATOM_PRIMARY} : p->clipboard;
  if (owner(*p, selection) == XCB_NONE) return true;
  xcb_convert_selection(p->conn, p->window, selection, p->targets, p->property, XCB_CURRENT_TIME);
  xcb_flush(p->conn);
  bool answered = awaitAnswer(*p, std::chrono::steady_clock::now() + std::chrono::milliseconds(ms));
  xcb_delete_property(p->conn, p->window, p->property);
  xcb_flush(p->conn);
  return answered;
}

}  // namespace plat::qt
