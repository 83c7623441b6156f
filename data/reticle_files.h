// Changes to a custom reticle's two files in the Config folder that a crash cannot
// cut in half. Putting a pair in (new or replacing one) and deleting one run through a
// change folder of their own inside the Config folder: the new pair waits there, the
// old pair is moved there before the new one comes in, and a small note names the
// reticle, the kind of change and the bytes of the files it moves. A start that finds
// such a folder brings the change to its end (the new pair complete in place) or back to
// its start (the old pair in place), so that the library always lists the old reticle
// or the new one. It moves only the change's own files (the bytes it noted): a pair put
// under the reticle's name since the change was cut short stays as it is, and the old
// pair the change would have brought back is kept under a free name and said.
#pragma once

#include <cstdint>
#include <string>

#include "data/file_steps.h"

// The working folders inside the Config folder; each import, unpacking and change
// makes one of its own: the prefix + six random characters.
constexpr const char* ReticleImportFolderPrefix = ".tolv-import-";
constexpr const char* ReticleUnpackFolderPrefix = ".tolv-unpack-";
constexpr const char* ReticleChangeFolderPrefix = ".tolv-change-";

// Each working folder is held, by a lock of the running copy that made it, from its
// making until its removal (LockFolder): a start never settles or removes a folder
// that another running copy holds, however long that copy waits for its user's answer.
// A folder no copy holds is settled or goes once it has not changed for this long: one
// just made, whose lock may come a moment later, one that an older version running
// beside left unlocked, or one whose maker had no descriptor left for its lock. Change
// folders wait as well: a start cannot tell a maker that ended from one still working.
constexpr int64_t ReticleWorkFolderMinAgeSeconds = 60;

// The note an import leaves in its working folder while a picture of the reticle's
// name, found without its text, is kept aside under a free name: written before the
// move and removed once the move has been said, so that a start after a kill between
// the two says it (NoteKeptPicture). A change folder holds the same note while the
// files of a change cut short that cannot take their reticle's name back are moved to
// the free name it gives.
constexpr const char* ReticleKeptNote = "kept";

// Added to the free name a text of a change cut short is kept under when its picture is
// gone ("K2 (2).txt.kept"): the reticle list takes up only names ending in ".txt", and a
// text listed without its picture would say "Missing Image?" at every start.
constexpr const char* ReticleLoneTextSuffix = ".txt.kept";

// Counts one file step (FileSteps, data/file_steps.h) of the pair changes and of the
// start-up rename of waiting imports: folder made, file moved, note written, folder
// removed. False when it must not run; once the work has stopped, as a killed copy it
// holds no working folder any more.
bool ReticleFileStep();

// A new working folder in the Config folder, held by this copy until it is removed
// ("" when it cannot be made).
std::string MakeReticleWorkFolder(const char* prefix);

// Removes a working folder and everything in it (one file step), and gives up this
// copy's hold on it. A link in the folder's place is never followed nor removed. True
// when the folder is gone.
bool RemoveReticleWorkFolder(const std::string& folder);

// Gives up this copy's hold on a working folder and leaves it as it is (a note in it
// still to be said by the next start).
void ReleaseReticleWorkFolder(const std::string& folder);

// Puts the checked pair base + ".png" and base + ".txt" from folder `staged` into the
// Config folder, replacing the custom reticle of that name when there is one. True when
// the new pair is in place; false when the old state was kept (or, after a stop, when
// the next start decides), with the system's reason of the step that failed in why
// ("No space left on device").
bool PutReticlePair(const std::string& staged, const std::string& base, std::string* why = nullptr);

// Deletes the pair of custom reticle `base`: its text goes first, so that the library
// never meets a text without its picture. True when both files are gone.
bool DeleteReticlePair(const std::string& base);

// Notes in working folder `work` that picture label.png is about to be kept as
// aside.png (one file step); false, with the system's reason in why, when the note could
// not be written.
bool NoteKeptPicture(const std::string& work, const std::string& label, const std::string& aside, std::string& why);

// Says the move a note of working folder `work` names, when its picture is where the
// note says (SayLonePictureKept), and removes the note once the box was answered, so
// that it is said until then. False while the note stays.
bool SayNotedKeptPicture(const std::string& work);

// Moves the picture label.png, which has no text beside it, to the free name aside.png
// and says so (SayLonePictureKept, the imported pair taking the name): the move is noted
// first in a working folder of its own, which goes once the box was answered; until then
// (a kill, a box an end closed) the next start says it. False when the picture stays.
bool KeepPictureAside(const std::string& label, const std::string& aside);

// Start-up step: brings every change that a crash interrupted to its end or back to its
// start ("Reticle Files Kept" names the old files kept under a free name when other
// files have taken the reticle's name since, or says that only the text could be kept
// when the old picture is gone), and removes the working folders that an import or unpacking left (nothing
// there was a reticle yet), once they are ReticleWorkFolderMinAgeSeconds old; a folder
// that another running copy holds is left to that copy. A picture an import kept aside
// under a free name before it was killed is said at once. Each box stays to be said by
// the next start until it was answered (MessageAnswered). Returns how many changes
// were finished or undone.
int FinishInterruptedReticleWork();
