// Files and folders. Paths are UTF-8 texts; folder paths end with "/".
//
// Every file the program writes goes through a temporary file in the same folder
// that FileClose renames over the target: an interrupted or failed write never
// leaves a truncated file, and the old file stays as it was.
//
// Handles are small positive integers; 0 means "no file". All of this runs on the
// user-interface thread (the table of open files has no lock).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// ---- What a file is for (see "Links in the program's own folder" below) ----------

// Whether a key, as a file holds it (in any case), is one of a kind of file's own keys.
using OwnKeyTest = bool (*)(const std::string& key);

// What a file written or read is for, which decides where a link in its place leads.
// The default is a file of the program's own that is no key = value text (a picture,
// a help document, a file unpacked from an archive).
struct FileUse {
  bool chosen = false;           // named by the user in a requester
  OwnKeyTest ownKeys = nullptr;  // a key = value file of the program's own: its keys
};

// A file the user named in a requester.
constexpr FileUse UsersChoice{true, nullptr};

// A key = value file of the program's own whose keys own tells.
constexpr FileUse OwnKeys(OwnKeyTest own) { return FileUse{false, own}; }

// ---- Queries -------------------------------------------------------------

// Size in bytes of the regular file at path; -1 when nothing is there (or it
// cannot be examined), -2 when it is a folder. Symbolic links are followed.
int64_t QueryFileSize(const std::string& path);

// What identifies one version of a regular file: a file replaced through a rename
// (as every write here is) or changed in place gives another stamp. The status-change
// time moves with every change of the content or of the entry, also a rewrite of the
// same size that puts the old modification time back, and no program can set it.
// Times are seconds since 1970 and nanoseconds within the second, so that a stamp
// thousands of years ahead is held as it is.
struct FileStamp {
  int64_t device = 0;
  int64_t inode = 0;
  int64_t size = -1;
  int64_t modifiedSeconds = 0;  // last change of the content
  int64_t modifiedNanoseconds = 0;
  int64_t changedSeconds = 0;   // last change of the content or the entry (status change)
  int64_t changedNanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of the regular file at path; false (and an empty stamp) for anything else.
bool QueryFileStamp(const std::string& path, FileStamp& stamp);

// True when anything is at path: a file, a folder, a FIFO, a device or a symbolic
// link (also one that leads nowhere).
bool PathTaken(const std::string& path);

// Why what is at path is no regular file, in the words a failed write uses: "Is a
// directory", "Is a FIFO (named pipe), not a file", "Is a device, not a file"...
// Links are followed. "" for a regular file and when nothing is there.
std::string NotAFileText(const std::string& path);

// Why the file at path could not be read, in words for the user: "a folder has that
// name", "it is no regular file" (a FIFO, a device), "it is a link to /tmp/passwd, not a
// file of TOLV" (ForeignLinkTarget), "it is larger than 16 MiB" when it is larger than
// byteLimit bytes, else "no permission to read it".
std::string UnreadFileReason(const std::string& path, int64_t byteLimit, FileUse use = {});

// Seconds since the file or folder at path (not a link's target, also when path ends
// with "/") last changed; -1 when nothing is there. A folder changes whenever an entry
// is added or removed.
int64_t SecondsSinceChange(const std::string& path);

// The same for a real folder only, in one look at the folder itself: -1 when no real
// folder is at path (nothing, a file, or a link, which is never followed).
int64_t FolderAgeSeconds(const std::string& path);

// True when a regular file is at path that the user may not write: no write
// permission for the user, or no write bit at all (read-only for everyone, the
// administrator included). FileCreate refuses to replace such a file.
bool FileIsReadOnly(const std::string& path);

// Why a file could not be written at path, found without creating or changing
// anything: the words FileCreate would give ("Its folder: No such file or directory",
// "Is a FIFO (named pipe), not a file"); "" when nothing stands in the way. For
// checking a name before anything opens it (the PDF file a print dialog offers).
std::string WriteBlockedReason(const std::string& path, FileUse use = {});

// ---- Links in the program's own folder --------------------------------------
// The program's files live in one folder tree. A symbolic link there in a file's place
// is followed only to a file the program can take as the one it means: an empty file,
// or, for a key = value file (the preferences, a setup, a reticle text), one from
// which its reader takes at least one of that file's own keys, whatever other lines
// the reader passes over. A link to any other file (another program's key = value
// file such as a copy of os-release, a password file, a folder, a FIFO) is left as it
// is: FileCreate refuses to write through it ("A link to <target>: Not a file of
// TOLV"), the key = value reader reads nothing there, as where a FIFO is, and
// UnreadFileReason names it.
// A file the user named in a requester (an export, a picture, the PDF of a print) is
// written where the answer says, in the program's folder as elsewhere: through a link
// to the file it leads to, which is made when it is not there yet (ChosenFileTarget).

// Sets that folder tree (a path ending with "/"); "" for none.
void SetProgramFolder(const std::string& folder);

// Where a symbolic link at path in the program's folder leads when that is no file the
// program can take as its own for use (also a folder, a FIFO or a file it may not
// read); "" for anything else: no link, a link outside the program's folder, a link to
// one of its own files, one that leads nowhere (a write replaces that link itself), or
// a file the user chose.
std::string ForeignLinkTarget(const std::string& path, FileUse use = {});

// Where a write of a file the user chose at path goes: the file a symbolic link there
// leads to (through every link on the way, also when no file is there yet: it is made
// in the folder the last link names), else path itself.
std::string ChosenFileTarget(const std::string& path);

// ---- Writing (through a temporary file) ----------------------------------

// Opens a new, empty version of the file at path for writing. Returns a handle,
// or 0 when the file cannot be created (missing or unwritable folder, the path
// names a folder or a device, the file is read-only: FileIsReadOnly, or a link in the
// program's folder leads to a file not its own for use: ForeignLinkTarget). The old
// file, if any, is untouched until FileClose.
//
// Why a write failed comes with the failure, in the system's words. The caller's
// message names the path already, so the reason never repeats it: about the file
// itself it is the system's words alone ("Permission denied", "No space left on
// device"; for a FIFO or a device in the file's place, which is never opened, "Is a
// FIFO (named pipe), not a file" or "Is a device, not a file"); about anything else,
// the words first name what they concern: "Its folder: No such file or directory",
// "A link to /dev/null: Is a device, not a file", "The folder /srv/ of the link's
// target: Permission denied". FileCreate gives it through why when it returns 0; a
// handle keeps the reason of its first failed write for FileClose.
int FileCreate(const std::string& path, std::string* why = nullptr, FileUse use = {});

// Appends bytes / UTF-8 text. Returns false (and marks the handle failed, so
// FileClose will discard the new version) when the write fails.
bool FileWriteBytes(int handle, const void* data, size_t size);
bool FileWriteText(int handle, const std::string& text);

// Text formats of FileWriteLine.
enum { TextUtf8 = 0, TextSingleByte = 1 };

// Writes text and an LF. With TextSingleByte the UTF-8 text is written as
// Latin-1 bytes; characters beyond U+00FF become "?".
bool FileWriteLine(int handle, const std::string& text, int format = TextUtf8);

// Closes a handle. For a write handle: flushes, syncs and renames the new version
// over the target; returns true only when the whole file is in place. On failure
// (also after a failed FileWriteBytes) the temporary file is removed, the old file
// is left intact and why says why. For a read handle: releases it and returns
// true. An unknown handle returns false.
bool FileClose(int handle, std::string* why = nullptr);

// Drops a write handle without touching the target (the new version is deleted).
void FileAbandon(int handle);

// Removes the temporary files that writes killed part-way left in folder (the
// ".tolv-write-" files of FileCreate and WriteTemporaryFor), when they were last changed at least
// minAgeSeconds ago: a younger one may belong to a save running right now in
// another copy of the program. Nothing else is touched. Returns how many it removed.
// FileCreate runs it on the folder of every file it writes, so that an export folder
// the start-up never visits loses what an interrupted export left there.
constexpr int64_t StaleWriteSeconds = 60;
int RemoveStaleWriteTemporaries(const std::string& folder, int64_t minAgeSeconds = StaleWriteSeconds);

// The names of those temporaries, as a ListFolder pattern: ".tolv-write-" and six
// random characters.
constexpr const char* WriteTemporaryNames = ".tolv-write-??????";

// Writes a whole file in one go through the temporary file; true once it is in
// place, else false with the reason in why (as FileCreate gives it). Every file the
// user asked for (exports, pictures, the PDF of a print) is written so, as UsersChoice.
bool WriteFileBytes(const std::string& path, const void* data, size_t size, std::string* why = nullptr,
                    FileUse use = {});
bool WriteFileBytes(const std::string& path, const std::string& bytes, std::string* why = nullptr,
                    FileUse use = {});

// The system's words of a failed write's why, without the place they name: "No such
// file or directory" for "Its folder: No such file or directory".
std::string SystemReason(const std::string& why);

// Writes an export the user named (a CSV file, a report, a data file) with
// WriteFileBytes, as UsersChoice. When it is not written the user is told so, and why: the message
// box title / notWritten + CR + the reason, with flags (8: the error icon); notWritten
// names the path, the reason does not repeat it. The old file, if any, stays as it
// was. True when the file is in place (the caller then says it was saved).
bool SaveExportText(const std::string& path, const std::string& text, const std::string& title,
                    const std::string& notWritten, int flags = 8);

// What the message after a file the user chose was written says: "Saved as:" + CR +
// path, and when path is a link, the file that changed: "Saved as:" + CR + target +
// ThroughLinkNote(path).
std::string SavedAsText(const std::string& path);

// CR + "(through the link " + path + ")" when a file the user chose at path is reached
// through a link; else "".
std::string ThroughLinkNote(const std::string& path);

// For tests: lets the writes of FileWriteBytes put only bytes more bytes on disk;
// past them every write fails as on a full disk ("No space left on device"). A
// negative count lifts the limit.
void SimulateDiskSpace(int64_t bytes);

// ---- Replacing a file itself, never through a link --------------------------
// For a file whose old version must stay whole under another name until the new one
// is in place: WriteTemporaryFor, then LinkFileAs (the old version's second name),
// then PlaceTemporary. A kill between any two steps leaves path holding the old
// version or the new one.

// Writes bytes into a new temporary file in path's folder, synced, with the mode of
// the regular file at path itself (plus the owner's write permission) or the mode new
// files get. Returns its path for PlaceTemporary; "" when it cannot be written, with
// the reason in why as FileCreate gives it (nothing is left behind). The temporary's
// name is name followed by six random characters; with the default, a temporary never
// placed (its write was killed) is removed like those of FileCreate, by
// RemoveStaleWriteTemporaries, which the start runs on the program's folders. A caller
// that names its temporaries otherwise settles what its killed writes left itself.
std::string WriteTemporaryFor(const std::string& path, const std::string& bytes, std::string* why = nullptr,
                              const std::string& name = ".tolv-write-");

// Renames a temporary of WriteTemporaryFor over path itself: whatever file or symbolic
// link is there is replaced (a link is never followed: the file it leads to stays as it
// is); a folder is not. True once it is in place; else the temporary is removed and why
// gives the system's reason.
bool PlaceTemporary(const std::string& temp, const std::string& path, std::string* why = nullptr);

// The mark a file kept for the user bears until a start has said it: "<name>.kept".
inline constexpr const char* KeptMark = ".kept";
// The name a file bearing the kept mark takes once the message naming it was answered, the
// name that message gives it: the name without the mark while nothing takes it, else the
// next free name of its kind beside the file it was kept for (FreeNameBeside with the
// mark: "projectiles (replaced 2).tsv" for "projectiles (replaced 1).tsv.kept" where an
// earlier version put a file at "projectiles (replaced 1).tsv"); "" when none is free (it
// keeps the mark). A name without the mark is given as it is.
std::string Unmarked(const std::string& marked);

// Renames a temporary of WriteTemporaryFor to the first of nameFor(1), nameFor(2), ...
// (up to 9999) that takes no file, by a rename that never replaces one: a name another
// program or copy takes meanwhile goes on to the next. nameFor gives "" for a number the
// caller counts as taken. The name taken; "" when none was free or the rename failed, the
// temporary removed and why given.
std::string PlaceTemporaryAtFreeName(const std::string& temp, const std::function<std::string(int64_t n)>& nameFor,
                                     std::string* why = nullptr);

// The name "<name> (<what> <n>).<extension>" of a file kept beside path under a number,
// without its folder: the one shape of them all ("Readings (unsaved 1).txt" beside
// "Readings.txt", "projectiles (changed 2).tsv"; beside a name without extension, none).
// n "*" makes the pattern of them all.
std::string NumberedNameBeside(const std::string& path, const std::string& what, const std::string& n);

// PlaceTemporaryAtFreeName over path's folder + NumberedNameBeside(path, what, n) with mark
// after it, n from 1: a number whose name is taken, with the mark or without it, is passed
// over, so that the file, once its mark is taken off, meets no other by that name. The
// name taken, with folder and mark; "" with why when it is not placed.
std::string PlaceTemporaryBeside(const std::string& temp, const std::string& path, const std::string& what,
                                 const std::string& mark, std::string* why = nullptr);
// The name PlaceTemporaryBeside would take first, by the same rule, for a caller that
// gives it another way (a second name of a file, a rename under a lock): with its folder
// and mark; with taken, a name it says is taken (given with its folder, without the mark)
// is passed over too. "" when thousands are taken.
std::string FreeNameBeside(const std::string& path, const std::string& what, const std::string& mark = "",
                           const std::function<bool(const std::string&)>& taken = nullptr);

// Gives what is at from a second name, to, in the same file system (a hard link): a
// symbolic link gets a second link, never its target. Nothing at to is replaced. False,
// with the system's reason in why, when it fails: a folder gets no second name, and
// some file systems keep none.
bool LinkFileAs(const std::string& from, const std::string& to, std::string* why = nullptr);

// Where the symbolic link at path leads, as the link says it; "" when path is no link.
std::string LinkTarget(const std::string& path);

// ---- Reading --------------------------------------------------------------

// Opens a file for reading line by line. Returns a handle or 0. A leading UTF-8
// byte-order mark is skipped. Files larger than 256 MiB and anything but a regular
// file are refused.
int FileOpenRead(const std::string& path);

// The next line without its end; lines end at CR, LF or CR LF. At the end of the
// file (or for a bad handle) returns "".
std::string FileReadLine(int handle);

// True when no byte is left to read (also for a bad handle).
bool FileAtEnd(int handle);

// Opens a regular file to be read from its start in pieces of the caller's size
// (FileReadPiece), so that a file of any size is read in the memory of one piece.
// Returns a handle or 0; anything but a regular file is refused at once, never waited
// on. FileClose releases the handle.
int FileOpenPieces(const std::string& path);

// Reads the next at most size bytes into data: how many were read, 0 at the end of
// the file, -1 when the read fails or the handle is no FileOpenPieces handle.
int64_t FileReadPiece(int handle, void* data, size_t size);

// Reads a whole file (no byte-order-mark handling). False when it cannot be read,
// is larger than maxBytes or is no regular file (a FIFO or a device is refused at
// once, never waited on).
bool ReadFileBytes(const std::string& path, std::string& bytes,
                   int64_t maxBytes = int64_t{256} << 20);

// Reads at most count bytes from the start of a regular file, never more, whatever
// the file's size. False when it is no regular file or cannot be read.
bool ReadFileHead(const std::string& path, std::string& bytes, size_t count);

// Splits text into lines at CR, LF or CR LF (no empty last line for a final line
// end); a leading UTF-8 byte-order mark is dropped.
std::vector<std::string> SplitLines(const std::string& text);

// ---- Copy, rename, remove, folders -----------------------------------------

// Copies a regular file; the copy goes through a temporary file and replaces an
// existing target (a link at to is judged by use, as FileCreate judges it). False when
// the source cannot be read or the copy not written, with the reason in why (a failed
// write's as FileCreate gives it).
bool CopyFileTo(const std::string& from, const std::string& to, std::string* why = nullptr, FileUse use = {});

// Renames a file or folder. Unless replace is true an existing target is never
// overwritten (the call fails instead). True on success.
bool RenameFile(const std::string& from, const std::string& to, bool replace = false);
inline bool MoveFile(const std::string& from, const std::string& to) { return RenameFile(from, to); }

// Removes a regular file (or a symbolic link); never a folder. True on success.
bool RemoveFile(const std::string& path);

// Creates one folder. True when the folder exists afterwards (also when it was
// there already); false when it cannot be created or a file has that name.
bool MakeFolder(const std::string& path);

// Creates a folder and every missing folder above it. True when it exists afterwards.
bool MakeFolderPath(const std::string& path);

// Creates a new folder named prefix + six random characters, which no other caller
// (nor another copy of the program) gets; returns its path ending with "/", or "" when
// it cannot be created.
std::string MakeUniqueFolder(const std::string& prefix);

// ---- Locks that mark a folder in use -----------------------------------------

// Takes an advisory lock on the real folder at path (the folder itself: a link in its
// place is never followed), without waiting, marking it in use by this running copy
// until UnlockFolder. Meanwhile another copy's LockFolder of that folder is refused,
// and so is a second LockFolder in this copy: the lock belongs to the opening, not to
// the process. A copy that ends, killed or not, holds nothing any more, and a program
// it starts never inherits the lock. Returns the lock (0 or more), or -1 when it is not
// taken: held is then true when another holder has it, false when no real folder is
// there or the system keeps no such locks there.
int LockFolder(const std::string& path, bool* held = nullptr);

// The same lock on a file of this program's own at path (never through a link): a
// running copy holds one on a file it made for as long as it runs, so that another copy
// tells it is running from any folder it was started in, in any process namespace, and
// after its program file was replaced.
int LockFile(const std::string& path, bool* held = nullptr);
// Makes a new empty file at path (never one that is there, nor through a link) and takes
// its lock as LockFile does. Returns the lock, which holds the file open until
// UnlockFolder (unlocked where the system keeps no locks); -1 when no file was made.
int MakeLockedFile(const std::string& path);

// Gives up a lock that LockFolder, LockFile or MakeLockedFile took (nothing for -1).
void UnlockFolder(int lock);

// True when a process of that number (in this process namespace), another than this one,
// runs, whatever program file it runs: how TOLV's earlier versions told a running copy.
bool OtherProcessRuns(int64_t process);

// ---- Folder listing ---------------------------------------------------------

// Entry types, as FolderEntryType reports them.
enum { EntryOther = 0, EntryFile = 1, EntryFolder = 2 };

struct FolderEntry {
  std::string name;   // the file name only
  int type = EntryOther;
  int64_t size = 0;   // bytes, regular files only
};

// The entries of a folder whose names match pattern ("*" any run, "?" one
// character, case-sensitive; "*" or "" takes all), without "." and "..",
// sorted by their UTF-16 code units (stable). Empty when the folder cannot be read.
// Symbolic links report the type of what they point at.
std::vector<FolderEntry> ListFolder(const std::string& folder, const std::string& pattern = "*");

// True when name matches the pattern of ListFolder.
bool MatchNamePattern(const std::string& name, const std::string& pattern);

// The same listing, walked one entry at a time: BeginFolderListing returns a
// handle (0 when the folder cannot be read); NextFolderEntry moves to the next
// entry and returns false after the last; the three readers describe the current one.
int BeginFolderListing(const std::string& folder, const std::string& pattern = "*");
bool NextFolderEntry(int listing);
int FolderEntryType(int listing);
std::string FolderEntryName(int listing);
int64_t FolderEntrySize(int listing);
void EndFolderListing(int listing);

// ---- Well-known folders and path parts --------------------------------------

// The user's home folder ($HOME, else the password database), ending with "/".
std::string HomeFolder();

// The user's folders: 0 Desktop, 1 Documents, 2 Downloads (from the XDG user
// folders, else home + "Desktop/" and so on). When that folder does not exist,
// the home folder. Ends with "/".
enum { UserDesktop = 0, UserDocuments = 1, UserDownloads = 2 };
std::string UserFolder(int which);

// The system's temporary folder ($TMPDIR, else "/tmp/"), ending with "/".
std::string TempFolder();

// The file-name part of a path (after the last "/"). Mode 1 drops the extension
// (from the last "." of the name, unless that dot starts the name).
enum { NameWithExtension = 0, NameWithoutExtension = 1 };
std::string FileNamePart(const std::string& path, int mode = NameWithExtension);

// The folder part of a path, up to and including the last "/" ("" when none).
std::string FolderPart(const std::string& path);

// The extension of the file-name part without its dot ("" when none).
std::string ExtensionPart(const std::string& path);

// The path with the extension of its file-name part replaced by extension (".csv"), or
// given it when it has none: "out/table.txt" -> "out/table.csv".
std::string WithExtension(const std::string& path, const std::string& extension);
