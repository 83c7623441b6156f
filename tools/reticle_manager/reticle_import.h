// Bringing custom reticles into the Config folder: the checks of a new reticle's name,
// the import of a ZIP archive or of a picture and text pair through a staging folder,
// and the cloning of the current reticle's files. Nothing here asks the user anything
// except through the message hook; the window (gui/) calls these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// True when name may name a new custom reticle: a plain file name (IsPlainReticleName)
// that does not begin with "." and is no built-in reticle's name in any case.
bool IsNewReticleNameAllowed(const std::string& name);

// True when the text at path reads as a reticle configuration: a small text file of
// key=value lines that gives at least one mark (a "DotArray(n)" above -99).
bool ReadsAsReticleConfig(const std::string& path);

// What an import did, for the window's report.
struct ReticleImportReport {
  std::vector<std::string> added;     // base names moved into the Config folder
  std::vector<std::string> refused;   // "name: reason"
  std::vector<std::string> leftOut;   // good pairs beyond the 25 custom reticles
  bool opened = false;                // the chosen file could be read at all
  // why nothing could be taken though the file was read: the reticle folder could not
  // take a copy ("Mine.png could not be copied into the reticle folder (No space left
  // on device)."); "" otherwise
  std::string failed;
};

// Imports the archive or pair that path names (".zip", or a ".png" or ".txt" whose
// partner lies beside it). Every file goes to a working folder of this import inside
// the Config folder first (archives by the safe extraction; a loose pair only once
// both are plain files, the picture within ReticleArchiveMaxEntryBytes, the text within
// ReticleTextMaxBytes and the picture's header gives a size taken, so that nothing too
// large is ever copied); each pair must have a plain new name, a picture that decodes
// and a text that reads as a configuration; replacing an existing custom reticle (or a
// text waiting for its picture) is asked first (Yes/No through the message hook). A
// picture of the pair's name without its text is no reticle: one with the new picture's
// bytes gives way to it, another is kept under its free name ("Mine (2).png") and that
// is said once, after the pair went in (or by the next start, after a kill). At most the free entries up to 25
// custom reticles are taken, in name order; the accepted pairs are put in place by
// PutReticlePair (a crash leaves the old reticle or the new) and the working folder is
// removed, whatever happened.
ReticleImportReport ImportReticleFiles(const std::string& path, int64_t customCount);

// The report as message text ("" when everything offered was taken).
std::string ImportReportText(const ReticleImportReport& report);

// What CloneReticlePair did.
enum { CloneDone = 0, CloneSourceUnread = 1, CloneNotWritten = 2 };

// Clones reticle `index` (the current one) as the new custom reticle `to`: its picture
// byte for byte, and its text written anew from the current configuration with the
// menu label `to` and the source the reticle gives. The finished pair goes in by one
// PutReticlePair, so that a crash leaves the clone whole under its own name or nothing
// of it. Says why it failed: CloneSourceUnread with "Mine.png could not be read (No
// such file or directory)" in why, or CloneNotWritten with the system's reason ("No
// space left on device"); nothing of `to` is left behind.
int CloneReticlePair(int64_t index, const std::string& to, std::string* why = nullptr);
