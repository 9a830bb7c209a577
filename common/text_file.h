// Text files whose lines end in CR LF: a buffered writer, whole-file reading,
// a line cursor, and the existence probe the programs share.
#ifndef VEL_COMMON_TEXT_FILE_H
#define VEL_COMMON_TEXT_FILE_H

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/failure.h"
#include "common/platform/file_system.h"

namespace vel {

class TextWriter {
 public:
  TextWriter() = default;
  ~TextWriter();  // flushes what is buffered; errors then are lost, so close()
  // Creates name anew (an existing file is replaced).
  Status create(FileSystem& fs, const std::string& name);
  // Opens name for adding lines at its end; a missing file is created.
  Status openAppend(FileSystem& fs, const std::string& name);
  bool isOpen() const { return file_ != nullptr; }

  // Text and CR LF.
  Status line(std::string_view text);
  // Text without a line end.
  Status text(std::string_view text);
  Status flush();
  // Flushes and makes the file durable.
  Status sync();
  Status close();

 private:
  Status writeOut(std::string_view t);

  std::unique_ptr<File> file_;
  std::string name_;
  std::string buffer_;
  uint64_t offset_ = 0;
  bool append_ = false;
};

// Reads a whole file into bytes (kRead: a missing file is isNotFound).
Status readWholeFile(FileSystem& fs, const std::string& name, std::string* bytes);

// Creates name anew with bytes as its whole content and makes it durable
// before returning.
Status writeWholeFileDurably(FileSystem& fs, const std::string& name, const std::string& bytes);

// Replaces name in one step with the lines given, each ended CR LF: they are
// written whole to its work file (workFileName), made durable, and the work
// file is renamed over name. On a failure the work file is removed and name
// is as it was, whole or missing; the failure names name.
Status replaceTextFile(FileSystem& fs, const std::string& name,
                       const std::vector<std::string>& lines);

// Lines of a text held in memory. A line ends at CR LF, a lone CR or a lone LF.
class LineReader {
 public:
  explicit LineReader(std::string text) : text_(std::move(text)) {}
  bool atEnd() const { return pos_ >= text_.size(); }
  // The next line without its line end; kInputPastEnd at the end of the text.
  Status readLine(std::string* line);

 private:
  std::string text_;
  size_t pos_ = 0;
};

// *exists is true when name can be opened for reading and false when it is
// not found; any other failure (a missing directory, an unmapped drive) is
// returned, with *exists false.
Status fileExists(FileSystem& fs, const std::string& name, bool* exists);

// Whether name exists, for a program whose failure policy is a raised
// failure: any failure of the look but not-found (a missing directory, an
// unmapped drive) raises ProgramFailure.
bool existsOrRaise(FileSystem& fs, const std::string& name);

}  // namespace vel

#endif  // VEL_COMMON_TEXT_FILE_H
