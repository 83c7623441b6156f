// The lock that marks a working folder, or a file, in use: refused to a second holder,
// in this process or another, gone with the process that held it, never inherited by a
// program started meanwhile, and never taken through a link.
#include "platform/base/files.h"

#include "tests/platform/scratch.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Reads one byte from a pipe; -1 at its end.
int ReadByte(int fd) {
  char c = 0;
  ssize_t n;
  do {
    n = ::read(fd, &c, 1);
  } while (n < 0 && errno == EINTR);
  return n == 1 ? c : -1;
}

// A child process that tries the folder's lock itself and reports: 'T' taken (then
// held until the parent closes its end of `release`), 'H' refused as held by another.
pid_t ChildTrying(const std::string& folder, int report, const int release[2]) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  ::close(release[1]);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  const bool taken = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  const char c = taken ? 'T' : 'H';
  if (::write(report, &c, 1) != 1) ::_exit(1);
  char wait = 0;
  while (::read(release[0], &wait, 1) < 0 && errno == EINTR) {
  }
  ::_exit(0);
}

TEST(FolderLock, OneHolderAtATimeUntilItEnds) {
  ScratchFolder s;
  const std::string a = MakeUniqueFolder(s.path + ".work-");
  ASSERT_FALSE(a.empty());
  bool held = true;
  const int lock = LockFolder(a, &held);
  ASSERT_GE(lock, 0);
  EXPECT_FALSE(held);
  // a second opening in this process is another holder
  EXPECT_EQ(LockFolder(a, &held), -1);
  EXPECT_TRUE(held);

  // another process is refused while this one holds the folder
  int report[2], release[2];
  ASSERT_EQ(::pipe(report), 0);
  ASSERT_EQ(::pipe(release), 0);
  pid_t child = ChildTrying(a, report[1], release);
  ASSERT_GT(child, 0);
  EXPECT_EQ(ReadByte(report[0]), 'H');
  ::close(release[1]);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  ::close(release[0]);

  // given up, the lock is free; taken by another process, it is refused here
  UnlockFolder(lock);
  ASSERT_EQ(::pipe(release), 0);
  child = ChildTrying(a, report[1], release);
  ASSERT_GT(child, 0);
  EXPECT_EQ(ReadByte(report[0]), 'T');
  EXPECT_EQ(LockFolder(a, &held), -1);
  EXPECT_TRUE(held);
  // the holder killed, its lock is gone
  ::kill(child, SIGKILL);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const int again = LockFolder(a, &held);
  EXPECT_GE(again, 0);
  UnlockFolder(again);
  for (int fd : {report[0], report[1], release[0], release[1]}) ::close(fd);
}

// A program started while the lock is held does not hold it once this copy gives it up.
TEST(FolderLock, AProgramStartedMeanwhileNeverHoldsIt) {
  ScratchFolder s;
  const std::string a = MakeUniqueFolder(s.path + ".work-");
  const int lock = LockFolder(a);
  ASSERT_GE(lock, 0);
  int started[2];
  ASSERT_EQ(::pipe2(started, O_CLOEXEC), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char* const argv[] = {const_cast<char*>("sleep"), const_cast<char*>("600"), nullptr};
    ::execvp("sleep", argv);
    ::_exit(127);
  }
  ::close(started[1]);
  EXPECT_EQ(ReadByte(started[0]), -1);  // the pipe closes on the child's exec
  ::close(started[0]);
  UnlockFolder(lock);
  const int again = LockFolder(a);
  EXPECT_GE(again, 0) << "the started program holds the lock";
  UnlockFolder(again);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
}

// A link in a folder's place is never followed: neither its lock nor its age is read
// through it, whatever the path ends with.
TEST(FolderLock, ALinkIsNoFolder) {
  ScratchFolder s;
  const std::string a = MakeUniqueFolder(s.path + ".work-");
  const std::string link = s.path + ".work-link";
  ASSERT_EQ(::symlink(a.c_str(), link.c_str()), 0);
  WriteAll(s.path + "file", "x");
  const timespec old[2] = {{::time(nullptr) - 100, 0}, {::time(nullptr) - 100, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, a.c_str(), old, 0), 0);
  EXPECT_GE(FolderAgeSeconds(a), 99);
  EXPECT_GE(FolderAgeSeconds(a.substr(0, a.size() - 1)), 99);
  for (const std::string& path : {link, link + "/", s.path + "file", s.path + "missing/"}) {
    EXPECT_EQ(FolderAgeSeconds(path), -1) << path;
    bool held = true;
    EXPECT_EQ(LockFolder(path, &held), -1) << path;
    EXPECT_FALSE(held) << path;
  }
  EXPECT_LT(SecondsSinceChange(link + "/"), 50) << "the link's own age, not its target's";
}

// The lock on a file: refused to another opening, in this process (a copy in a process
// namespace of its own may have this one's number) or another, free once its holder has
// ended, killed or not; never taken through a link, and a FIFO in the file's place does
// not block.
TEST(FolderLock, AFilesLockIsHeldUntilItsHolderEnds) {
  ScratchFolder s;
  const std::string file = s.path + "copy";
  WriteAll(file, "");
  bool held = true;
  const int lock = LockFile(file, &held);
  ASSERT_GE(lock, 0);
  EXPECT_FALSE(held);
  EXPECT_EQ(LockFile(file, &held), -1);
  EXPECT_TRUE(held);
  UnlockFolder(lock);
  int report[2], release[2];
  ASSERT_EQ(::pipe(report), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    const char c = LockFile(file) >= 0 ? 'T' : 'H';
    (void)!::write(report[1], &c, 1);
    (void)!::read(release[0], &held, 1);
    ::_exit(0);
  }
  ASSERT_GT(child, 0);
  EXPECT_EQ(ReadByte(report[0]), 'T');
  EXPECT_EQ(LockFile(file, &held), -1);
  EXPECT_TRUE(held);
  ::kill(child, SIGKILL);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const int again = LockFile(file, &held);
  EXPECT_GE(again, 0);
  UnlockFolder(again);
  for (int fd : {report[0], report[1], release[0], release[1]}) ::close(fd);
  const std::string link = s.path + "link", fifo = s.path + "fifo";
  ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {link, fifo, s.path + "missing"}) {
    const int taken = LockFile(path, &held);
    if (path == fifo) {
      UnlockFolder(taken);
      continue;  // it did not block
    }
    EXPECT_EQ(taken, -1) << path;
    EXPECT_FALSE(held) << path;
  }
}

}  // namespace
