// Runs a check in a child process as a user whom file modes bind: as root (where a
// mode of 000 stops no read and a read-only mode no rename) the child drops to the
// unprivileged user "nobody" first. The folders on the way to the files involved
// must let that user in (OpenFoldersFor).
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

// Lets every user through each folder from `top` down to `folder` (both ending with
// "/"), and write into `folder` itself, as a shared folder would.
inline void OpenFoldersFor(const std::string& top, const std::string& folder) {
  for (size_t at = top.size() - 1; at != std::string::npos && at < folder.size(); at = folder.find('/', at + 1))
    ::chmod(folder.substr(0, at + 1).c_str(), 0755);
  ::chmod(folder.c_str(), 0777);
}

// The result of check() run in a child process as an unprivileged user; false when the
// child could not be started or could not drop its privileges.
inline bool CheckAsUnprivilegedUser(const std::function<bool()>& check) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    constexpr uid_t Nobody = 65534;
    if (::geteuid() == 0 && (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)) ::_exit(3);
    ::_exit(check() ? 0 : 1);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
