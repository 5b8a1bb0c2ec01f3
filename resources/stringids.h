// The numbers of the string table (resources/strings.cpp and
// resources/kermit_strings.cpp), by name: the texts the user sees, and the
// keys of the profile, each known by the number of the string that is its
// name. The tables and every caller use these names, never the bare
// numbers, so that a number lives here alone.
#pragma once

#include "plat/types.h"

// ---- Texts of the program ---------------------------------------------------------
enum STRINGID : UINT {
  IDS_PRODUCTNAME = 100,  // the profile section and the caption of the boxes
  IDS_CAPTION = 102,      // the main window's caption, before the port's name
  IDS_HELD = 103,
  IDS_COM1 = 104,
  IDS_COM2 = 105,
  IDS_NOPORTS = 110,
  IDS_CANNOTCLOSEPORT = 111,
  IDS_TRYANOTHERPORT = 138,
  IDS_WAITINGFOR = 158,

  // Session log and paste
  IDS_LOGFILE = 139,  // the name the Log file dialog offers
  IDS_LOGSESSION = 140,
  IDS_CLOSELOG = 141,
  IDS_LOGAPPEND = 142,
  IDS_LOGOPENERROR = 143,
  IDS_LOGWRITEERROR = 191,
  IDS_NOTPLAINFILE = 192,
  IDS_PASTENOANSWER = 193,

  IDS_SAVEFAILED = 190,
  IDS_DEFAULTFACE = 151,
  IDS_FONTNEXTRUN = 156,
};

// The text of a communications function's error code (IE_*, negative): the
// string numbered by the code's 16-bit two's complement.
constexpr UINT CommErrorString(int code) { return static_cast<WORD>(code); }

// ---- Keys of section [Tarvek] -------------------------------------------------------
enum SETTINGKEY : UINT {
  KEY_PORT1 = 106,
  KEY_PORT2 = 107,
  KEY_ROWS = 112,
  KEY_COLUMNS = 113,
  KEY_BAUDRATE = 115,
  KEY_PARITY = 116,
  KEY_STOPBITS = 117,
  KEY_BYTESIZE = 118,
  KEY_PARITYCHK = 119,
  KEY_XONXOFF = 120,
  KEY_XOFFLIM = 121,
  KEY_LOCALECHO = 122,
  KEY_AUTOLFCR = 123,
  KEY_MARGINBELL = 124,
  KEY_CURSOR = 125,
  KEY_BLOCKCURSOR = 126,
  KEY_WARNINGBELL = 127,
  KEY_LINEWRAP = 130,
  KEY_TEXTCOLOR = 132,
  KEY_SCREENCOLOR = 133,
  KEY_TERMTYPE = 134,
  KEY_REVERSEVIDEO = 135,
  KEY_SMOOTHSCROLL = 136,
  KEY_LOCALMODE = 137,
  KEY_ALTKEYPAD = 144,
  KEY_BREAKENABLED = 145,
  KEY_AUTOANSWERBACK = 146,
  KEY_BKSPISDELETE = 147,
  KEY_CURSORKEYS = 148,
  KEY_ABMSG = 149,  // the answerback message: no field of the saved record
  KEY_FONTFACE = 150,
  KEY_NFONTWIDTH = 152,
  KEY_NFONTHEIGHT = 153,
  KEY_SFONTWIDTH = 154,
  KEY_SFONTHEIGHT = 155,
  KEY_RECONNECT = 157,
  KEY_SCROLLBACKLINES = 159,
};

// ---- Texts of Kermit ------------------------------------------------------------------
// The status texts say how a transfer ended or what failed: in the closing
// message, and to the peer in an error packet.
enum KERMITSTRINGID : UINT {
  KRMS_DONE = 10100,
  KRMS_UNRECOGNIZED = 10101,
  KRMS_CANCELLED = 10102,
  KRMS_RETRIES = 10103,
  KRMS_OPEN = 10104,
  KRMS_READ = 10105,
  KRMS_WRITE = 10106,
  KRMS_CLOSE = 10107,
  KRMS_SENDING = 10108,  // the label of the status box while a file goes out
  KRMS_SENDINIT = 10109,
  KRMS_SENDOPEN = 10110,
  KRMS_SENDDATA = 10111,
  KRMS_SENDEOF = 10112,
  KRMS_SENDEOT = 10113,
  KRMS_INITFAILED = 10114,
  KRMS_MENU = 10115,     // the menu's title
  KRMS_SECTION = 10116,  // "Kermit": the profile section, the icon, the boxes' caption
  KRMS_ABORTQUESTION = 10139,  // asked before closing during a transfer
  KRMS_LINEGONE = 10140,
};

// ---- Keys of section [Kermit] -----------------------------------------------------------
enum KERMITKEY : UINT {
  KRMK_TIMER = 10117,
  KRMK_FILEWARN = 10118,
  KRMK_VERBOSE = 10119,
  KRMK_DISCARD = 10120,
  KRMK_BELL = 10121,
  KRMK_BLOCKCHECK = 10122,
  KRMK_SENDDELAY = 10123,
  KRMK_RETRYLIMIT = 10124,
  KRMK_SMARK = 10125,
  KRMK_RMARK = 10126,
  KRMK_SMAXPKTLEN = 10127,
  KRMK_RMAXPKTLEN = 10128,
  KRMK_STIMEOUT = 10129,
  KRMK_RTIMEOUT = 10130,
  KRMK_SPADCOUNT = 10131,
  KRMK_RPADCOUNT = 10132,
  KRMK_SPADCHAR = 10133,
  KRMK_RPADCHAR = 10134,
  KRMK_SEOL = 10135,
  KRMK_REOL = 10136,
  KRMK_SQUOTE = 10137,
  KRMK_RQUOTE = 10138,
  // Beyond the 22 classic settings: long packets and sliding windows.
  KRMK_LONGPACKETS = 10150,
  KRMK_LONGPKTLEN = 10151,
  KRMK_WINDOWSIZE = 10152,
};
