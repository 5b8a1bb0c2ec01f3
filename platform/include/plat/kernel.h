// KERNEL: the profile (WIN.INI), files, global memory and procedure instances.
//
// The profile is one INI file: the file named by $TARVEK_WININI, else
// $XDG_CONFIG_HOME/tarvek/WIN.INI (default ~/.config/tarvek/WIN.INI).
// Sections and keys compare without regard to case. A write keeps every other
// line, comment and the order of the file, and replaces the file atomically
// (written aside, then renamed), so a crash leaves the old or the new file.
// A file of any content reads without a crash: lines that are not
// "key=value" inside a section are kept but ignored.
#pragma once

#include "plat/types.h"

// ---- Profile -------------------------------------------------------------

// Copies the value of `key` in `section` into `buf` (at most size-1 bytes and
// a NUL) and returns the number of bytes copied. A missing key gives
// `defaultValue`. Surrounding blanks of the value are removed.
// With key == nullptr, copies the names of all keys of the section (each
// once, in the order of the file), each followed by a NUL, with one more NUL
// at the end; the result then counts the bytes before that final NUL. A
// missing section gives an empty list (result 0), not the default. If the
// list does not fit, it is cut at size - 2 bytes, still doubly terminated,
// and the result is size - 2. With section == nullptr as well, the list is
// that of the section names. A value is cut at a NUL byte inside it.
int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buf, int size);

// The value of `key` as a decimal integer: optional blanks, an optional sign,
// then digits (parsing stops at the first non-digit; no digits gives 0). A
// missing key gives `defaultValue`. The result is a 32-bit value.
int GetProfileInt(LPCSTR section, LPCSTR key, int defaultValue);

// Sets `key` in `section` to `value`, creating the section or key at need
// (a new key goes after the last key of its section, a new section at the end
// of the file). value == nullptr deletes the key; key == nullptr deletes the
// whole section; every line of the key or section goes, also repeated ones.
// Returns TRUE when the file was written or needed no change. Returns FALSE,
// and leaves the file alone, for a name or value that would change the
// file's structure (a line break anywhere, "]" in the section, "=" in the
// key, a key starting with ";" or "["), for a profile that exists but cannot
// be read, when the file has no write permission (mode 0444 is respected
// even where the system would allow the write), and when the file cannot be
// replaced (a full disk, a read-only directory); errno then tells why.
// Temporary files that an interrupted save left beside the profile are
// removed at the first use of the profile and at each save.
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);

// The path of the profile file in use (after the environment rules above).
const char* GetProfilePath();

// ---- Files -----------------------------------------------------------------

typedef int HFILE;
#define HFILE_ERROR (-1)

// OpenFile's record. szPathName receives the full (absolute) path of the file.
// Unlike 16-bit Windows' record it holds any Linux path: a path that would not
// fit is refused (HFILE_ERROR), never cut.
#define OFS_MAXPATHNAME 4096
struct OFSTRUCT {
  BYTE cBytes;
  BYTE fFixedDisk;
  UINT nErrCode;  // errno of the failure
  char szPathName[OFS_MAXPATHNAME];
};

#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
#define OF_PARSE 0x0100
#define OF_DELETE 0x0200
#define OF_CREATE 0x1000
#define OF_EXIST 0x4000

// Opens a file. Relative names are relative to the current directory.
// OF_EXIST: opens the file with the access asked for and closes it again
// (result 1, not a handle, when that worked). OF_CREATE: creates or truncates
// (mode 0666 less the umask); with OF_READ the handle is for reading and
// writing. OF_DELETE: deletes it (result 1 on success). OF_PARSE: only fills
// in the full path (result 0). Otherwise opens for reading, writing or both
// without truncating. Directories are refused (EISDIR). Opening never waits
// (a FIFO that no one reads is refused for writing, ENXIO). Files are binary;
// handles are closed on exec. Returns a handle > 2, or HFILE_ERROR with the
// errno in nErrCode. The full path is made absolute and "." and ".." are
// resolved on the text; symbolic links are left to the kernel.
HFILE OpenFile(LPCSTR fileName, OFSTRUCT* of, UINT style);

#define READ 0
#define WRITE 1
#define READ_WRITE 2
HFILE _lopen(LPCSTR path, int readWrite);
HFILE _lcreat(LPCSTR path, int attribute);  // attribute is ignored
UINT _lread(HFILE file, void* buf, UINT count);         // bytes read, or (UINT)-1
UINT _lwrite(HFILE file, const void* buf, UINT count);  // bytes written, or (UINT)-1; 0 bytes do not truncate
LONG _llseek(HFILE file, LONG offset, int origin);      // 0 set, 1 cur, 2 end; new position or -1
HFILE _lclose(HFILE file);                              // 0 on success, HFILE_ERROR on failure

// Beyond the 16-bit interface, for the same jobs on Linux paths:
LONG GetFileSizeByPath(LPCSTR path);         // size of a regular file, -1 when none or over 2 GB
BOOL DeleteFileByPath(LPCSTR path);          // TRUE when the file was removed
#define FILEKIND_NONE 0
#define FILEKIND_REGULAR 1
#define FILEKIND_OTHER 2  // a directory, FIFO, device or socket
int GetFileKindByPath(LPCSTR path);          // what is there, following symbolic links
int GetCurrentDir(LPSTR buf, int size);      // length of the absolute path, 0 on failure or no room
BOOL SetCurrentDir(LPCSTR path);             // TRUE on success

// ---- Global memory --------------------------------------------------------
// Movable global memory, used where blocks are handed over (the clipboard).
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_DDESHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)

// Blocks always start zeroed and never move; a stale handle is refused.
HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);  // 0 on failure
void* GlobalLock(HGLOBAL mem);                 // nullptr on failure; locks nest
BOOL GlobalUnlock(HGLOBAL mem);                // TRUE while still locked
HGLOBAL GlobalFree(HGLOBAL mem);               // 0 on success (also when locked), else mem
DWORD GlobalSize(HGLOBAL mem);

// Procedure instances: on this platform a procedure is its own instance.
#define MakeProcInstance(proc, inst) (proc)
#define FreeProcInstance(proc) ((void)(proc))
