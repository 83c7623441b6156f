#include "data/setup_file.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "data/paths.h"
#include "data/preferences.h"
#include "data/projectile_db.h"
#include "data/reticle_config_file.h"
#include "data/reticle_library.h"
#include "engine/number_fields.h"
#include "engine/state.h"
#include "platform/base/files.h"
#include "platform/base/keyvalue.h"
#include "platform/base/message.h"
#include "platform/base/text.h"
#include "resources/embedded.h"

const char* const DefaultSetupFileName = "177 Airgun.dat";

const char* const BuiltInSetupNames[BuiltInSetupCount] = {
    "17 HMR.dat",    "177 Airgun.dat", "20 Airgun.dat", "22 Airgun.dat",
    "25 Airgun.dat", "22 LR Sub.dat",  "22 LR HV.dat",  "375 Xbow.dat",
};

// ---- The key table ------------------------------------------------------------

// How a key is stored and read back.
enum SetupKeyKind {
  KeyText,       // the projectile name
  KeyReal,       // FormatReal with `decimals`; read as text and ParseReal
  KeyParsedInt,  // written as an integer (ReticleType from the reticle table); its leading integer read
  KeyInt,        // written and read as an integer
  KeyFlag,       // a byte flag written and read as an integer
  KeyRoundFlag,  // a byte flag read as a real and rounded to the nearest integer
  KeyRetFile,    // the current reticle's file name; no field
};

struct SetupKey {
  const char* key;
  SetupKeyKind kind;
  int decimals;
  float SetupState::*real;
  int64_t SetupState::*integer;
  uint8_t SetupState::*flag;
  const NumberField* field;  // reals: the field that edits the value
};

// A real's decimals: the file's own, or more where its field needs them to bring a
// typed value back as typed in every unit (KeptDecimals).
static constexpr int RealDecimals(int fileDecimals, const NumberField& field) {
  const int64_t kept = KeptDecimals(field);
  return kept > fileDecimals ? static_cast<int>(kept) : fileDecimals;
}

#define REAL(k, f, d, field) {k, KeyReal, RealDecimals(d, field), &SetupState::f, nullptr, nullptr, &field}
#define PINT(k, f) {k, KeyParsedInt, 0, nullptr, &SetupState::f, nullptr, nullptr}
#define INT(k, f) {k, KeyInt, 0, nullptr, &SetupState::f, nullptr, nullptr}
#define FLAG(k, f) {k, KeyFlag, 0, nullptr, nullptr, &SetupState::f, nullptr}
#define RFLAG(k, f) {k, KeyRoundFlag, 0, nullptr, nullptr, &SetupState::f, nullptr}

// The 45 keys in the writer's order. The reader walks the same table; what it
// reads depends only on keys before it (PITCH and Cg on MV, RetFile on RetID).
//
// Each real names the field that edits it: the key keeps the digits that bring back, as
// typed, any value typed to the decimals the field shows in any unit of its selector
// (the zero and target range hundredths of a yard, for tenths of a foot; the calibre
// ten-thousandths of an inch, for hundredths of a mm; ...), and the reader keeps it
// within the field's limits. The reader takes any number of decimals.
static const SetupKey SetupKeys[] = {
    {"ProjectileName$", KeyText, 0, nullptr, nullptr, nullptr, nullptr},
    REAL("MV", MV, 1, MuzzleVelocityField), REAL("ZR", ZR, 1, ZeroRangeField),
    REAL("SH", SH, 2, SightHeightField), REAL("BC", BC, 4, BcField), REAL("SB", SB, 1, SightBaseField),
    REAL("BL", BL, 1, BarrelLengthField), REAL("MAG", MAG, 2, MagnificationField),
    REAL("SMAG", SMAG, 2, MagnificationField), REAL("FMAG", FMAG, 2, MagnificationField),
    REAL("CMAG", CMAG, 2, MagnificationField), REAL("CPMOA", CPMOA, 4, ClickSizeField),
    REAL("DOTS", DOTS, 2, HoldoverDotsField), REAL("MOAT", MOAT, 2, HoldoverMoaField),
    PINT("RetID", RetID), PINT("ReticleType", ReticleType),
    {"RetFile", KeyRetFile, 0, nullptr, nullptr, nullptr, nullptr},
    PINT("CURVE", CURVE), REAL("TR", TR, 1, TargetRangeField), REAL("WT", WT, 2, WeightField),
    REAL("CAL", CAL, 3, CalibreField), REAL("IZ", IZ, 1, ImpactZoneField),
    INT("ScopeMode", ScopeMode), RFLAG("ignorehw", ignorehw), RFLAG("ignoredv", ignoredv),
    REAL("PITCH", PITCH, 1, PitchField), REAL("CGANGLE", CGANGLE, 1, CgAngleField), REAL("Cg", Cg, 4, CgField),
    REAL("ST_DIA", ST_DIA, 2, TurretDiameterField), REAL("ST_HEIGHT", ST_HEIGHT, 2, TurretHeightField),
    INT("ST_CPR", ST_CPR),
    INT("ST_TURNS", ST_TURNS), FLAG("StateReverseST", StateReverseST), INT("ST_STEP", ST_STEP),
    INT("StateCPMOA", StateCPMOA), INT("StateST_INCH", StateST_INCH), FLAG("StateBoldST", StateBoldST),
    FLAG("StateShowZeroST", StateShowZeroST), FLAG("StateShowLinesST", StateShowLinesST),
    FLAG("StateShowColourST", StateShowColourST), FLAG("StateMonoST", StateMonoST),
    INT("StateST_STEP", StateST_STEP), INT("StateST_RANGE", StateST_RANGE), INT("Twist", Twist),
    INT("Pellet", Pellet),
};
static_assert(sizeof(SetupKeys) / sizeof(SetupKeys[0]) == 45, "a setup file has 45 keys");

bool IsSetupKey(const std::string& key) {
  static const KeySet keys = [] {
    std::vector<std::string> all;
    for (const SetupKey& k : SetupKeys) all.push_back(k.key);
    return LowerKeys(all);
  }();
  return KeyAmong(keys, key);
}

// How a setup file is written and read: a link in its place leads only to a setup.
static constexpr FileUse SetupUse = OwnKeys(IsSetupKey);

#undef REAL
#undef PINT
#undef INT
#undef FLAG
#undef RFLAG

// ---- File names -----------------------------------------------------------------

bool IsPlainSetupFileName(const std::string& name) {
  if (name.size() <= 4 || !IsValidUtf8(name)) return false;
  if (AsciiLower(name.substr(name.size() - 4)) != ".dat") return false;
  if (name == "..dat" || name.find("..") == 0) return false;
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F || ch == '/' || ch == '\\') return false;
  }
  return true;
}

std::string SafeSetupFileName(const std::string& name) {
  return IsPlainSetupFileName(name) ? name : std::string(DefaultSetupFileName);
}

std::string SetupFilePath() {
  Setup.setupFileName = SafeSetupFileName(Setup.setupFileName);
  if (!AppPathsUsable()) return "";  // no home folder: never a file in the current folder
  return AppPaths.DataFolder + Setup.setupFileName;
}

// ---- Reading --------------------------------------------------------------------

// A key that is missing, or whose value holds no finite number ("abc", "nan", "inf",
// 400 digits; more than 64 bits for an integer), takes its default; a number beyond
// the single range is held at its largest value, and the range rules below bring it
// into the field's limits.
static float ReadRealKey(const char* key, double defaultValue, int decimals) {
  double v = 0;
  if (!ReadKeyNumber(key, v)) v = ParseReal(FormatReal(defaultValue, decimals));
  return StoreSingle(v);
}

static int64_t ReadWholeKey(const char* key, int64_t defaultValue) {
  int64_t v = 0;
  return ReadKeyWholeNumber(key, v) ? v : defaultValue;
}

// A flag holds 0 or 1; any other value read takes the flag's default.
static uint8_t FlagOr(double v, uint8_t defaultValue) { return v == 0 || v == 1 ? static_cast<uint8_t>(v) : defaultValue; }

// The reader's default of a key whose default depends on the MV just read.
static double DefaultForKey(const SetupKey& k, const SetupState& s) {
  if (std::strcmp(k.key, "PITCH") == 0) return s.MV > 1000 ? 10.0 : 16.0;
  if (std::strcmp(k.key, "Cg") == 0) return s.MV > 1000 ? -0.1234 : 0.2345;
  return DefaultSetup.*(k.real);
}

static void ReadOneKey(const SetupKey& k, SetupState& s, std::string& retFile) {
  switch (k.kind) {
    case KeyText:
      s.projectileName = ReadKeyString("projectileName$", DefaultSetup.projectileName);
      break;
    case KeyReal:
      if (k.real == &SetupState::CGANGLE) break;  // comes from the preferences only
      s.*(k.real) = ReadRealKey(k.key, DefaultForKey(k, s), k.decimals);
      break;
    case KeyParsedInt:
    case KeyInt:
      s.*(k.integer) = ReadWholeKey(k.key, DefaultSetup.*(k.integer));
      if (k.integer == &SetupState::RetID && (s.RetID < 0 || s.RetID >= FirstCustomReticle + MaxCustomReticles)) {
        s.RetID = DefaultSetup.RetID;  // no such table entry
      }
      break;
    case KeyFlag:
      s.*(k.flag) = FlagOr(static_cast<double>(ReadWholeKey(k.key, DefaultSetup.*(k.flag))), DefaultSetup.*(k.flag));
      break;
    case KeyRoundFlag:
      s.*(k.flag) = FlagOr(std::nearbyint(ReadRealKey(k.key, DefaultSetup.*(k.flag), 0)), DefaultSetup.*(k.flag));
      break;
    case KeyRetFile:
      retFile = ReadKeyString("RetFile", ReticleFileById(s.RetID));
      break;
  }
}

static float ClampSingle(float v, float low, float high) { return std::min(std::max(v, low), high); }
static int64_t InRangeOr(int64_t v, int64_t low, int64_t high, int64_t fallback) {
  return v >= low && v <= high ? v : fallback;
}

// Brings every value back into the limits of the field that edits it (a real) or of
// the table it indexes (an integer), so that nothing the solver and the panels divide
// by, index with or show can be out of all bounds.
static void BringSetupIntoRange(SetupState& s) {
  for (const SetupKey& k : SetupKeys) {
    if (k.kind != KeyReal || k.real == &SetupState::CGANGLE) continue;  // CGANGLE: the preferences'
    s.*(k.real) = ClampSingle(s.*(k.real), static_cast<float>(k.field->low), static_cast<float>(k.field->high));
  }
  s.ST_CPR = std::clamp<int64_t>(s.ST_CPR, 16, 120);
  s.ST_TURNS = std::clamp<int64_t>(s.ST_TURNS, 1, 2);
  const int64_t steps[] = {2, 5, 10, 20, 25};
  if (std::find(std::begin(steps), std::end(steps), s.ST_STEP) == std::end(steps)) s.ST_STEP = 5;
  s.CURVE = InRangeOr(s.CURVE, 0, 10, DefaultSetup.CURVE);
  s.ReticleType = InRangeOr(s.ReticleType, 0, 2, DefaultSetup.ReticleType);
  s.ScopeMode = InRangeOr(s.ScopeMode, 0, 2, DefaultSetup.ScopeMode);
  s.StateCPMOA = InRangeOr(s.StateCPMOA, 0, 3, DefaultSetup.StateCPMOA);
  s.StateST_INCH = InRangeOr(s.StateST_INCH, 0, 2, DefaultSetup.StateST_INCH);
  s.StateST_STEP = InRangeOr(s.StateST_STEP, 0, 4, DefaultSetup.StateST_STEP);
  s.StateST_RANGE = InRangeOr(s.StateST_RANGE, 0, 1, DefaultSetup.StateST_RANGE);
}

// What the reader found at a setup path.
enum { SetupNotRead = 0, SetupWithoutKeys = 1, SetupWithKeys = 2 };

// True when the store just opened holds at least one of the setup keys.
static bool StoreHoldsSetupKey() {
  for (const SetupKey& k : SetupKeys)
    if (ReadKeyString(k.key, "\x01") != "\x01") return true;
  return false;
}

// Steps of the reader that need nothing but the file: the keys, the reader's own
// clamps and the range rules. retFile receives "RetFile".
static int ReadSetupKeys(const std::string& path, std::string& retFile) {
  const bool opened = OpenKeyValueFile(path, SetupUse);
  const bool anyKey = opened && StoreHoldsSetupKey();
  SetupState& s = Setup;
  for (const SetupKey& k : SetupKeys) ReadOneKey(k, s, retFile);
  CloseKeyValueFile();
  s.Cg = ClampSingle(s.Cg, -1.5f, 1.5f);
  s.Twist = std::clamp<int64_t>(s.Twist, 0, 2);  // three twists and three forms: entries 0..2
  s.Pellet = std::clamp<int64_t>(s.Pellet, 0, 2);
  BringSetupIntoRange(s);
  if (!opened) return SetupNotRead;
  return anyKey ? SetupWithKeys : SetupWithoutKeys;
}

static void SetMagByScopeMode(SetupState& s) {
  if (s.ScopeMode == 0) s.MAG = s.SMAG;
  if (s.ScopeMode == 1) s.MAG = s.CMAG;
  if (s.ScopeMode == 2) s.MAG = s.FMAG;
}

// The reticle a setup falls back to when its own is gone, by reticle type.
static int64_t FallbackReticle(int64_t reticleType) {
  if (reticleType == 1) return 22;  // Generic MOA
  if (reticleType == 2) return 13;  // Generic 30-30
  return 21;                        // Generic Mil-dot
}

static bool ReticleSlotInUse(int64_t id) {
  const std::string file = ReticleFileById(id);
  return !file.empty() && file != "?";
}

// Makes RetID name the reticle the file names: the same slot, the slot that now holds
// that file, or (with a message and the file repaired on disk) the fallback.
static void CheckSetupReticle(const std::string& path, const std::string& retFile) {
  SetupState& s = Setup;
  if (retFile == ReticleFileById(s.RetID) && ReticleSlotInUse(s.RetID)) return;
  const int64_t id = ReticleIdByFile(retFile);
  if (id >= 0 && ReticleSlotInUse(id)) {
    s.RetID = id;
    return;
  }
  s.RetID = FallbackReticle(s.ReticleType);
  const std::string fallbackFile = ReticleFileById(s.RetID);
  ShowMessageBox("Missing Reticle?", retFile + " is missing...\r\nReverting to '" + fallbackFile + "'", 0);
  UpdateKeyValueFile(path, {{"RetID", FormatInteger(s.RetID)}, {"RetFile", fallbackFile}}, SetupUse);
}

// Takes calibre, weight, BC and drag law from the database record of the setup's
// projectile. The file is the master copy, so it is read first (at start-up the
// records are not in memory yet).
static void TakeProjectileFromDb() {
  LoadProjectileDb();
  const int64_t i = FindProjectile(Setup.projectileName, Setup.CAL);
  if (i < 0) return;
  Setup.CAL = ProjectileDb.DbCalibre[i];
  Setup.WT = ProjectileDb.DbWeight[i];
  Setup.BC = ProjectileDb.DbBC[i];
  Setup.CURVE = ProjectileDb.DbDragLaw[i];
  BringSetupIntoRange(Setup);  // a record edited by hand may hold a calibre or BC of 0
}

// The setup file that was there at the last load but could not be read. Saving
// over it would replace the user's values with the reader's defaults, so
// SaveSetupFile refuses that path until a load reads it.
static std::string UnreadSetupPath;

// Tells the user the setup file is there but unreadable, and marks it as not to be
// saved over.
static void ReportUnreadSetup(const std::string& path) {
  UnreadSetupPath = path;
  ShowMessageBox("Setup not read", "The setup file could not be read:\r" + path + "\r(" +
                                       UnreadFileReason(path, KeyValueFileLimit, SetupUse) +
                                       ")\rThe default values are shown; the file is left as it is and is not saved over.",
                 8);
}

bool SetupFileUnread() { return !UnreadSetupPath.empty() && UnreadSetupPath == SetupFilePath(); }

void LoadSetupFile() {
  const std::string path = SetupFilePath();
  std::string retFile;
  UnreadSetupPath.clear();
  if (ReadSetupKeys(path, retFile) == SetupNotRead && PathTaken(path)) ReportUnreadSetup(path);
  CheckSetupReticle(path, retFile);
  SetMagByScopeMode(Setup);
  SelectReticle(Setup.RetID);
  if (AppSettings.AutoUpdateDB != 0) TakeProjectileFromDb();
  EnsureCurrentProjectileInDb();
  MarkSetupSaved();
}

bool LoadSetupFromPath(const std::string& path) {
  std::string retFile;
  const int found = ReadSetupKeys(path, retFile);
  SetMagByScopeMode(Setup);
  if (AppSettings.AutoUpdateDB != 0) TakeProjectileFromDb();
  return found == SetupWithKeys;
}

// ---- Stored precision ---------------------------------------------------------

float RealAsWritten(float value, int decimals) {
  if (!std::isfinite(value)) return value;
  return StoreSingle(ParseReal(FormatReal(value, decimals)));
}

// The key of a real that the reader takes back from the file.
static bool ReadBackReal(const SetupKey& k) { return k.kind == KeyReal && k.real != &SetupState::CGANGLE; }

int SetupFileDecimals(const float* field) {
  for (const SetupKey& k : SetupKeys)
    if (ReadBackReal(k) && &(Setup.*(k.real)) == field) return k.decimals;
  return -1;
}

std::vector<SetupKeyInfo> SetupKeyTable() {
  std::vector<SetupKeyInfo> table;
  for (const SetupKey& k : SetupKeys) {
    float* real = k.real != nullptr ? &(Setup.*(k.real)) : nullptr;
    int64_t* integer = k.integer != nullptr ? &(Setup.*(k.integer)) : nullptr;
    uint8_t* flag = k.flag != nullptr ? &(Setup.*(k.flag)) : nullptr;
    table.push_back({k.key, real, integer, flag, k.field, k.decimals});
  }
  return table;
}

void TakeSetupAsFileHolds() {
  for (const SetupKey& k : SetupKeys)
    if (ReadBackReal(k)) Setup.*(k.real) = RealAsWritten(Setup.*(k.real), k.decimals);
}

// ---- Writing --------------------------------------------------------------------

// The type of the reticle table entry `id`; the setup's own when the entry is free.
static int64_t ReticleTypeById(int64_t id) {
  for (const ReticleTableEntry& e : ReticleLibrary.ReticleTable) {
    if (e.id == id && e.type >= 0) return e.type;
  }
  return Setup.ReticleType;
}

// The text the setup file holds for key k of s.
static std::string KeyValueText(const SetupKey& k, const SetupState& s) {
  switch (k.kind) {
    case KeyText:
      return s.projectileName;
    case KeyReal:
      return FormatReal(s.*(k.real), k.decimals);
    case KeyParsedInt:
      return FormatInteger(k.integer == &SetupState::ReticleType ? ReticleTypeById(s.RetID) : s.*(k.integer));
    case KeyInt:
      return FormatInteger(s.*(k.integer));
    case KeyFlag:
    case KeyRoundFlag:
      return FormatInteger(s.*(k.flag));
    case KeyRetFile:
      return ReticleFileById(s.RetID);
  }
  return "";
}

// Keys whose saved value a start does not take back: CGANGLE is never read, and the
// impact zone and the holdover in dots and MoA are results, derived again by the solve.
static bool KeyIsSetupInput(const SetupKey& k) {
  return k.real != &SetupState::CGANGLE && k.real != &SetupState::IZ && k.real != &SetupState::DOTS &&
         k.real != &SetupState::MOAT;
}

std::string SetupInputLines() {
  std::string text;
  for (const SetupKey& k : SetupKeys)
    if (KeyIsSetupInput(k)) text += std::string(k.key) + " = " + KeyValueText(k, Setup) + "\n";
  return text;
}

// ---- Whether the setup differs from the one on disk ---------------------------------

std::string SetupSaveText() { return SetupInputLines() + ReticleLabelLines(); }

void MarkSetupSaved() {
  Setup.SavedSetupText = SetupInputLines();
  Setup.SavedLabelText = ReticleLabelLines();
  Setup.SavedLabelRetID = Setup.RetID;
}

bool SetupChanged() {
  return SetupInputLines() != Setup.SavedSetupText || ReticleLabelLines() != Setup.SavedLabelText;
}

bool WriteSetupValues(const std::string& path) {
  if (!CreateKeyValueFile(path, SetupUse)) {
    CloseKeyValueFile();
    return false;
  }
  for (const SetupKey& k : SetupKeys) WriteKeyString(k.key, KeyValueText(k, Setup));
  return CloseKeyValueFile();
}

// The setup file now holds the setup: its lines count as saved, and the label settings
// once its reticle's configuration holds them. A configuration that cannot be written
// keeps the label settings it held (unknown for a reticle the setup did not have).
static void MarkSetupFileSaved() {
  Setup.SavedSetupText = SetupInputLines();
  if (Setup.SavedLabelRetID != Setup.RetID) Setup.SavedLabelText.clear();
  Setup.SavedLabelRetID = Setup.RetID;
  WriteReticleConfig(Setup.RetID);
}

// Why a setup file could not be written, in words for the user.
static std::string SaveFailureReason(const std::string& path, int error) {
  const int64_t folder = QueryFileSize(FolderPart(path));
  if (folder != -2) return "the Data folder does not exist";
  if (QueryFileSize(path) == -2) return "a folder has that name";
  if (FileIsReadOnly(path)) return "the file is read-only";
  if (!ForeignLinkTarget(path, SetupUse).empty()) return UnreadFileReason(path, KeyValueFileLimit, SetupUse);
  if (error != 0) return std::strerror(error);
  return "the file could not be written";
}

bool SaveSetupFile() {
  const std::string path = SetupFilePath();
  if (SetupFileUnread() && PathTaken(path)) {
    ShowMessageBox("Setup not saved", "The setup could not be saved to:\r" + path +
                                          "\r(the file there could not be read, so it is not replaced)", 8);
    return false;
  }
  errno = 0;
  if (!WriteSetupValues(path)) {
    const int error = errno;
    ShowMessageBox("Setup not saved", "The setup could not be saved to:\r" + path + "\r(" +
                                          SaveFailureReason(path, error) + ")", 8);
    return false;
  }
  MarkSetupFileSaved();
  return true;
}

// ---- Built-in setups --------------------------------------------------------------

bool WriteBuiltInSetupIfMissing(const std::string& name) {
  if (!AppPathsUsable() || !IsPlainSetupFileName(name)) return false;
  const std::string path = AppPaths.DataFolder + name;
  if (FileExists(path)) return true;
  const EmbeddedFile* f = FindEmbeddedFile(std::string(EmbeddedSetupFolder) + "/" + name);
  return f != nullptr && WriteFileBytes(path, f->data, f->size, nullptr, SetupUse);
}

int RestoreDefaultSetups() {
  if (!AppPathsUsable()) return 0;
  int written = 0;
  for (const char* name : BuiltInSetupNames) {
    if (FileExists(AppPaths.DataFolder + name)) continue;
    if (WriteBuiltInSetupIfMissing(name)) ++written;
  }
  return written;
}
