// Failure codes, their texts and the mapping from the operating system's errors.
#include "common/failure.h"

#include <cctype>
#include <cerrno>
#include <cstring>

namespace vel {

const char* failureText(int code) {
  switch (code) {
    case kIllegalFunctionCall: return "Illegal function call";
    case kOverflow: return "Overflow";
    case kBadFileNumber: return "Bad file name or number";
    case kFileNotFound: return "File not found";
    case kDeviceIoError: return "Device I/O error";
    case kDiskFull: return "Disk full";
    case kInputPastEnd: return "Input past end of file";
    case kBadRecordNumber: return "Bad record number";
    case kBadFileName: return "Bad file name";
    case kPermissionDenied: return "Permission denied";
    case kPathFileAccessError: return "Path/File access error";
    case kPathNotFound: return "Path not found";
    default: return "Unprintable error";
  }
}

int failureCodeFromErrno(int err) {
  switch (err) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR: return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDiskFull;
    case EISDIR:
    case EEXIST:
    case EBUSY:
    case ENOTEMPTY: return kPathFileAccessError;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ: return kBadFileName;
    default: return kDeviceIoError;
  }
}

std::string Status::message() const {
  if (ok()) return "OK";
  std::string m = failureText(code_);
  if (!detail_.empty()) m += ": " + detail_;
  return m;
}

std::string Status::platformMessage() const {
  if (ok()) return "OK";
  std::string m = std::string(failureText(code_)) + " (" + std::to_string(code_) + ")";
  if (!detail_.empty()) m += ": " + detail_;
  return m;
}

}  // namespace vel

namespace vel {
namespace {

// "Path/File access error" -> "path/file access error"; "Device I/O error"
// -> "device I/O error".
std::string lowerCaseWords(std::string text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    bool allUpper = true;
    for (size_t i = start; i < end; ++i)
      if (std::islower(static_cast<unsigned char>(text[i]))) allUpper = false;
    if (!allUpper) {
      for (size_t i = start; i < end; ++i)
        text[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    }
    start = end + 1;
  }
  return text;
}

}  // namespace

Status Status::fromErrno(int err, std::string detail) {
  Status s = failure(failureCodeFromErrno(err), std::move(detail));
  s.reason_ = std::strerror(err);
  return s;
}

std::string failureLine(std::string_view program, const Status& failure) {
  std::string line(program);
  line += ": ";
  if (!failure.detail().empty()) line += failure.detail() + ": ";
  line += lowerCaseWords(failureText(failure.code()));
  if (!failure.reason().empty()) line += " (" + failure.reason() + ")";
  return line;
}

}  // namespace vel
