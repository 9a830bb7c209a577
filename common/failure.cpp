// Failure codes, their texts and the mapping from the operating system's errors.
#include "common/failure.h"

#include <cerrno>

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
