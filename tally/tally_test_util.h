// Record and file builders shared by VELTALLY's tests.
#ifndef VEL_TALLY_TALLY_TEST_UTIL_H
#define VEL_TALLY_TALLY_TEST_UTIL_H

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "common/testing/fakes.h"
#include "common/testing/text_builders.h"

namespace vel::testing {

// The two bytes of a 16-bit field, low byte first: int16Bytes(-2) is FE FF.
inline std::string int16Bytes(int v) { return bytes({v & 0xFF, (v >> 8) & 0xFF}); }

// The four bytes of the IEEE single whose bit pattern is bits, low byte
// first: single(0x40200000) is 2.5, the bytes 00 00 20 40.
inline std::string single(uint32_t bits) {
  return bytes({static_cast<int>(bits & 0xFF), static_cast<int>((bits >> 8) & 0xFF),
                static_cast<int>((bits >> 16) & 0xFF), static_cast<int>(bits >> 24)});
}

// Message/call ratios as USERSTAT holds them.
inline const std::string kRatio0_2 = single(0x3E4CCCCD);    // 0.2, also 1 / 5
inline const std::string kRatio0_375 = single(0x3EC00000);  // 0.375
inline const std::string kRatio0_5 = single(0x3F000000);    // 0.5
inline const std::string kRatio0_857 = single(0x3F5B645A);  // 0.857
inline const std::string kRatio1_5 = single(0x3FC00000);    // 1.5
inline const std::string kRatio2_2 = single(0x400CCCCD);    // 11 / 5
inline const std::string kRatio2_25 = single(0x40100000);   // 2.25
inline const std::string kRatio2_5 = single(0x40200000);    // 2.5
inline const std::string kRatio3_5 = single(0x40600000);    // 3.5
inline const std::string kRatio3_75 = single(0x40700000);   // 3.75
inline const std::string kRatio32_9 = single(0x40638E39);   // 32 / 9
inline const std::string kRatio4_2 = single(0x40866666);    // 21 / 5
inline const std::string kRatio42_9 = single(0x40955555);   // 42 / 9
inline const std::string kRatio9 = single(0x41100000);      // 9

// A 128-byte host USERS record; bytes the system does not read hold 'x'.
inline std::string hostRecord(const std::string& name, int calls, int downloads = 0,
                              int uploads = 0) {
  std::string r = padded(name, 31) + std::string(17, 'x') + int16Bytes(calls) +
                  std::string(72, 'x') + int16Bytes(downloads) + int16Bytes(uploads) + "xx";
  return r;
}

// A 64-byte USERSTAT record, written out field by field; ratio is the four
// bytes of the single (0.0 by default).
inline std::string statRecord(const std::string& name, int calls, int messages,
                              const std::string& ratio = bytes({0x00, 0x00, 0x00, 0x00}),
                              const std::string& filler = std::string(23, ' ')) {
  return padded(name, 33) + int16Bytes(calls) + int16Bytes(messages) + ratio + filler;
}

inline std::string blankStat() { return statRecord("", 0, 0); }

// A callers-log record: the text, filled with blanks to 64 characters.
inline std::string logRecord(const std::string& text) { return padded(text, 64); }

// A record whose last five characters are the time of day, as the record
// before an end of call carries it.
inline std::string timedRecord(const std::string& text, const std::string& hhmm) {
  return padded(text, 59) + hhmm;
}

// A night of n records of every kind: logons of known and unknown callers,
// messages, excerpts, ends of call (two in a row among them), records of no
// slot; the same night for the same seed.
inline std::string mixedLog(unsigned seed, int n) {
  const char* kinds[] = {"JANE ROE from DAYTON, OH on at 21:00", "BOB SMITH from RENO on at 22:10",
                         "NOBODY from MARS on at 23:00",         "     Msg # 12 left for ALL",
                         "     Comment >> nice board",           "JANE ROE from DAYTON, OH off at",
                         "     off at once",                     "     Downloaded GAME.ZIP",
                         "     Read Bulletin 3",                 "CAROL KING from TULSA on at 01:00",
                         "     nothing to see"};
  std::string log;
  for (int i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    log += timedRecord(kinds[(seed >> 16) % std::size(kinds)], "2" + std::to_string(i % 10) + ":3" +
                                                                   std::to_string(seed % 10));
  }
  return log;
}

// The keywords most tests use, one per slot.
inline std::vector<std::string> standardKeywords() {
  return {"off at", "Sleep", "Msg #", ">>", " on at", "Downloaded", "Uploaded", "Door",
          "Bulletin", "Paged", "Dropped"};
}

// A directory with VELROSTR.DEF, VELTALLY.DAT and the callers list set up for
// a run over the given logs (named LOG1, LOG2, ...).
inline void writeRunFiles(const TempDir& dir, const std::vector<std::string>& logs,
                          const std::vector<std::string>& keywords = standardKeywords(),
                          const std::string& bulletin = "BULLET") {
  std::vector<std::string> names;
  for (size_t i = 0; i < logs.size(); ++i) {
    names.push_back("LOG" + std::to_string(i + 1));
    dir.write(names.back(), logs[i]);
  }
  dir.write("CALLERS.LST", crlf(names));
  dir.write("VELROSTR.DEF",
            "USERS," + (bulletin.empty() ? std::string("\"\"") : bulletin) + ",CALL.LOG,EXCERPT\r\n");
  dir.write("VELTALLY.DAT", crlf(keywords));
}

}  // namespace vel::testing

#endif  // VEL_TALLY_TALLY_TEST_UTIL_H
