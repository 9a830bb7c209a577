// Failure codes of the programs (the numbering sysops of this platform know)
// and the small Status that file operations return.
#ifndef VEL_COMMON_FAILURE_H
#define VEL_COMMON_FAILURE_H

#include <string>

namespace vel {

enum FailureCode : int {
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kBadFileNumber = 52,
  kFileNotFound = 53,
  kDeviceIoError = 57,
  kDiskFull = 61,
  kInputPastEnd = 62,
  kBadRecordNumber = 63,
  kBadFileName = 64,
  kPermissionDenied = 70,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
};

// The platform's own wording for a failure code ("File not found").
const char* failureText(int code);

// Maps an errno value to the failure code a program reports for it.
int failureCodeFromErrno(int err);

// Result of a file operation: ok, or a failure code with an optional detail
// (usually the file name) for messages.
class Status {
 public:
  Status() = default;
  static Status failure(int code, std::string detail = {}) {
    Status s;
    s.code_ = code;
    s.detail_ = std::move(detail);
    return s;
  }
  static Status fromErrno(int err, std::string detail = {}) {
    return failure(failureCodeFromErrno(err), std::move(detail));
  }

  bool ok() const { return code_ == 0; }
  bool isNotFound() const { return code_ == kFileNotFound; }
  int code() const { return code_; }
  const std::string& detail() const { return detail_; }
  // "File not found: VELNODE1.DEF"
  std::string message() const;
  // The platform's own report of a failure that stops a program:
  // "File not found (53): VELNODE1.DEF"
  std::string platformMessage() const;

 private:
  int code_ = 0;
  std::string detail_;
};

// Thrown by program code when an operation fails; each program catches it in
// exactly one place (its run function) and applies its own failure policy.
struct ProgramFailure {
  Status status;
};

[[noreturn]] inline void raiseFailure(int code, std::string detail = {}) {
  throw ProgramFailure{Status::failure(code, std::move(detail))};
}

// Passes an ok status through; raises ProgramFailure for any other.
inline void check(const Status& s) {
  if (!s.ok()) throw ProgramFailure{s};
}

}  // namespace vel

#endif  // VEL_COMMON_FAILURE_H
