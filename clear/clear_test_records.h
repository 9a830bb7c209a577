// VELCLEAR's tests: its dialogue and the USERS records they clear.
#ifndef VEL_CLEAR_CLEAR_TEST_RECORDS_H
#define VEL_CLEAR_CLEAR_TEST_RECORDS_H

#include <string>

namespace vel::testing {

inline const char kClearDialogue[] =
    "VELCLEAR Version 1.1  Free to copy and pass on unchanged; never for a fee.\r\n"
    "\r\n"
    "This will reset the # of calls each user has made to 0.\r\n"
    "Do you wish to do this? ";

// A caller's 128-byte record: the name, the call count at 48, and every other
// byte a pattern that shows any change.
inline std::string userRecord(const std::string& name, int calls, int seed) {
  std::string r(128, ' ');
  for (int i = 0; i < 128; ++i) r[i] = static_cast<char>((seed * 31 + i * 7) & 0xFF);
  r.replace(0, 31, (name + std::string(31, ' ')).substr(0, 31));
  r[48] = static_cast<char>(calls & 0xFF);
  r[49] = static_cast<char>((calls >> 8) & 0xFF);
  return r;
}

// The record with its call count 00 00.
inline std::string cleared(std::string record) {
  record[48] = '\0';
  record[49] = '\0';
  return record;
}

}  // namespace vel::testing

#endif  // VEL_CLEAR_CLEAR_TEST_RECORDS_H
