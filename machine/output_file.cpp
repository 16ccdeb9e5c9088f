/*
 * Writes output through a stdio stream and puts it in place as the last step. The constructor
 * inspects the path and either creates a temporary file beside the target or opens the path
 * itself; a non-empty temporary_ records the first choice for the steps that follow. The caller
 * writes to stream(), then Commit() flushes, syncs, closes and renames, in that order. A failure
 * on the way, or destruction without Commit(), goes through Discard(), which unlinks the temporary
 * file. WriteOutputFile runs this sequence for a callback or a string.
 */
#include "machine/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

std::string Reason(int error) { return std::strerror(error); }

std::string FolderOf(const std::string& path);

// Whether the path names a file the process already holds open (/dev/stdout, /dev/fd/1,
// /proc/self/fd/1): its folder, or that of a link on the way to it, is one of /proc's. Even a
// regular file behind such a name is written in place, never replaced.
bool HeldOpen(std::string path) {
  // The bound ends a cycle of links. On Linux, /dev/stdout takes two passes: /dev is not below
  // /proc/, but the link leads to /proc/self/fd/1, whose folder is.
  for (int hop = 0; hop < 40; ++hop) {
    const std::string folder = FolderOf(path);
    if (char* real = realpath(folder.c_str(), nullptr)) {
      const bool proc = std::string_view(real).starts_with("/proc/");
      std::free(real);
      if (proc) return true;
    }
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return false;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length <= 0) return false;
    target.resize(static_cast<std::size_t>(length));
    // A relative link target counts from the folder that holds the link, not from the working
    // directory.
    path = target.front() == '/' ? target : folder + "/" + target;
  }
  return false;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Creates a new file beside `target` under a name no other writer uses: ".NAME.PID.N.tmp".
int CreateTemporary(const std::string& target, mode_t mode, std::string& name) {
  const std::string folder = FolderOf(target);
  // The cut leaves room for the PID, the number and the suffix within the usual 255-byte limit on
  // a file name.
  const std::string stem = NameOf(target).substr(0, 100);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    name = (folder == "/" ? "" : folder) + "/." + stem + "." + std::to_string(getpid()) + "." +
           std::to_string(attempt) + ".tmp";
    // O_EXCL turns a taken name into EEXIST instead of opening that file; only this error moves on
    // to the next number.
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// A rename is recorded in the folder, so it needs a sync of its own to last through a power loss.
// Errors are ignored because the new file is already in place by then.
void SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

OutputFile::OutputFile(const std::string& path, OutputOptions options)
    : path_(path), target_(path), options_(options) {
  struct stat status {};
  const bool exists =
      (options.followLink ? stat(path.c_str(), &status) : lstat(path.c_str(), &status)) == 0;
  if (!exists && errno != ENOENT) {
    Fail(Reason(errno));
    return;
  }
  if (exists && S_ISDIR(status.st_mode)) {
    Fail("it is a folder");
    return;
  }
  // S_ISLNK can hold only after lstat, that is with followLink false; then the link itself is what
  // gets replaced.
  const bool replaced = !exists || options.replaceAny || S_ISLNK(status.st_mode) ||
                        (S_ISREG(status.st_mode) && !HeldOpen(path));
  int fd = -1;
  if (replaced) {
    if (exists && !S_ISLNK(status.st_mode)) {
      // A followed link keeps pointing at the file it named.
      if (char* real = realpath(path.c_str(), nullptr)) {
        target_ = real;
        std::free(real);
      }
    }
    const bool keepMode = exists && S_ISREG(status.st_mode);
    fd = CreateTemporary(target_, keepMode ? (status.st_mode & 07777) : options.newMode,
                          temporary_);
    if (fd < 0) {
      const int error = errno;
      // The last name tried may belong to another writer's file, so it is forgotten before
      // Discard() could unlink it.
      temporary_.clear();
      Fail(Reason(error));
      return;
    }
    if (keepMode) fchmod(fd, status.st_mode & 07777);  // the umask would narrow the mode
  } else {
    // A regular file gets here only when the process holds it open, so new bytes go after those it
    // already has instead of over them from offset 0.
    const int append = S_ISREG(status.st_mode) ? O_APPEND : 0;
    fd = open(path.c_str(),
              O_WRONLY | O_CLOEXEC | append | (options.followLink ? 0 : O_NOFOLLOW));
    if (fd < 0) {
      Fail(Reason(errno));
      return;
    }
  }
  stream_ = fdopen(fd, "wb");
  if (stream_ == nullptr) {
    // close and unlink can change errno, so the reason is saved first.
    const int error = errno;
    close(fd);
    Discard();
    Fail(Reason(error));
  }
}

OutputFile::~OutputFile() {
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
  Discard();
}

bool OutputFile::Commit() {
  if (stream_ == nullptr) {
    // An error from the constructor or an earlier Commit() is kept; only a second call after a
    // success gets this text.
    if (error_.empty()) Fail("already closed");
    return false;
  }
  int error = 0;
  errno = 0;
  // ferror also reports a write that failed earlier, even if this flush succeeds. It sets no
  // errno, hence the reset above and EIO as the fallback.
  if (std::fflush(stream_) != 0 || std::ferror(stream_) != 0) error = errno != 0 ? errno : EIO;
  // The data must reach the disk before the rename, or a crash could leave the new name on an
  // incomplete file.
  if (error == 0 && !temporary_.empty() && options_.durable && fsync(fileno(stream_)) != 0) {
    error = errno;
  }
  // The stream is closed even after an error, to release it, but the first error is the one
  // reported.
  if (std::fclose(stream_) != 0 && error == 0) error = errno;
  stream_ = nullptr;
  if (error == 0 && !temporary_.empty() && std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    Discard();
    Fail(Reason(error));
    return false;
  }
  if (!temporary_.empty() && options_.durable) SyncFolder(FolderOf(target_));
  // The temporary name no longer exists after the rename; clearing it leaves the destructor
  // nothing to unlink.
  temporary_.clear();
  return true;
}

void OutputFile::Fail(const std::string& reason) { error_ = "cannot write " + path_ + ": " + reason; }

void OutputFile::Discard() {
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

bool WriteOutputFile(const std::string& path, const std::function<bool(std::FILE*)>& fill,
                     std::string& error, OutputOptions options) {
  OutputFile file(path, options);
  if (!file.ok()) {
    error = file.error();
    return false;
  }
  // Returning without Commit() lets the destructor drop the temporary file; bytes already written
  // in place stay written.
  if (!fill(file.stream())) {
    error = "cannot write " + path;
    return false;
  }
  if (!file.Commit()) {
    error = file.error();
    return false;
  }
  return true;
}

bool WriteOutputFile(const std::string& path, const std::string& contents, std::string& error,
                     OutputOptions options) {
  return WriteOutputFile(
      path,
      [&contents](std::FILE* stream) {
        // Empty contents count as success, 0 being equal to 0, and give an empty file.
        return std::fwrite(contents.data(), 1, contents.size(), stream) == contents.size();
      },
      error, options);
}
