// Buffered CR LF text writing, whole-file reading and line cursors.
#include "common/text_file.h"

#include "common/dos_path.h"

namespace vel {
namespace {
constexpr size_t kFlushAt = 64 * 1024;
}

TextWriter::~TextWriter() {
  if (file_) flush();
}

Status TextWriter::create(FileSystem& fs, const std::string& name) {
  file_.reset();
  buffer_.clear();
  name_ = name;
  offset_ = 0;
  append_ = false;
  return fs.open(name, OpenMode::kCreate, &file_);
}

Status TextWriter::openAppend(FileSystem& fs, const std::string& name) {
  file_.reset();
  buffer_.clear();
  name_ = name;
  append_ = true;
  return fs.open(name, OpenMode::kAppend, &file_);
}

Status TextWriter::line(std::string_view t) {
  buffer_.append(t);
  buffer_.append("\r\n");
  return buffer_.size() >= kFlushAt ? flush() : Status();
}

Status TextWriter::text(std::string_view t) {
  if (t.size() >= kFlushAt) {
    // A long text is written as it is, after what is buffered, not copied.
    Status s = flush();
    return s.ok() ? writeOut(t) : s;
  }
  buffer_.append(t);
  return buffer_.size() >= kFlushAt ? flush() : Status();
}

Status TextWriter::flush() {
  if (buffer_.empty()) return file_ ? Status() : Status::failure(kBadFileNumber, name_);
  Status s = writeOut(buffer_);
  buffer_.clear();
  return s;
}

Status TextWriter::writeOut(std::string_view t) {
  if (!file_) return Status::failure(kBadFileNumber, name_);
  Status s = append_ ? file_->append(t.data(), t.size()) : file_->write(offset_, t.data(), t.size());
  if (s.ok()) offset_ += t.size();
  return s;
}

Status TextWriter::sync() {
  Status s = flush();
  if (!s.ok()) return s;
  return file_->sync();
}

Status TextWriter::close() {
  if (!file_) return Status();
  Status s = flush();
  file_.reset();
  return s;
}

Status readWholeFile(FileSystem& fs, const std::string& name, std::string* bytes) {
  std::unique_ptr<File> f;
  Status s = fs.open(name, OpenMode::kRead, &f);
  if (!s.ok()) return s;
  uint64_t size = 0;
  s = f->size(&size);
  if (!s.ok()) return s;
  bytes->resize(static_cast<size_t>(size));
  size_t got = 0;
  s = f->read(0, bytes->data(), bytes->size(), &got);
  bytes->resize(got);
  return s;
}

Status writeWholeFileDurably(FileSystem& fs, const std::string& name, const std::string& bytes) {
  std::unique_ptr<File> f;
  Status s = fs.open(name, OpenMode::kCreate, &f);
  if (!s.ok()) return s;
  s = f->write(0, bytes.data(), bytes.size());
  return s.ok() ? f->sync() : s;
}

Status replaceTextFile(FileSystem& fs, const std::string& name,
                       const std::vector<std::string>& lines) {
  const std::string work = workFileName(name);
  TextWriter out;
  Status s = out.create(fs, work);
  if (!s.ok()) return s.withName(name);
  for (size_t i = 0; s.ok() && i < lines.size(); ++i) s = out.line(lines[i]);
  if (s.ok()) s = out.sync();
  const Status closed = out.close();
  if (s.ok()) s = closed;
  if (s.ok()) s = fs.rename(work, name);
  if (s.ok()) return s;
  fs.remove(work);  // the failure is the one to report
  return s.withName(name);
}

Status LineReader::readLine(std::string* line) {
  if (atEnd()) return Status::failure(kInputPastEnd);
  size_t end = text_.find_first_of("\r\n", pos_);
  if (end == std::string::npos) {
    *line = text_.substr(pos_);
    pos_ = text_.size();
    return Status();
  }
  *line = text_.substr(pos_, end - pos_);
  pos_ = end + 1;
  if (text_[end] == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  return Status();
}

Status fileExists(FileSystem& fs, const std::string& name, bool* exists) {
  const Status s = fs.probe(name);
  *exists = s.ok();
  return s.isNotFound() ? Status() : s;
}

bool existsOrRaise(FileSystem& fs, const std::string& name) {
  bool exists = false;
  check(fileExists(fs, name, &exists));
  return exists;
}

}  // namespace vel
