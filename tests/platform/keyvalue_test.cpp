#include "platform/base/keyvalue.h"

#include "platform/base/files.h"
#include "platform/base/text.h"
#include "tests/platform/scratch.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <sys/resource.h>

namespace {
const std::string Bom = "\xEF\xBB\xBF";
}

TEST(KeyValueReader, RulesOfTheReader) {
  ScratchFolder s;
  const std::string body =
      "\n"
      "; a comment = not a key\n"
      "  MV  =  783.4  \n"
      "mv = 999\n"              // a second occurrence: the first wins
      "BC=0.0210\n"             // no blanks around "="
      "\tName = .177 JSB = Exact \n"
      "Empty =\n"
      "Count = 12abc\n"
      "Word = abc\n"
      "no equals sign here\n"
      "= no key\n"
      "[Group]\n"
      "Hidden = 1\n";
  // The same content with and without the mark, with LF, CR LF and CR line ends.
  const std::string crlf = [&] {
    std::string t;
    for (char c : body) t += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return t;
  }();
  std::string cr = body;
  for (char& c : cr)
    if (c == '\n') c = '\r';
  for (const std::string& text : {body, Bom + body, crlf, Bom + crlf, cr}) {
    WriteAll(s.path + "f.dat", text);
    ASSERT_TRUE(OpenKeyValueFile(s.path + "f.dat"));
    EXPECT_EQ(ReadKeyString("mv", "x"), "783.4");
    EXPECT_EQ(ReadKeyString("MV"), "783.4");
    EXPECT_EQ(ReadKeyString("bc"), "0.0210");
    EXPECT_EQ(ReadKeyString("NAME"), ".177 JSB = Exact");
    EXPECT_EQ(ReadKeyString("Empty", "dflt"), "");
    EXPECT_EQ(ReadKeyString("Hidden", "dflt"), "dflt");
    EXPECT_EQ(ReadKeyString("; a comment", "dflt"), "dflt");
    EXPECT_EQ(ReadKeyString("Missing", "dflt"), "dflt");
    EXPECT_EQ(ReadKeyInteger("Missing", 7), 7);
    EXPECT_EQ(ReadKeyInteger("Count", 7), 12);
    EXPECT_EQ(ReadKeyInteger("Word", 7), 0);   // present but no number
    EXPECT_EQ(ReadKeyInteger("Empty", 7), 0);
    EXPECT_EQ(ReadKeyInteger("Hidden", 7), 7);
    EXPECT_EQ(ReadKeyInteger("MV", 7), 783);
    EXPECT_TRUE(CloseKeyValueFile());
  }
  // A missing file is an empty store.
  EXPECT_FALSE(OpenKeyValueFile(s.path + "missing.dat"));
  EXPECT_EQ(ReadKeyString("MV", "d"), "d");
  EXPECT_EQ(ReadKeyInteger("MV", 3), 3);
  EXPECT_TRUE(CloseKeyValueFile());
}

// A whole number is the leading integer of an integer text; a number written with an
// exponent or in hexadecimal, or beyond 64 bits, is none.
TEST(KeyValueReader, WholeNumbers) {
  ScratchFolder s;
  const struct {
    const char* text;
    bool whole;
    int64_t value;
  } cases[] = {
      {"12", true, 12},        {" -7 ", true, -7},      {"12.7", true, 12},     {"12abc", true, 12},
      {".5", true, 0},         {"1e0", true, 1},        {"25e-1", false, 0},     {"1e5", false, 0},
      {"-1e5", false, 0},      {"2E3", false, 0},       {"0x10", false, 0},     {"-0X1F", false, 0},
      {"1e30", false, 0},      {"9223372036854775807", true, INT64_MAX},     {"9223372036854775808", false, 0},
      {"1180591620717411303424", false, 0},            {"nan", false, 0},      {"inf", false, 0},
      {"", false, 0},          {"abc", false, 0},
  };
  for (const auto& c : cases) {
    WriteAll(s.path + "f.dat", std::string("\nKey = ") + c.text + "\n");
    ASSERT_TRUE(OpenKeyValueFile(s.path + "f.dat"));
    int64_t v = -99;
    EXPECT_EQ(ReadKeyWholeNumber("Key", v), c.whole) << c.text;
    if (c.whole) {
      EXPECT_EQ(v, c.value) << c.text;
    }
    EXPECT_TRUE(CloseKeyValueFile());
  }
}

TEST(KeyValueWriter, BytesOfTheFile) {
  ScratchFolder s;
  const std::string path = s.path + "TOLV.prefs";
  ASSERT_TRUE(CreateKeyValueFile(path));
  WriteKeyString("Name", ".22 Air Arms Field");
  WriteKeyInteger("NRUNS", 42);
  WriteKeyInteger("Neg", -3);
  WriteKeyString("Multi", "line one\r\nline two\rthree\n");
  WriteKeyString("Blank", "");
  EXPECT_TRUE(CloseKeyValueFile());
  EXPECT_EQ(ReadAll(path), Bom + "\nName = .22 Air Arms Field\nNRUNS = 42\nNeg = -3\nMulti = line one  line two three \nBlank = \n");
  // What was written reads back.
  ASSERT_TRUE(OpenKeyValueFile(path));
  EXPECT_EQ(ReadKeyString("name"), ".22 Air Arms Field");
  EXPECT_EQ(ReadKeyInteger("NRUNS"), 42);
  EXPECT_EQ(ReadKeyString("Multi"), "line one  line two three");
  EXPECT_TRUE(CloseKeyValueFile());
  // An empty store still becomes a valid, empty file.
  ASSERT_TRUE(CreateKeyValueFile(path));
  EXPECT_TRUE(CloseKeyValueFile());
  EXPECT_EQ(ReadAll(path), Bom + "\n");
}

TEST(KeyValueWriter, FailuresKeepTheOldFile) {
  ScratchFolder s;
  const std::string path = s.path + "setup.dat";
  WriteAll(path, "MV = 800\n");
  EXPECT_FALSE(CreateKeyValueFile(s.path + "missing/setup.dat"));
  WriteKeyString("MV", "1");  // goes nowhere
  EXPECT_FALSE(CloseKeyValueFile());
  EXPECT_TRUE(CloseKeyValueFile());  // nothing current any more
  EXPECT_EQ(QueryFileSize(s.path + "missing/setup.dat"), -1);

  // A write that fails part-way (here a file-size limit) reports failure.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  ASSERT_TRUE(CreateKeyValueFile(path));
  for (int i = 0; i < 500; ++i) WriteKeyInteger("Key" + std::to_string(i), i);
  rlimit small = saved;
  small.rlim_cur = 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool ok = CloseKeyValueFile();
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_FALSE(ok);
  EXPECT_EQ(ReadAll(path), "MV = 800\n");

  // A store dropped by opening another one never touches its file.
  ASSERT_TRUE(CreateKeyValueFile(path));
  WriteKeyString("MV", "1");
  ASSERT_TRUE(OpenKeyValueFile(path));
  EXPECT_EQ(ReadKeyString("MV"), "800");
  EXPECT_TRUE(CloseKeyValueFile());
  EXPECT_EQ(ReadAll(path), "MV = 800\n");
  EXPECT_EQ(ListFolder(s.path).size(), 1u);
}

TEST(KeyValueUpdate, ChangesOnlyTheKeysGiven) {
  ScratchFolder s;
  const std::string path = s.path + "setup.dat";
  const std::string before = Bom + "\r\n; keep me\r\nmv = 800\r\nBC=0.021\r\nOther = x\r\nMV = 1\r\n[Group]\r\nZR = 5\r\n";
  WriteAll(path, before);
  ASSERT_TRUE(UpdateKeyValueFile(path, {{"MV", "783.4"}, {"bc", "0.0300"}, {"ZR", "30"}, {"New", "a\nb"}, {"New", "c"}}));
  EXPECT_EQ(ReadAll(path),
            Bom + "\r\n; keep me\r\nmv = 783.4\r\nBC=0.0300\r\nOther = x\r\nMV = 1\r\nZR = 30\r\nNew = c\r\n[Group]\r\nZR = 5\r\n");
  ASSERT_TRUE(OpenKeyValueFile(path));
  EXPECT_EQ(ReadKeyString("ZR"), "30");
  EXPECT_TRUE(CloseKeyValueFile());

  // CR line ends (as in reticle files) stay CR, new lines included.
  WriteAll(path, "; c\rA=1\rB = 2\r");
  ASSERT_TRUE(UpdateKeyValueFile(path, {{"b", "3"}, {"C", "4"}}));
  EXPECT_EQ(ReadAll(path), "; c\rA=1\rB = 3\rC = 4\r");

  // Without a group line and without a final line end, a new key goes at the end.
  WriteAll(path, "A = 1");
  ASSERT_TRUE(UpdateKeyValueFile(path, {{"B", "2"}}));
  EXPECT_EQ(ReadAll(path), "A = 1\nB = 2\n");
  EXPECT_FALSE(UpdateKeyValueFile(s.path + "missing.dat", {{"A", "1"}}));
  EXPECT_EQ(QueryFileSize(s.path + "missing.dat"), -1);
}

// The keys of the texts below that the program's files hold.
static bool KnownKey(const std::string& key) {
  for (const char* known : {"NRUNS", "MV", "MenuLabel", "DotArray(0)"})
    if (AsciiLower(key) == AsciiLower(known)) return true;
  return false;
}

// What reads as a key = value text as the program's writers produce it (with or without
// the byte-order mark, LF or CR line ends, comments), and from what the reader takes one
// of a file's own keys, the judgement a link in the program's folder is followed by:
// never from another program's file, also one of key = value lines (os-release), but
// from one of the program's own texts that holds other lines too.
TEST(KeyValueText, OwnTextsAndOthers) {
  const struct {
    const char* what;
    std::string text;
    bool own;
    bool takesKey;
  } cases[] = {
      {"preferences", Bom + "\nNRUNS = 3\nStateMV = 0\nCustomIndex(0) = 5\n", true, true},
      {"setup without its mark", "ProjectileName$ = JSB Exact\r\nMV = 783.4\r\n", true, true},
      {"reticle text", "; Standard Half Mil-dot Configuration file\r\rMenuLabel=Standard\rDotArray(0)=1719\r", true,
       true},
      {"password file", "root:x:0:0:root:/root:/bin/bash\nuser:x:1000:1000::/home/user:/bin/bash\n", false, false},
      {"one key among other lines", "MV = 783.4\nroot:x:0:0:root:/root:/bin/bash\n", false, true},
      {"a group before the keys", "[user]\n\tname = A User\n\temail = a@example.org\n", false, false},
      {"a key after a group", "[user]\nMV = 783.4\n", false, false},
      {"a key with a blank inside", "export PATH = /usr/bin\n", false, false},
      {"a PDF", "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\n", false, false},
      {"a picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), false, false},
      {"a key, then a NUL byte", std::string("MV = 1\n\0\n", 9), false, true},
      {"comments only", "; nothing\n;\n", false, false},
      {"a key commented out", "; MV = 783.4\n", false, false},
      {"empty", "", false, false},
      {"the mark and a blank line", Bom + "\n", false, false},
      {"os-release", "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nID=debian\n", true,
       false},
      {"an environment file", "HOME=/root\nPATH=/usr/bin\n", true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsKeyValueText(c.text), c.own) << c.what;
    EXPECT_EQ(TakesOwnKey(c.text, KnownKey), c.takesKey) << c.what;
  }
}
