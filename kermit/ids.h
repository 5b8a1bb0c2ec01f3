// The numbers that Kermit's resources and its code share: the commands of
// the Kermit menu, the Kermit dialogs and their controls. The resources
// (resources/kermit_*.cpp) include this header and no other of Kermit's.
#pragma once

// ---- The commands of the Kermit menu ------------------------------------------------------
#define KRM_RECEIVE 10000
#define KRM_SEND 10001
#define KRM_CANCEL_ABRUPTLY 10002
#define KRM_CANCEL_FILE 10003
#define KRM_CANCEL_BATCH 10004
#define KRM_CANCEL_NICELY 10005
#define KRM_SET_PROTOCOL 10006
#define KRM_SET_PACKETS 10007

// ---- Dialogs ---------------------------------------------------------------------------------
#define IDD_KRMSTATUS 10000  // the transfer-status box
#define IDD_KRMCANCEL 10001  // the cancel dialog
#define IDD_KRMSEND 10002    // the send-file dialog
#define IDD_KRMPROTOCOL 10003
#define IDD_KRMPACKETS 10004

// Fields of the transfer-status box: also the names of the fields in the
// status sink (kermit/progress.h).
#define KRMF_LABEL 100
#define KRMF_FILE 101
#define KRMF_SAVEDAS 102
#define KRMF_BYTES 103
#define KRMF_PACKETS 104
#define KRMF_PERCENT 106
#define KRMF_RETRIES 107

// Cancel dialog: the four kinds, in the order of their commands above.
#define IDC_KRMCANCEL_FILE 200
#define IDC_KRMCANCEL_BATCH 201
#define IDC_KRMCANCEL_NICELY 202
#define IDC_KRMCANCEL_ABRUPTLY 203

// Send-file dialog.
#define IDC_KRMSEND_PATH 300     // the current directory
#define IDC_KRMSEND_PATTERN 301  // the search pattern (the edit field)
#define IDC_KRMSEND_FILES 302    // files of the current directory (several may be chosen)
#define IDC_KRMSEND_DIRS 303     // its subdirectories
#define IDC_KRMSEND_SEND 304

// The settings dialogs.
#define IDC_KRM_SAVESETTINGS 110
// Protocol settings
#define IDC_KRM_BELL 400
#define IDC_KRM_TIMER 401
#define IDC_KRM_DISCARD 402
#define IDC_KRM_FILEWARN 403
#define IDC_KRM_SENDDELAY 405
#define IDC_KRM_RETRYLIMIT 406
#define IDC_KRM_VERBOSE 407
#define IDC_KRM_CHECK1 408  // 408 .. 410: block check 1 .. 3
#define IDC_KRM_CHECK3 410
// Packet parameters: the outbound list of a column, its inbound list one above.
#define IDC_KRM_SMARK 500
#define IDC_KRM_RMARK 501
#define IDC_KRM_SMAXPKTLEN 502
#define IDC_KRM_RMAXPKTLEN 503
#define IDC_KRM_STIMEOUT 504
#define IDC_KRM_RTIMEOUT 505
#define IDC_KRM_SPADCOUNT 506
#define IDC_KRM_RPADCOUNT 507
#define IDC_KRM_SPADCHAR 508
#define IDC_KRM_RPADCHAR 509
#define IDC_KRM_SEOL 510
#define IDC_KRM_REOL 511
#define IDC_KRM_SQUOTE 512
#define IDC_KRM_RQUOTE 513
#define IDC_KRM_LONGPACKETS 514  // "Long packets and windows"
