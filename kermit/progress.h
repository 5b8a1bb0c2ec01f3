// The status sink: where a transfer reports what the user is to see of it.
// The engine reports through the routines below; the transfer windows fill
// the sink when Kermit is attached to the main window (status.cpp: the
// status box, the menu, the closing message). A sink left empty shows
// nothing, so that the protocol runs, and is tested, without its windows.
#pragma once

#include "kermit/ids.h"
#include "plat/types.h"

struct KRMSTATUSSINK {
  void (*started)();                          // a transfer starts
  void (*text)(int field, const char* text);  // KRMF_FILE, KRMF_SAVEDAS
  // A count: KRMF_BYTES, KRMF_PACKETS, KRMF_PERCENT, KRMF_RETRIES. It comes
  // with every packet; the sink may show the newest value a little later.
  void (*number)(int field, DWORD value);
  void (*agreed)(const char* summary);  // what the sides agreed beyond the classic packet
  void (*countsNow)();                  // the newest counts, now
  // The transfer is over; `message` is its closing message, or null when
  // none is to be shown (the program closes).
  void (*ended)(const char* message);
};
extern KRMSTATUSSINK krmStatus;

inline void KrmStatusStarted() {
  if (krmStatus.started) krmStatus.started();
}
inline void KrmSetStatusText(int field, const char* text) {
  if (krmStatus.text) krmStatus.text(field, text);
}
inline void KrmSetStatusNumber(int field, DWORD value) {
  if (krmStatus.number) krmStatus.number(field, value);
}
inline void KrmStatusAgreed(const char* summary) {
  if (krmStatus.agreed) krmStatus.agreed(summary);
}
inline void KrmShowStatusCounts() {
  if (krmStatus.countsNow) krmStatus.countsNow();
}
inline void KrmStatusEnded(const char* message) {
  if (krmStatus.ended) krmStatus.ended(message);
}
