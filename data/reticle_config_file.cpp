// Reader and writer of the reticle configuration text.
//
// Glossary: a mark is one entry of DotArray (MoA at CMAG, + above the zero
// crosshair); the marks in use are entries 0, 1, ... up to the first one at or below
// -999. ppm = pixelsPerMoa, the picture's vertical pixels per MoA.
#include "data/reticle_config_file.h"

#include <cmath>
#include <iterator>
#include <vector>

#include "data/options.h"
#include "data/paths.h"
#include "data/reticle_library.h"
#include "engine/reticle_config.h"
#include "engine/state.h"
#include "platform/base/clock.h"
#include "platform/base/files.h"
#include "platform/base/keyvalue.h"
#include "platform/base/text.h"

namespace {

const char* const kCR = "\r";

// Bounds that keep every later computation finite and every index inside its array.
constexpr double kMaxMagnification = 100.0;   // as the calibration-magnification field
constexpr double kMinMagnification = 0.1;
constexpr double kMaxPixelsPerMoa = 1000.0;
constexpr double kMinPixelsPerMoa = 0.1;
constexpr double kMaxMarkMoa = 10800.0;       // half a turn
constexpr int64_t kMaxPixelOffset = 100000;   // picture and label offsets
constexpr int64_t kMaxMdots = 1000;
constexpr int64_t kWhite = 16777215;

// A configuration value is one line: a line end inside it would start a new key.
std::string OneLine(const std::string& text) {
  std::string s = ReplaceText(text, "\r", " ");
  return ReplaceText(s, "\n", " ");
}

// The writer's last line.
const char* const kLastWritten = "; Last written ";
// A text the writer made is a few KiB; a larger file is rewritten without comparing.
constexpr int64_t kMaxComparedBytes = int64_t{1} << 20;

// The date of the last line "; Last written <date>" + CR that the writer ends every
// text with; "" when the text does not end so.
std::string LastWrittenDate(const std::string& text) {
  if (text.empty() || text.back() != '\r') return std::string();
  const std::string body = text.substr(0, text.size() - 1);
  const size_t lineEnd = body.rfind('\r');
  const std::string last = lineEnd == std::string::npos ? body : body.substr(lineEnd + 1);
  if (last.rfind(kLastWritten, 0) != 0) return std::string();
  return last.substr(std::string(kLastWritten).size());
}

int64_t ClampInt(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A real brought into [lo, hi]; a value that is no finite number takes fallback.
double ClampReal(double v, double lo, double hi, double fallback) {
  if (!std::isfinite(v)) return fallback;
  return v < lo ? lo : (v > hi ? hi : v);
}

// A scale or size the panels divide or multiply by: its absolute value within
// [lo, hi]; 0 or no finite number takes the reader's default.
float PositiveScale(float value, double lo, double hi, double fallback) {
  const double v = std::fabs(static_cast<double>(value));
  if (v == 0.0) return static_cast<float>(fallback);
  return static_cast<float>(ClampReal(v, lo, hi, fallback));
}

void AddLine(std::string& text, const std::string& line) {
  text += line;
  text += kCR;
}

std::string IndexedKey(const char* key, int i) { return std::string(key) + "(" + FormatInteger(i) + ")"; }

// The keys the reader takes from a configuration text; those of the marks with each
// index, "DotArray(0)" to "DotArray(41)".
const char* const ConfigKeys[] = {"MenuLabel",    "SOURCE",        "ReticleType", "pixelsPerMoa", "CMAG",
                                  "Voffset",      "Hoffset",       "SCLogoOffset", "SCLogoXOffset", "Tight",
                                  "FirstBDCDot",  "LastBDCDot",    "SCD",         "SCBGC",        "SCBGC1",
                                  "SCGradient",   "Mdots"};
const char* const MarkKeys[] = {"DotArray", "OffsetArray", "ExtraOffsetArray"};

// The writer's normalisations, which change the record as well as the text.
void NormaliseBeforeWriting(int inUse) {
  if (Reticle.SCBGC == Reticle.SCBGC1) Reticle.SCGradient = 0;
  for (int i = 0; i < inUse; ++i) {
    if (Reticle.DotArray[i] == 0.0f) {
      Reticle.FirstBDCDot = i + 1;
      break;
    }
  }
  // The last mark the file will hold: marks after the first empty slot are not written.
  if (inUse > 0) Reticle.LastBDCDot = inUse - 1;
}

void AddHeader(std::string& t, const std::string& name, const std::string& label, const std::string& source) {
  AddLine(t, "; " + name + " Configuration file");
  AddLine(t, "");
  AddLine(t, "; menu label");
  AddLine(t, "; This text will appear in the Custom Reticle menu.");
  AddLine(t, "; By default it's the same as the reticle file name");
  AddLine(t, "; but it doesn't have to be.");
  AddLine(t, "MenuLabel=" + OneLine(label));
  AddLine(t, "");
  AddLine(t, "; data source");
  AddLine(t, "; for custom reticles and information only");
  AddLine(t, "SOURCE=" + OneLine(source));
  AddLine(t, "");
}

void AddScopeSettings(std::string& t) {
  AddLine(t, "; ReticleType: 0 = Mil-dot, 1 = MoA, 2 = BDC");
  AddLine(t, "ReticleType=" + FormatInteger(Setup.ReticleType));
  AddLine(t, "");
  AddLine(t, "; Calibration magnification:");
  AddLine(t, "; The magnification at which the DotArray values");
  AddLine(t, "; below are 'True'");
  AddLine(t, "CMAG=" + FormatReal(Setup.CMAG, 2));
  AddLine(t, "");
  AddLine(t, "; Scale");
  AddLine(t, "; The number of vertical pixels per MoA");
  AddLine(t, "pixelsPerMoa=" + FormatReal(Reticle.pixelsPerMoa, 1));
  AddLine(t, "");
  AddLine(t, "; Vertical offset to the reticle's zero-range horizontal crosshair");
  AddLine(t, "Voffset=" + FormatInteger(Reticle.Voffset));
  AddLine(t, "");
  AddLine(t, "; Horizontal offset from centre to the reticle's vertical crosshair");
  AddLine(t, "Hoffset=" + FormatInteger(Reticle.Hoffset));
  AddLine(t, "");
}

void AddLabelSettings(std::string& t) {
  AddLine(t, "; Logo feature positioning");
  AddLine(t, "; SCLogoOffset: logo y offset from the top");
  AddLine(t, "SCLogoOffset=" + FormatInteger(Reticle.SCLogoOffset));
  AddLine(t, "; SCLogoXOffset: logo x offset from the vertical centre line");
  AddLine(t, "SCLogoXOffset=" + FormatInteger(Reticle.SCLogoXOffset));
  AddLine(t, "");
  AddLine(t, "; Tight: 0 = use large font for all ranges, or");
  AddLine(t, ";        1 = use smaller secondary font for minor subtensions");
  AddLine(t, ";            if space is cramped");
  AddLine(t, "Tight=" + FormatInteger(Reticle.Tight));
  AddLine(t, "");
  AddLine(t, "; Label Diameter (Inch)");
  AddLine(t, "SCD=" + FormatReal(Reticle.SCD, ReticleScdDecimals));
  AddLine(t, "");
  AddLine(t, "; Label Background colours");
  AddLine(t, "; (best leave TOLV to look after these from within the application)");
  AddLine(t, "SCBGC=" + FormatInteger(Reticle.SCBGC));
  AddLine(t, "SCBGC1=" + FormatInteger(Reticle.SCBGC1));
  AddLine(t, "");
  AddLine(t, "; Label Background gradient");
  AddLine(t, "; SCGradient = 0 then label has solid colour SCBGC");
  AddLine(t, "; SCGradient = 1 then label has colour SCBGC at the top");
  AddLine(t, ";                with a gradient to colour SCBGC1 at the bottom");
  AddLine(t, "SCGradient=" + FormatInteger(Reticle.SCGradient));
  AddLine(t, "");
}

void AddMarkSettings(std::string& t) {
  AddLine(t, "; MoA Parameters - only relevant for MoA reticles");
  AddLine(t, "; Mdots is the number of MoA between major subtensions");
  AddLine(t, "; ... usually 8 or 10");
  AddLine(t, "; (Minor subtensions are at Mdots/2)");
  AddLine(t, "Mdots=" + FormatInteger(Reticle.Mdots));
  AddLine(t, "");
  AddLine(t, "; BDC Parameters - only relevant for BDC reticles");
  AddLine(t, "; FirstBDCDot - the first addressable subtension");
  AddLine(t, "FirstBDCDot=" + FormatInteger(Reticle.FirstBDCDot));
  AddLine(t, "; LastBDCDot - the last addressable subtension");
  AddLine(t, "LastBDCDot=" + FormatInteger(Reticle.LastBDCDot));
  AddLine(t, "");
  AddLine(t, "; Base MoA values");
  AddLine(t, "; at CMAG (" + FormatReal(Setup.CMAG, 2) + "x) above");
  AddLine(t, "; Indexes must start at 0 and be contiguous");
  AddLine(t, "; Up to 41 subtensions are allowed (indexed 0 to 40)");
  AddLine(t, "; but less is definitely more...");
}

void AddMarks(std::string& t, int inUse) {
  for (int i = 0; i < inUse; ++i)
    AddLine(t, IndexedKey("DotArray", i) + "=" + FormatReal(Reticle.DotArray[i], 4));
  if (inUse > 0) AddLine(t, "");

  int offsets = 0;
  int extras = 0;
  for (int i = 0; i < inUse; ++i) {
    if (Reticle.OffsetArray[i] != 0) ++offsets;
    if (Reticle.ExtraOffsetArray[i] != 0) ++extras;
  }
  if (offsets > 0) {
    AddLine(t, "; ScopeCap marker type: 0 = red, 1 = blue, 2 = blue, virtual or -1 = invisible");
    AddLine(t, "; 0(default) red value at appropriate size");
    AddLine(t, "; 1 blue value at appropriate size used for minor ranges");
    AddLine(t, "; 2 blue value in parentheses - to indicate a value without a corresponding subtension");
    AddLine(t, "; -1 invisible, used to restrain the maximum displayed PBR of BDC reticles");
    for (int i = 0; i < inUse; ++i)
      if (Reticle.OffsetArray[i] != 0)
        AddLine(t, IndexedKey("OffsetArray", i) + "=" + FormatInteger(Reticle.OffsetArray[i]));
    AddLine(t, "");
  }
  if (extras > 0) {
    AddLine(t, "; Additional ScopeCap offsets (pixels)");
    AddLine(t, "; Used to negotiate around artefacts, etc., for clarity.");
    AddLine(t, "; The additional offset (positive or negative) from the built-in \xC2\xB1" "30 pixel offset");
    AddLine(t, "; The default is 0, i.e., no additional offset value to be applied");
    for (int i = 0; i < inUse; ++i)
      if (Reticle.ExtraOffsetArray[i] != 0)
        AddLine(t, IndexedKey("ExtraOffsetArray", i) + "=" + FormatInteger(Reticle.ExtraOffsetArray[i]));
    AddLine(t, "");
  }
}

bool ValidIndex(int64_t index) { return index >= 0 && index < ReticleSlots; }

// The whole text of a configuration from the current one, under the given header.
std::string ConfigText(const std::string& name, const std::string& label, const std::string& source,
                       const std::string& dateText) {
  const int inUse = ReticleMarksInUse();
  NormaliseBeforeWriting(inUse);
  std::string t;
  AddHeader(t, name, label, source);
  AddScopeSettings(t);
  AddLabelSettings(t);
  AddMarkSettings(t);
  AddMarks(t, inUse);
  AddLine(t, std::string(kLastWritten) + dateText);
  return t;
}

std::string TodayText() { return FormatDateText("%dd/%mm/%yyyy", CurrentDate()); }

// A real key read as text and converted, as the configuration has always been read.
double ReadReal(const std::string& key, const char* fallback) {
  return ParseReal(ReadKeyString(key, fallback));
}

int64_t ReadInteger(const std::string& key, const char* fallback) {
  return ParseInteger(ReadKeyString(key, fallback));
}

// Mil-dot reticles: a mark about half a mil away from every whole mil is a half dot.
// 3437 is one mil in thousandths of a MoA.
void FindHalfDots() {
  Reticle.HasHalfDots = 0;
  for (int i = 0; i < kReticleSlots && Reticle.DotArray[i] != kEmptyMark; ++i) {
    const int64_t v = static_cast<int64_t>(std::fabs(static_cast<double>(Reticle.DotArray[i]) * 1000.0));
    if (v % 3437 > 1700) {
      Reticle.HasHalfDots = 1;
      break;
    }
  }
}

}  // namespace

void ClampReticleConfig() {
  Setup.CMAG = PositiveScale(Setup.CMAG, kMinMagnification, kMaxMagnification, 10.0);
  Reticle.pixelsPerMoa = PositiveScale(Reticle.pixelsPerMoa, kMinPixelsPerMoa, kMaxPixelsPerMoa, 8.0);
  Setup.ReticleType = ClampInt(Setup.ReticleType, 0, 2);
  Reticle.FirstBDCDot = ClampInt(Reticle.FirstBDCDot, 0, kReticleSlots - 1);
  Reticle.LastBDCDot = ClampInt(Reticle.LastBDCDot, 0, kReticleSlots - 1);
  Reticle.Voffset = ClampInt(Reticle.Voffset, -kMaxPixelOffset, kMaxPixelOffset);
  Reticle.Hoffset = ClampInt(Reticle.Hoffset, -kMaxPixelOffset, kMaxPixelOffset);
  Reticle.SCLogoOffset = ClampInt(Reticle.SCLogoOffset, -kMaxPixelOffset, kMaxPixelOffset);
  Reticle.SCLogoXOffset = ClampInt(Reticle.SCLogoXOffset, -kMaxPixelOffset, kMaxPixelOffset);
  Reticle.SCD = PositiveScale(Reticle.SCD, 0.5, 3.0, 2.0);
  Reticle.SCBGC = ClampInt(Reticle.SCBGC, 0, kWhite);
  Reticle.SCBGC1 = ClampInt(Reticle.SCBGC1, 0, kWhite);
  if (Reticle.SCBGC == Reticle.SCBGC1) Reticle.SCGradient = 0;
  Reticle.Mdots = ClampInt(Reticle.Mdots, 4, kMaxMdots);
  if (Reticle.Mdots % 2 != 0) Reticle.Mdots += 1;
  for (int i = 0; i < kReticleSlots; ++i) {
    const double v = Reticle.DotArray[i];
    if (!std::isfinite(v) || v <= kEmptyMark)
      Reticle.DotArray[i] = kEmptyMark;
    else if (v > kMaxMarkMoa)
      Reticle.DotArray[i] = static_cast<float>(kMaxMarkMoa);
    Reticle.OffsetArray[i] = ClampInt(Reticle.OffsetArray[i], -1, 2);
    Reticle.ExtraOffsetArray[i] = ClampInt(Reticle.ExtraOffsetArray[i], -kMaxPixelOffset, kMaxPixelOffset);
  }
}

std::string ReticleConfigText(int64_t index, const std::string& dateText) {
  if (!ValidIndex(index)) return std::string();
  const std::string source =
      index < BuiltInReticleCount ? std::string("TOLV Default Reticle") : ReticleLibrary.ReticleSources[index];
  return ConfigText(ReticleLibrary.ReticleNames[index], ReticleLibrary.ReticleMenuLabels[index], source, dateText);
}

std::string NewReticleConfigText(const std::string& name, const std::string& label, const std::string& source) {
  return ConfigText(name, label, source, TodayText());
}

bool IsReticleTextKey(const std::string& key) {
  static const KeySet keys = [] {
    std::vector<std::string> all(std::begin(ConfigKeys), std::end(ConfigKeys));
    for (const char* mark : MarkKeys)
      for (int i = 0; i < kReticleSlots; ++i) all.push_back(IndexedKey(mark, i));
    return LowerKeys(all);
  }();
  return KeyAmong(keys, key);
}

std::string ReticleLabelLines() {
  const ReticleConfig& rc = Reticle;
  return "SCD=" + FormatReal(rc.SCD, ReticleScdDecimals) + "\nSCBGC=" + FormatInteger(rc.SCBGC) +
         "\nSCBGC1=" + FormatInteger(rc.SCBGC1) + "\nSCGradient=" + FormatInteger(rc.SCGradient) + "\n";
}

namespace {

// The configuration file of reticle `index` now holds Reticle: when it is the saved
// setup's reticle, what it holds of the label settings is no longer an unsaved change.
bool Written(int64_t index) {
  if (index == Setup.SavedLabelRetID) Setup.SavedLabelText = ReticleLabelLines();
  return true;
}

}  // namespace

bool WriteReticleConfig(int64_t index) {
  if (!ValidIndex(index)) return false;
  const std::string& name = ReticleLibrary.ReticleNames[index];
  // An unregistered slot ("?") or a name that is no plain file name has no file.
  if (name == "?" || !IsPlainReticleName(name)) return false;
  const std::string text = ReticleConfigText(index, TodayText());
  return WriteFileBytes(AppPaths.ConfigFolder + name + ".txt", text, nullptr, ReticleTextUse) && Written(index);
}

bool WriteReticleConfigIfChanged(int64_t index) {
  if (!ValidIndex(index)) return false;
  const std::string& name = ReticleLibrary.ReticleNames[index];
  if (name == "?" || !IsPlainReticleName(name)) return false;
  std::string onDisk;
  if (ReadFileBytes(AppPaths.ConfigFolder + name + ".txt", onDisk, kMaxComparedBytes)) {
    // written again with the date the file already carries, an unchanged
    // configuration gives exactly the bytes on disk
    const std::string date = LastWrittenDate(onDisk);
    if (!date.empty() && ReticleConfigText(index, date) == onDisk) return Written(index);
  }
  return WriteReticleConfig(index);
}

bool LoadReticleConfigFile(const std::string& path, int64_t index, const std::string& name) {
  if (!ValidIndex(index)) return false;
  if (!OpenKeyValueFile(path, ReticleTextUse)) {
    CloseKeyValueFile();
    return false;
  }
  ReticleLibrary.ReticleMenuLabels[index] = TrimSpaces(ReadKeyString("MenuLabel", name));
  ReticleLibrary.ReticleSources[index] = TrimSpaces(ReadKeyString("SOURCE", "Source Undefined"));

  // Reals go through double; a huge value is brought into range before it is stored.
  Setup.ReticleType = ReadInteger("ReticleType", "0");
  const double ppm = ReadReal("pixelsPerMoa", "8.0");
  const double cmag = ReadReal("CMAG", "10.0");
  Reticle.pixelsPerMoa = static_cast<float>(ClampReal(ppm, -kMaxPixelsPerMoa, kMaxPixelsPerMoa, 0.0));
  Setup.CMAG = static_cast<float>(ClampReal(cmag, -kMaxMagnification, kMaxMagnification, 0.0));
  Reticle.Voffset = ReadInteger("Voffset", "200");
  Reticle.Hoffset = ReadInteger("Hoffset", "0");
  Reticle.SCLogoOffset = ReadInteger("SCLogoOffset", "200");
  Reticle.SCLogoXOffset = ReadInteger("SCLogoXOffset", "150");
  Reticle.Tight = ReadInteger("Tight", "0");
  Reticle.FirstBDCDot = ReadInteger("FirstBDCDot", "0");
  Reticle.LastBDCDot = ReadInteger("LastBDCDot", "0");
  Reticle.SCD = static_cast<float>(ClampReal(ReadReal("SCD", "2.0"), -10.0, 10.0, 2.0));
  Reticle.SCBGC = ReadKeyInteger("SCBGC", kWhite);
  Reticle.SCBGC1 = ReadKeyInteger("SCBGC1", kWhite);
  Reticle.SCGradient = ReadKeyInteger("SCGradient", 0);
  Reticle.Mdots = ReadKeyInteger("Mdots", 10);
  for (int i = 0; i < kReticleSlots; ++i) {
    const double v = ReadReal(IndexedKey("DotArray", i), "-999");
    Reticle.DotArray[i] = static_cast<float>(ClampReal(v, kEmptyMark, kMaxMarkMoa, kEmptyMark));
    Reticle.OffsetArray[i] = ReadInteger(IndexedKey("OffsetArray", i), "0");
    Reticle.ExtraOffsetArray[i] = ReadInteger(IndexedKey("ExtraOffsetArray", i), "0");
  }
  CloseKeyValueFile();

  ClampReticleConfig();
  if (Setup.ReticleType == 0) {
    // A Mil-dot reticle offers half dots exactly when it has them.
    FindHalfDots();
    DisplayOptions.ShowNDots = Reticle.HasHalfDots;
  }
  return true;
}

bool LoadReticleConfig(int64_t index) {
  if (!ValidIndex(index)) return false;
  const std::string& name = ReticleLibrary.ReticleNames[index];
  if (name.empty()) return false;
  return LoadReticleConfigFile(AppPaths.ConfigFolder + name + ".txt", index, name);
}
