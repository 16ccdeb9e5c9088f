// Files the programs write, written whole or not at all. A regular file (or a new name) is
// written to a temporary name beside it and renamed over it only once every byte is out, so a
// failed write (a full disk, a write error) leaves the earlier file as it was. Anything else the
// path names (a device, a FIFO, a file the process holds open such as /dev/stdout) is written in
// place and never removed.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <functional>
#include <string>

struct OutputOptions {
  // A symbolic link at the path: followed (true, its target is written), or replaced by the new
  // file (false, for names a program makes inside a folder it was given: the link's target is
  // never opened).
  bool followLink = true;
  // Flush the file (and its folder) to the disk before it replaces the earlier one.
  bool durable = true;
  // The mode a new file is made with (the umask narrows it); a regular file that is replaced
  // keeps its own mode.
  mode_t newMode = 0666;
  // Anything but a folder at the path (a device, a FIFO, a file the process holds open) is
  // replaced by a new file like a regular one, never written in place.
  bool replaceAny = false;
};

class OutputFile {
 public:
  // Opens the output; ok() tells whether it could, error() why not.
  explicit OutputFile(const std::string& path, OutputOptions options = {});
  // Without a successful Commit(): a temporary file is removed and the earlier file stays.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool ok() const { return stream_ != nullptr; }
  std::FILE* stream() const { return stream_; }
  // Closes the stream and puts the file in place; false (with error()) when any write failed.
  bool Commit();
  // "cannot write PATH: reason" after a failure.
  const std::string& error() const { return error_; }

 private:
  void Fail(const std::string& reason);
  void Discard();

  std::string path_;       // the file as the caller named it
  std::string target_;     // the file that is replaced (a followed link's target)
  std::string temporary_;  // empty when written in place
  OutputOptions options_;
  std::FILE* stream_ = nullptr;
  std::string error_;
};

// Opens `path`, lets `fill` write to the stream (false: `fill` failed, nothing is put in place)
// and commits. Returns true when the whole file was written; else `error` says why.
bool WriteOutputFile(const std::string& path, const std::function<bool(std::FILE*)>& fill,
                     std::string& error, OutputOptions options = {});
// The same for contents already in memory.
bool WriteOutputFile(const std::string& path, const std::string& contents, std::string& error,
                     OutputOptions options = {});
