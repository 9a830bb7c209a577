// Failure codes of the programs (the numbering sysops of this platform know)
// and the small Status that file operations return.
#ifndef VEL_COMMON_FAILURE_H
#define VEL_COMMON_FAILURE_H

#include <string>
#include <string_view>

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
// (usually the file name) for messages and an optional reason in the
// system's own words ("No space left on device").
class Status {
 public:
  Status() = default;
  static Status failure(int code, std::string detail = {}) {
    Status s;
    s.code_ = code;
    s.detail_ = std::move(detail);
    return s;
  }
  // The failure code for err, with the system's text for it as the reason.
  static Status fromErrno(int err, std::string detail = {});
  // The same failure with reason (why, in words a sysop can act on).
  Status withReason(std::string reason) const {
    Status s = *this;
    s.reason_ = std::move(reason);
    return s;
  }
  // The same failure, code and reason kept, under the name the caller knows
  // the file by (a bulletin created through its work file is reported under
  // the bulletin's name). An ok status stays ok.
  Status withName(std::string name) const {
    Status s = *this;
    if (!ok()) s.detail_ = std::move(name);
    return s;
  }

  bool ok() const { return code_ == 0; }
  bool isNotFound() const { return code_ == kFileNotFound; }
  int code() const { return code_; }
  const std::string& detail() const { return detail_; }
  const std::string& reason() const { return reason_; }
  // "File not found: VELNODE1.DEF"
  std::string message() const;
  // The platform's own report of a failure that stops a program:
  // "File not found (53): VELNODE1.DEF"
  std::string platformMessage() const;

 private:
  int code_ = 0;
  std::string detail_;
  std::string reason_;
};

// The line on standard error for a failure that ends a program:
// "VELPORTA: C:\RBBS\MESSAGES: path not found (drive C: is not mapped; set
// VEL_DRIVE_C)": the program, the detail, the failure's own wording in lower
// case (an upper-case word such as I/O kept), the reason in parentheses.
std::string failureLine(std::string_view program, const Status& failure);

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
