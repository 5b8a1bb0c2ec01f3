// Keys heard straight from the X server on the program's own thread.
//
// Qt reads its X connection on a thread of its own and hands each event to
// the main thread, so a typed key waits for two wake-ups (and Qt's
// handing-over) before it reaches the line. A second connection of ours,
// watched by the main loop like a serial port, hears the same key events
// at the same moment as Qt's, and types the plain ones at once: printable
// ASCII with nothing but Shift and the locks, and Shift itself, while the
// frame has the focus and no menu or modal window is open. Qt's copy of
// such a key is dropped before Qt does any work on it.
//
// Every other key is left to Qt, and so is every key behind it until Qt
// has handed that one over (or a later one, when an input method kept it to
// compose), so that keys keep their order and an accent that waits in Qt's
// compose rules still meets its letter. Both connections hear the keys in
// the same order; the lists below pair the two streams.
#include "qt/directkeys.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <xcb/xcb.h>
// The keyboard extension's header names a field with a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "core/eventloop.h"
#include "plat/testing.h"
#include "qt/window.h"

namespace plat::qt {
namespace {

// One key event, as both connections name it.
struct Stamp {
  uint8_t code = 0;
  uint32_t time = 0;
  bool press = false;
  bool operator==(const Stamp& o) const { return code == o.code && time == o.time && press == o.press; }
};

// A key heard here, and whether it was typed here.
struct Heard {
  Stamp stamp;
  bool typed = false;
};

struct Hearing {
  xcb_connection_t* c = nullptr;
  int watch = 0;
  uint8_t xkbEvents = 0;  // the first event number of the keyboard extension
  int32_t device = -1;
  xkb_context* context = nullptr;
  xkb_keymap* keymap = nullptr;
  xkb_state* state = nullptr;
  std::map<xcb_window_t, TopFrame*> windows;
  std::deque<Heard> heard;       // in order; until Qt hands them over
  std::vector<Stamp> qtFirst;    // handed over by Qt before they were heard here
  std::set<uint8_t> downHere;    // pressed and typed here, not yet released
  uint8_t lastPressHere = 0;     // for Qt's auto-repeat flag
  bool waitForQt = true;         // the next key goes to Qt whatever it is

  Hearing() = default;
  Hearing(const Hearing&) = delete;
  Hearing& operator=(const Hearing&) = delete;
  ~Hearing() {
    if (watch) loop::removeWatch(watch);
    if (state) xkb_state_unref(state);
    if (keymap) xkb_keymap_unref(keymap);
    if (context) xkb_context_unref(context);
    if (c) xcb_disconnect(c);
  }
};

constexpr uint16_t kShift = XCB_MOD_MASK_SHIFT, kLock = XCB_MOD_MASK_LOCK, kNumLock = XCB_MOD_MASK_2;
constexpr uint32_t kShiftL = 0xffe1, kShiftR = 0xffe2;
// How long (in the server's milliseconds) a key Qt handed over first may
// wait to be heard here.
constexpr int32_t kGoneAfter = 2000;
// Keys heard and never handed over by Qt (it gave them to a menu) are
// forgotten beyond this many.
constexpr size_t kMostHeard = 256;

// Made once and kept for the program's life (never destroyed at exit, when
// the toolkit's objects its watch uses are gone already).
Hearing* hearing = nullptr;
bool triedToHear = false;
unsigned long typedAsHeard = 0;

// Input methods that keep keys to themselves and answer later: with one,
// a key typed here could be one the input method composes.
bool inputMethodTakesKeys() {
  for (const char* name : {"QT_IM_MODULE", "QT_IM_MODULES"}) {
    QByteArray v = qgetenv(name);
    if (!v.isEmpty() && v != "compose" && v != "none") return true;
  }
  return false;
}

bool loadKeymap(Hearing& h) {
  xkb_keymap* keymap = xkb_x11_keymap_new_from_device(h.context, h.c, h.device, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (!keymap) return false;
  xkb_state* state = xkb_state_new(keymap);
  if (!state) {
    xkb_keymap_unref(keymap);
    return false;
  }
  if (h.state) xkb_state_unref(h.state);
  if (h.keymap) xkb_keymap_unref(h.keymap);
  h.keymap = keymap;
  h.state = state;
  return true;
}

void drain();

std::deque<Heard>::iterator findHeard(Hearing& h, const Stamp& s) {
  return std::find_if(h.heard.begin(), h.heard.end(), [&](const Heard& x) { return x.stamp == s; });
}

// Asks for the frame's keys on each of its windows that Qt hears keys on
// (a window nobody hears keys on passes them to its parent, and must go on
// doing so for Qt).
void hearTree(Hearing& h, TopFrame* frame, xcb_window_t w) {
  xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(h.c, xcb_get_window_attributes(h.c, w), nullptr);
  if (a && (a->all_event_masks & XCB_EVENT_MASK_KEY_PRESS)) {
    uint32_t mask = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;
    xcb_change_window_attributes(h.c, w, XCB_CW_EVENT_MASK, &mask);
    h.windows[w] = frame;
  }
  std::free(a);
  xcb_query_tree_reply_t* t = xcb_query_tree_reply(h.c, xcb_query_tree(h.c, w), nullptr);
  if (!t) return;
  xcb_window_t* children = xcb_query_tree_children(t);
  for (int i = 0; i < xcb_query_tree_children_length(t); ++i) hearTree(h, frame, children[i]);
  std::free(t);
}

void hearAgain(Hearing& h) {
  std::set<TopFrame*> frames;
  for (const auto& [w, f] : h.windows) frames.insert(f);
  for (TopFrame* f : frames) hearTree(h, f, static_cast<xcb_window_t>(f->winId()));
  xcb_flush(h.c);
}

bool isFramesWindow(xcb_window_t w) {
  QWidget* widget = QWidget::find(static_cast<WId>(w));
  return widget && dynamic_cast<TopFrame*>(widget->window());
}

bool frameTakesKeysNow(TopFrame* f) {
  return f && f->win && f->isActiveWindow() && QApplication::focusWidget() == f &&
         !QApplication::activePopupWidget() && !QApplication::activeModalWidget();
}

// Qt's name and modifiers for a key typed here, as Qt's X platform makes
// them: a letter is named by its capital, other characters by themselves;
// Shift names itself among the modifiers while it goes down.
int qtKeyOf(uint32_t sym) {
  if (sym == kShiftL || sym == kShiftR) return Qt::Key_Shift;
  return sym >= 'a' && sym <= 'z' ? static_cast<int>(sym - 'a' + 'A') : static_cast<int>(sym);
}

// Types a key here when it is a plain one; false leaves it to Qt.
bool typeHere(Hearing& h, TopFrame* f, const xcb_key_press_event_t* k, bool press) {
  if (!frameTakesKeysNow(f)) return false;
  uint16_t mods = k->state & 0xff;
  unsigned group = (k->state >> 13) & 3;
  if ((mods & ~(kShift | kLock | kNumLock)) || group) return false;
  xkb_state_update_mask(h.state, mods, 0, 0, 0, 0, 0);
  uint32_t sym = xkb_state_key_get_one_sym(h.state, k->detail);
  bool shiftKey = sym == kShiftL || sym == kShiftR;
  char text[8] = {};
  if (!shiftKey) {
    if (sym < 0x20 || sym > 0x7e) return false;
    if (xkb_state_key_get_utf8(h.state, k->detail, text, sizeof text) != 1 ||
        static_cast<unsigned char>(text[0]) != sym)
      return false;
  }
  if (!press && !h.downHere.count(k->detail)) return false;
  Qt::KeyboardModifiers qtMods = (mods & kShift) ? Qt::ShiftModifier : Qt::NoModifier;
  if (shiftKey) qtMods = press ? Qt::ShiftModifier : Qt::NoModifier;
  bool repeat = press && h.downHere.count(k->detail) && h.lastPressHere == k->detail;
  QKeyEvent e(press ? QEvent::KeyPress : QEvent::KeyRelease, qtKeyOf(sym), qtMods, k->detail, sym, k->state,
              QString::fromLatin1(text), repeat);
  if (press) {
    h.downHere.insert(k->detail);
    h.lastPressHere = k->detail;
  } else {
    h.downHere.erase(k->detail);
  }
  translateKey(f->win, &e, press);
  ++typedAsHeard;
  return true;
}

// A key Qt handed over first is one our connection has yet to read: it
// comes soon, or never when the server lost our connection's copy.
void forgetLongGone(Hearing& h, uint32_t now) {
  auto gone = [now](const Stamp& s) { return static_cast<int32_t>(now - s.time) > kGoneAfter; };
  h.qtFirst.erase(std::remove_if(h.qtFirst.begin(), h.qtFirst.end(), gone), h.qtFirst.end());
}

void heardKey(Hearing& h, const xcb_key_press_event_t* k, bool press) {
  Stamp s{k->detail, k->time, press};
  forgetLongGone(h, k->time);
  if (auto it = std::find(h.qtFirst.begin(), h.qtFirst.end(), s); it != h.qtFirst.end()) {
    h.qtFirst.erase(it);  // Qt has typed it already
    return;
  }
  if (!press) h.lastPressHere = 0;
  auto f = h.windows.find(k->event);
  bool leftToQt = h.waitForQt || std::any_of(h.heard.begin(), h.heard.end(), [](const Heard& x) { return !x.typed; });
  bool typed = !leftToQt && f != h.windows.end() && typeHere(h, f->second, k, press);
  if (!typed && !press) h.downHere.erase(k->detail);
  if (!typed && press) h.waitForQt = false;  // this key now holds the ones behind it
  h.heard.push_back({s, typed});
  if (h.heard.size() > kMostHeard) h.heard.pop_front();
}

// Qt's copy of each key, before Qt makes anything of it: one typed here is
// dropped at once (Qt's own work on a key, done in the same pass of the
// event loop, would hold up the line).
// Each key event Qt reads, in the order it reads them, numbered, until Qt
// hands it over: an input method's text is placed among them by number.
struct QtRead {
  Stamp stamp;
  unsigned long number;
};
std::deque<QtRead> qtRead;
unsigned long qtReadCount = 0;
constexpr size_t kMostRead = 256;

class QtCopies : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    auto* ev = static_cast<const xcb_generic_event_t*>(message);
    uint8_t t = ev->response_type & 0x7f;
    if (t != XCB_KEY_PRESS && t != XCB_KEY_RELEASE) return false;
    auto* k = static_cast<const xcb_key_press_event_t*>(message);
    Stamp s{k->detail, k->time, t == XCB_KEY_PRESS};
    if (hearing && qtHasKey(s, k->event)) return true;
    qtRead.push_back({s, ++qtReadCount});
    if (qtRead.size() > kMostRead) qtRead.pop_front();
    return false;
  }

 private:
  static bool qtHasKey(const Stamp& s, xcb_window_t window) {
    drain();  // the same key may be waiting on our connection
    Hearing* h = hearing;
    if (!h) return false;
    auto it = findHeard(*h, s);
    if (it == h->heard.end()) {
      if (h->windows.count(window)) {
        h->qtFirst.push_back(s);
      } else if (isFramesWindow(window)) {
        // A window of a frame we do not hear (made since): from now on the
        // order of keys could not be kept. Hear it too, and begin again
        // with Qt.
        h->waitForQt = true;
        hearAgain(*h);
        drain();  // what came while the server answered
      }
      return false;
    }
    if (!it->typed) return false;  // Qt hands it over, and keyHandedOver pairs it then
    h->heard.erase(it);
    return true;
  }
};
QtCopies qtCopies;

void drain() {
  Hearing* h = hearing;
  if (!h) return;
  while (xcb_generic_event_t* ev = xcb_poll_for_event(h->c)) {
    uint8_t type = ev->response_type & 0x7f;
    if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE)
      heardKey(*h, reinterpret_cast<xcb_key_press_event_t*>(ev), type == XCB_KEY_PRESS);
    else if (type == XCB_MAPPING_NOTIFY || (h->xkbEvents && type == h->xkbEvents))
      loadKeymap(*h);
    std::free(ev);
  }
  if (xcb_connection_has_error(h->c)) {  // the server is gone: Qt will say so
    delete hearing;
    hearing = nullptr;
  }
}

Hearing* open() {
  if (triedToHear) return hearing;
  triedToHear = true;
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  qApp->installNativeEventFilter(&qtCopies);
  if (inputMethodTakesKeys()) return nullptr;
  auto h = std::make_unique<Hearing>();
  h->c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(h->c)) return nullptr;
  h->context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (!h->context ||
      !xkb_x11_setup_xkb_extension(h->c, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                   XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &h->xkbEvents, nullptr))
    return nullptr;
  h->device = xkb_x11_get_core_keyboard_device_id(h->c);
  if (h->device < 0 || !loadKeymap(*h)) return nullptr;
  // A held key repeats as presses alone, as Qt asks for its own connection;
  // a new keyboard or layout is read again.
  const uint16_t detectable = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
  xcb_discard_reply(h->c, xcb_xkb_per_client_flags(h->c, static_cast<xcb_xkb_device_spec_t>(h->device), detectable,
                                                   detectable, 0, 0, 0).sequence);
  const uint16_t changes = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
  xcb_xkb_select_events(h->c, static_cast<xcb_xkb_device_spec_t>(h->device), changes, 0, changes, 0xff, 0xff,
                        nullptr);
  h->watch = loop::addWatch(xcb_get_file_descriptor(h->c), loop::Readable, [](unsigned) { drain(); });
  hearing = h.release();
  return hearing;
}

}  // namespace

void hearKeysOf(TopFrame* frame) {
  Hearing* h = open();
  if (!h) return;
  hearTree(*h, frame, static_cast<xcb_window_t>(frame->winId()));
  xcb_flush(h->c);
  drain();
}

void forgetKeysOf(TopFrame* frame) {
  if (hearing) std::erase_if(hearing->windows, [frame](const auto& w) { return w.second == frame; });
}

void keysFrameActivated(TopFrame*) {
  if (hearing) hearing->waitForQt = true;
}

unsigned long keyHandedOver(const QKeyEvent* e) {
  if (!e->spontaneous()) return 0;
  Stamp s{static_cast<uint8_t>(e->nativeScanCode()), static_cast<uint32_t>(e->timestamp()),
          e->type() == QEvent::KeyPress};
  // Qt hands keys over in the order it read them: the ones before this were
  // kept by an input method.
  if (Hearing* h = hearing)
    if (auto it = findHeard(*h, s); it != h->heard.end()) h->heard.erase(h->heard.begin(), std::next(it));
  auto it = std::find_if(qtRead.begin(), qtRead.end(), [&](const QtRead& r) { return r.stamp == s; });
  if (it == qtRead.end()) return 0;
  unsigned long number = it->number;
  qtRead.erase(qtRead.begin(), std::next(it));
  return number;
}

unsigned long keysQtRead() { return qtReadCount; }

}  // namespace plat::qt

namespace plat::testing {
unsigned long KeysTypedAsHeard() { return plat::qt::typedAsHeard; }
}  // namespace plat::testing
