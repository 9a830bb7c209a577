// Field rule reader.
#include "common/field_reader.h"

#include "common/number_text.h"

namespace vel {

void FieldReader::skipBlanks() {
  while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
}

void FieldReader::skipLineEnd() {
  if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
  if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
}

void FieldReader::skipSeparator() {
  afterComma_ = false;
  skipBlanks();
  if (pos_ >= text_.size()) return;
  if (text_[pos_] == ',') {
    afterComma_ = true;
    ++pos_;
  } else if (lineEndAt(pos_)) {
    skipLineEnd();
  }
}

Status FieldReader::readText(std::string* value) {
  skipBlanks();
  // A file's closing line end (or a DOS end-of-file mark) is not a field.
  size_t rest = pos_;
  while (rest < text_.size() && (lineEndAt(rest) || text_[rest] == 0x1A)) ++rest;
  if (rest >= text_.size()) {
    pos_ = text_.size();
    return Status::failure(kInputPastEnd);
  }
  value->clear();
  if (text_[pos_] == '"') {
    size_t close = text_.find('"', pos_ + 1);
    if (close == std::string::npos) close = text_.size();
    *value = text_.substr(pos_ + 1, close - pos_ - 1);
    pos_ = close < text_.size() ? close + 1 : close;
  } else {
    size_t end = pos_;
    while (end < text_.size() && text_[end] != ',' && !lineEndAt(end)) ++end;
    *value = text_.substr(pos_, end - pos_);
    size_t keep = value->find_last_not_of(" \t");
    value->resize(keep == std::string::npos ? 0 : keep + 1);
    pos_ = end;
  }
  skipSeparator();
  return Status();
}

Status FieldReader::readNumber(float* value) {
  while (pos_ < text_.size() &&
         (text_[pos_] == ' ' || text_[pos_] == '\t' || lineEndAt(pos_) || text_[pos_] == 0x1A))
    ++pos_;
  if (pos_ >= text_.size()) return Status::failure(kInputPastEnd);
  size_t end = pos_;
  if (text_[pos_] == '"') {
    size_t close = text_.find('"', pos_ + 1);
    end = close == std::string::npos ? text_.size() : close + 1;
  } else {
    while (end < text_.size() && text_[end] != ' ' && text_[end] != ',' && !lineEndAt(end)) ++end;
  }
  std::string token = text_.substr(pos_, end - pos_);
  if (!token.empty() && token[0] == '"') token = token.substr(1);
  *value = static_cast<float>(numericValue(token));
  pos_ = end;
  skipSeparator();
  return Status();
}

Status FieldReader::readLine(std::string* value) {
  afterComma_ = false;
  if (pos_ >= text_.size()) return Status::failure(kInputPastEnd);
  size_t end = pos_;
  while (end < text_.size() && !lineEndAt(end)) ++end;
  *value = text_.substr(pos_, end - pos_);
  pos_ = end;
  skipLineEnd();
  return Status();
}

}  // namespace vel
