// The field rule of the system's comma-separated text files: a stream of
// fields separated by commas and line ends, double quotes around a text field
// that may hold commas.
#ifndef VEL_COMMON_FIELD_READER_H
#define VEL_COMMON_FIELD_READER_H

#include <string>

#include "common/failure.h"

namespace vel {

class FieldReader {
 public:
  explicit FieldReader(std::string text) : text_(std::move(text)) {}

  // A text field: leading blanks skipped; a field that begins with a double
  // quote ends at the next double quote (quotes not part of the value); any
  // other ends at the next comma or line end, its trailing blanks dropped.
  // kInputPastEnd when the text has ended.
  Status readText(std::string* value);
  // A number field: leading blanks and line ends skipped; ends at the next
  // blank, comma or line end and is taken as a decimal number (0 when it holds
  // none). kInputPastEnd when the text has ended.
  Status readNumber(float* value);
  // Everything up to the line end, commas and quotes included.
  Status readLine(std::string* value);
  bool atEnd() const { return pos_ >= text_.size(); }
  // After a read that reported the end of the text: true, once, when the
  // text ended right after a comma. A list whose last line ends in a comma
  // ("EOF,,") has one more, empty, field there.
  bool takeEmptyLastField() {
    if (!atEnd() || !afterComma_) return false;
    afterComma_ = false;
    return true;
  }

 private:
  void skipBlanks();
  // After a field: blanks, then one comma or one line end.
  void skipSeparator();
  bool lineEndAt(size_t p) const { return text_[p] == '\r' || text_[p] == '\n'; }
  void skipLineEnd();

  std::string text_;
  size_t pos_ = 0;
  bool afterComma_ = false;
};

}  // namespace vel

#endif  // VEL_COMMON_FIELD_READER_H
