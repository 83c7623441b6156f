/*
 * Tests listing and extraction of ZIP archives. MakeZip writes archives through libarchive's
 * writer with names, types and link targets exactly as given, so hostile names reach the reader
 * unchanged, and OutcomesByName turns ExtractZipSafely's per-entry results into a map. The tests
 * cover what is listed, which entries are extracted or refused and why, existing files, the entry,
 * size and total limits, a simulated full disk, damaged and truncated archives, name rules and a
 * FIFO given as the archive, each in its own ScratchFolder.
 */
#include "platform/base/zip.h"

#include "platform/base/files.h"
#include "tests/platform/hang_guard.h"
#include "tests/platform/scratch.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>

namespace {

// One entry for MakeZip: data is written only for regular files and linkTarget only for links; the
// defaults let {name, data} stand for a plain file.
struct TestEntry {
  std::string name;
  std::string data = {};
  int type = AE_IFREG;
  std::string linkTarget = {};
};

// Builds a ZIP archive with libarchive's writer, entries exactly as given.
bool MakeZip(const std::string& path, const std::vector<TestEntry>& entries) {
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  if (archive_write_open_filename(a, path.c_str()) != ARCHIVE_OK) {
    archive_write_free(a);
    return false;
  }
  for (const TestEntry& t : entries) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, t.name.c_str());
    archive_entry_set_filetype(e, static_cast<unsigned>(t.type));
    // Folders get 0755 and all else 0644; the size is the data length for files and 0 for other
    // types, which carry no data.
    archive_entry_set_perm(e, t.type == AE_IFDIR ? 0755 : 0644);
    if (t.type == AE_IFLNK) archive_entry_set_symlink(e, t.linkTarget.c_str());
    archive_entry_set_size(e, t.type == AE_IFREG ? static_cast<la_int64_t>(t.data.size()) : 0);
    archive_write_header(a, e);
    if (t.type == AE_IFREG && !t.data.empty()) archive_write_data(a, t.data.data(), t.data.size());
    archive_entry_free(e);
  }
  archive_write_close(a);
  archive_write_free(a);
  return true;
}

// Keyed by entry name, so a name given twice keeps its last outcome.
std::map<std::string, int> OutcomesByName(const std::vector<ZipEntryResult>& results) {
  std::map<std::string, int> m;
  for (const auto& r : results) m[r.name] = r.outcome;
  return m;
}

}  // namespace

TEST(Zip, ListsEntries) {
  ScratchFolder s;
  const std::string zip = s.path + "r.zip";
  // One file, one folder and one link to the file.
  ASSERT_TRUE(MakeZip(zip, {{"a.txt", "hello"}, {"sub/", "", AE_IFDIR}, {"l", "", AE_IFLNK, "a.txt"}}));
  std::vector<ZipEntryInfo> entries;
  ASSERT_TRUE(ListZipEntries(zip, entries));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "a.txt");
  EXPECT_EQ(entries[0].type, ZipEntryFile);
  EXPECT_EQ(entries[0].size, 5);
  EXPECT_EQ(entries[1].type, ZipEntryFolder);
  EXPECT_EQ(entries[2].type, ZipEntryLink);
  // The third argument caps the count, so only the first entry is listed.
  ASSERT_TRUE(ListZipEntries(zip, entries, 1));
  EXPECT_EQ(entries.size(), 1u);

  WriteAll(s.path + "not.zip", "just some text, not an archive");
  EXPECT_FALSE(ListZipEntries(s.path + "not.zip", entries));
  EXPECT_FALSE(ListZipEntries(s.path + "missing.zip", entries));
  std::vector<ZipEntryResult> results;
  // A file that is no archive gives false and no per-entry results.
  EXPECT_FALSE(ExtractZipSafely(s.path + "not.zip", s.path, {}, results));
  EXPECT_TRUE(results.empty());
}

TEST(Zip, ExtractsOnlyPlainFilesIntoTheFolder) {
  ScratchFolder s;
  ASSERT_TRUE(MakeFolder(s.path + "zips"));
  ASSERT_TRUE(MakeFolder(s.path + "Config"));
  const std::string config = s.path + "Config/";
  const std::string outside = s.path + "outside.txt";
  WriteAll(outside, "outside");
  // Makes planted.txt in the target folder a link to a file beside that folder.
  ASSERT_EQ(::symlink(outside.c_str(), (config + "planted.txt").c_str()), 0);
  // The process id keeps the absolute path apart between runs; that it was never created is
  // checked after extraction.
  const std::string absolute = "/tmp/tolv-zip-absolute-" + std::to_string(::getpid()) + ".txt";
  const std::string zip = s.path + "zips/CustomReticle_1.zip";
  ASSERT_TRUE(MakeZip(zip, {{"CustomReticle_1.txt", "MenuLabel=Mine\r"},
                            {"CustomReticle_1.png", std::string(300, '\x01')},
                            {"../evil.txt", "escaped"},
                            {"../../evil2.txt", "escaped"},
                            {absolute, "absolute"},
                            {"sub/inner.txt", "nested"},
                            {"sub/", "", AE_IFDIR},
                            {"link.txt", "", AE_IFLNK, outside},
                            {"dotdot", "", AE_IFLNK, "../outside.txt"},
                            {"..", "x"},
                            {"bad\nname.txt", "x"},
                            {"back\\slash.txt", "x"},
                            {"planted.txt", "through the link"},
                            {"big.bin", std::string(5000, 'b')}}));
  ZipExtractOptions options;
  // big.bin, at 5000 bytes, exceeds 4096; the 300-byte picture does not.
  options.maxEntryBytes = 4096;
  options.overwrite = true;  // even then a planted link is never written through
  std::vector<ZipEntryResult> results;
  ASSERT_TRUE(ExtractZipSafely(zip, config, options, results));
  const auto outcome = OutcomesByName(results);
  // One result per entry, refused ones included.
  EXPECT_EQ(results.size(), 14u);
  EXPECT_EQ(outcome.at("CustomReticle_1.txt"), ZipExtracted);
  EXPECT_EQ(outcome.at("CustomReticle_1.png"), ZipExtracted);
  EXPECT_EQ(outcome.at("../evil.txt"), ZipSkippedUnsafeName);
  EXPECT_EQ(outcome.at("../../evil2.txt"), ZipSkippedUnsafeName);
  // A name with a slash is refused, as IsSafeEntryName("a/b") is.
  EXPECT_EQ(outcome.at("sub/inner.txt"), ZipSkippedUnsafeName);
  EXPECT_EQ(outcome.at("sub/"), ZipSkippedNotFile);
  EXPECT_EQ(outcome.at("link.txt"), ZipSkippedNotFile);
  EXPECT_EQ(outcome.at("dotdot"), ZipSkippedNotFile);
  EXPECT_EQ(outcome.at(".."), ZipSkippedUnsafeName);
  EXPECT_EQ(outcome.at("bad\nname.txt"), ZipSkippedUnsafeName);
  EXPECT_EQ(outcome.at("planted.txt"), ZipSkippedExists);
  EXPECT_EQ(outcome.at("big.bin"), ZipSkippedTooLarge);
  // The absolute entry is refused whatever the writer did with its leading "/", and the
  // reader may turn a backslash into a folder separator: refused either way.
  for (const auto& r : results)
    if (r.name.find("tolv-zip-absolute") != std::string::npos || r.name.find("slash") != std::string::npos) {
      EXPECT_EQ(r.outcome, ZipSkippedUnsafeName);
    }
  EXPECT_EQ(QueryFileSize(absolute), -1);

  // The \r survives, so the data is written byte for byte.
  EXPECT_EQ(ReadAll(config + "CustomReticle_1.txt"), "MenuLabel=Mine\r");
  EXPECT_EQ(QueryFileSize(config + "CustomReticle_1.png"), 300);
  EXPECT_EQ(ReadAll(outside), "outside");
  // Nothing appeared beside the target folder, and inside only the two files and the planted link.
  std::vector<std::string> top, inside;
  for (const auto& e : ListFolder(s.path)) top.push_back(e.name);
  for (const auto& e : ListFolder(config)) inside.push_back(e.name);
  // Both lists are expected in byte order of their names.
  EXPECT_EQ(top, (std::vector<std::string>{"Config", "outside.txt", "zips"}));
  EXPECT_EQ(inside, (std::vector<std::string>{"CustomReticle_1.png", "CustomReticle_1.txt", "planted.txt"}));
}

TEST(Zip, ExistingFilesAndLimits) {
  ScratchFolder s;
  const std::string zip = s.path + "a.zip";
  const std::string out = s.path + "out/";
  ASSERT_TRUE(MakeFolder(out));
  // keep.txt holds 8 bytes and the others 1 each, which the total limit below relies on.
  ASSERT_TRUE(MakeZip(zip, {{"keep.txt", "from zip"}, {"two.txt", "2"}, {"three.txt", "3"}, {"four.txt", "4"}}));
  WriteAll(out + "keep.txt", "mine");
  std::vector<ZipEntryResult> results;
  ASSERT_TRUE(ExtractZipSafely(zip, out, {}, results));
  EXPECT_EQ(OutcomesByName(results).at("keep.txt"), ZipSkippedExists);
  EXPECT_EQ(ReadAll(out + "keep.txt"), "mine");
  // The target path is the folder joined with the entry name.
  EXPECT_EQ(results[0].targetPath, out + "keep.txt");

  ZipExtractOptions options;
  options.overwrite = true;
  // Two entries allowed: the first overwrites keep.txt and the third is stopped.
  options.maxEntries = 2;
  ASSERT_TRUE(MakeFolder(s.path + "out1"));
  WriteAll(s.path + "out1/keep.txt", "mine");
  ASSERT_TRUE(ExtractZipSafely(zip, s.path + "out1/", options, results));
  ASSERT_EQ(results.size(), 3u);  // two handled, the third reports the limit and ends the pass
  EXPECT_EQ(results[0].outcome, ZipExtracted);
  EXPECT_EQ(ReadAll(s.path + "out1/keep.txt"), "from zip");
  EXPECT_EQ(results[2].outcome, ZipSkippedTooMany);
  EXPECT_EQ(QueryFileSize(s.path + "out1/three.txt"), -1);

  options = ZipExtractOptions{};
  options.maxTotalBytes = 10;  // 8 + 1 + 1 bytes fit, the fourth entry does not
  ASSERT_TRUE(MakeFolder(s.path + "out2"));
  ASSERT_TRUE(ExtractZipSafely(zip, s.path + "out2/", options, results));
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(results[2].outcome, ZipExtracted);
  EXPECT_EQ(results[3].outcome, ZipSkippedTooMany);

  ASSERT_TRUE(ExtractZipSafely(zip, s.path + "missing/", {}, results));
  // Extraction still returns true; the failure is per entry, with the error text after "Its
  // folder: ".
  EXPECT_EQ(results[0].outcome, ZipFailedWrite);
  EXPECT_EQ(results[0].why, "Its folder: No such file or directory");

  // a full disk: each entry that could not be written says why, and nothing is left
  ASSERT_TRUE(MakeFolder(s.path + "out3"));
  // Writes now fail as on a full disk; -1 is restored before any ASSERT could return early and
  // leave it set.
  SimulateDiskSpace(0);
  ASSERT_TRUE(ExtractZipSafely(zip, s.path + "out3/", {}, results));
  SimulateDiskSpace(-1);
  ASSERT_EQ(results.size(), 4u);
  for (const ZipEntryResult& r : results) {
    EXPECT_EQ(r.outcome, ZipFailedWrite) << r.name;
    EXPECT_EQ(r.why, "No space left on device") << r.name;
  }
  // Failed entries leave no files behind.
  EXPECT_TRUE(ListFolder(s.path + "out3/").empty());
}

TEST(Zip, DamagedDataIsReportedPerEntry) {
  ScratchFolder s;
  const std::string zip = s.path + "d.zip";
  // Pseudo-random bytes barely compress, so the first entry's data spans byte 5000 of the archive.
  std::string noise(20000, '\0');
  uint32_t x = 12345;
  for (char& c : noise) {
    x = x * 1103515245u + 12345u;
    // Only the high byte of the generator state is used.
    c = static_cast<char>(x >> 24);
  }
  ASSERT_TRUE(MakeZip(zip, {{"noise.bin", noise}, {"after.txt", "fine"}}));
  std::string bytes = ReadAll(zip);
  // One flipped byte in the first entry's data; that entry must fail to read and leave no file.
  bytes[5000] = static_cast<char>(bytes[5000] ^ 0x5A);
  WriteAll(zip, bytes);
  ASSERT_TRUE(MakeFolder(s.path + "out"));
  std::vector<ZipEntryResult> results;
  // The overall result is not checked here, only the per-entry outcomes.
  ExtractZipSafely(zip, s.path + "out/", {}, results);
  ASSERT_FALSE(results.empty());
  EXPECT_EQ(results[0].outcome, ZipFailedRead);
  EXPECT_EQ(QueryFileSize(s.path + "out/noise.bin"), -1);  // no partial file

  // A truncated archive: no crash, nothing half-written.
  WriteAll(zip, bytes.substr(0, 3000));
  ExtractZipSafely(zip, s.path + "out/", {}, results);
  EXPECT_EQ(QueryFileSize(s.path + "out/noise.bin"), -1);
}

TEST(Zip, SafeNames) {
  // Leading or inner dots, spaces, brackets and UTF-8 pass; empty, dot-only and absolute names,
  // slashes, backslashes, tabs and invalid UTF-8 fail.
  for (const char* ok : {"a.txt", "Custom Reticle (2).png", ".hidden", "caf\xC3\xA9.txt", "a..b"}) EXPECT_TRUE(IsSafeEntryName(ok)) << ok;
  for (const char* bad : {"", ".", "..", "/etc/passwd", "a/b", "..\\x", "a\tb", "caf\xE9.txt"}) EXPECT_FALSE(IsSafeEntryName(bad)) << bad;
  // 256 characters are too many.
  EXPECT_FALSE(IsSafeEntryName(std::string(256, 'a')));
}

// A FIFO given as the ZIP is refused at once, not waited on.
TEST(Zip, FifoIsRefusedWithoutWaiting) {
  ScratchFolder s;
  const std::string fifo = s.path + "import.zip";
  ASSERT_TRUE(MakeFifo(fifo));
  ASSERT_TRUE(MakeFolder(s.path + "out/"));
  // The guard is given the FIFO; Finish returning true would mean, as the message below says, that
  // the reader waited on it.
  HangGuard guard({fifo});
  std::vector<ZipEntryInfo> entries;
  EXPECT_FALSE(ListZipEntries(fifo, entries));
  std::vector<ZipEntryResult> results;
  EXPECT_FALSE(ExtractZipSafely(fifo, s.path + "out/", {}, results));
  EXPECT_FALSE(guard.Finish()) << "the ZIP reader waited on the FIFO";
}
