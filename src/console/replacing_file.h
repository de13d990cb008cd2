// A file written whole or not at all: the bytes go into a temporary file in the folder of the
// final name (an unnamed one where the system has them), which takes that name only once every
// byte is written. A write
// that fails leaves nothing behind and keeps an earlier file of that name as it was; a name that
// is a symbolic link has the link replaced, never its target written over.
#pragma once

#include <cstddef>
#include <string>

namespace console {

// Where a name that already exists as something other than a regular file (a device, a pipe),
// or any name in /dev or /proc (/dev/stdout), is written: replaced like a file, or written into
// as it stands.
enum class SpecialFiles { kReplace, kWriteInto };

// Removes the temporary files of every write not yet committed, in every thread, and makes every
// later ReplacingFile fail (EINTR) without making one: for a run about to end on a signal, which
// must leave no half-written file behind.
void remove_temporaries_for_good();

// Whether temporary files are made unnamed where the system can (the default); the tests of
// the named ones, which systems without unnamed files use, turn it off.
void use_unnamed_temporaries(bool use);

class ReplacingFile {
 public:
  // Creates the temporary file (or opens the special file); a failure is kept for commit().
  explicit ReplacingFile(std::string final_name, SpecialFiles special = SpecialFiles::kReplace);
  // Removes the temporary file of a write that was not committed.
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Writes all the bytes; after the first failure nothing more is written.
  void write(const void* bytes, std::size_t count);
  // Keeps the first failure, for commit() to report.
  void fail(int error_number);

  // Closes the file and gives it the final name: 0, or the errno of the first failure (the
  // temporary file is then removed).
  int commit();

  const std::string& final_name() const { return final_name_; }
  // The errno of the first failure; 0 while all is well.
  int error_number() const { return error_number_; }

 private:
  void remove_temporary();
  // Gives the unnamed file the final name, or a name beside it to be renamed over it: 0 or an
  // errno.
  int name_unnamed();

  std::string final_name_;
  std::string temporary_name_;  // empty when writing into the special file itself
  int descriptor_ = -1;
  int error_number_ = 0;  // of the first failure; 0 while all is well
  bool committed_ = false;
  bool unnamed_ = false;     // an unnamed file (O_TMPFILE), named only at the commit
  bool linked_new_ = false;  // named with the final name, which was free
};

}  // namespace console
