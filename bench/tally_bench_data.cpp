// Writes a statistics-run workload for the VELTALLY benchmark into a
// directory: a host USERS file, a USERSTAT from an earlier run, one callers
// log of 64-byte records with a mix of logons, messages, ends of call and
// other lines, and the configuration files of the run.
//
//   tally_bench_data <dir> <host callers> <log records> [callers who call]
//
// The callers who call are the first names of the host's (all by default), so
// that a larger host file can be measured against the same callers log.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

const char* kFirst[] = {"JOHN", "MARY", "ROBERT", "LINDA", "JAMES", "SUSAN", "DAVID", "KAREN",
                        "PAUL", "NANCY", "MARK", "BETTY", "GEORGE", "HELEN", "STEVEN", "DONNA",
                        "EDWARD", "CAROL", "BRIAN", "SHARON", "KEVIN", "LAURA", "JASON", "ANN",
                        "FRANK", "RUTH", "GARY", "JOYCE", "LARRY", "DIANE", "SCOTT", "ALICE"};
const char* kLast[] = {"SMITH", "JOHNSON", "WILLIAMS", "BROWN", "JONES", "MILLER", "DAVIS",
                       "WILSON", "ANDERSON", "TAYLOR", "THOMAS", "MOORE", "MARTIN", "JACKSON",
                       "THOMPSON", "WHITE", "HARRIS", "CLARK", "LEWIS", "ROBINSON", "WALKER",
                       "YOUNG", "ALLEN", "KING", "WRIGHT", "HILL", "SCOTT", "GREEN", "ADAMS",
                       "BAKER", "NELSON", "CARTER", "MITCHELL", "ROBERTS", "TURNER", "PHILLIPS",
                       "CAMPBELL", "PARKER", "EVANS", "EDWARDS", "COLLINS", "STEWART", "MORRIS",
                       "ROGERS", "REED", "COOK", "MORGAN", "BELL", "MURPHY", "BAILEY"};
const char* kCity[] = {"SPRINGFIELD, IL", "DAYTON, OH", "FRESNO, CA", "TULSA, OK", "MESA, AZ",
                       "OMAHA, NE", "RENO, NV", "AUSTIN, TX", "SALEM, OR", "BANGOR, ME"};

// "JOHN Q SMITH" for n = 0, 1, ...: first name, middle initial, last name.
std::string callerName(size_t n) {
  const size_t nf = sizeof kFirst / sizeof *kFirst, nl = sizeof kLast / sizeof *kLast;
  std::string s = kFirst[n % nf];
  s += ' ';
  s += static_cast<char>('A' + (n / nf) % 26);
  s += ' ';
  s += kLast[(n / nf / 26) % nl];
  if (n >= nf * 26 * nl) s += " " + std::to_string(n / (nf * 26 * nl));
  return s;
}

// Host names are stored in mixed case, as callers typed them.
std::string hostCase(std::string s) {
  bool start = true;
  for (char& c : s) {
    if (!start && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    start = c == ' ';
  }
  return s;
}

void put16(std::string& b, size_t at, int v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// 62 characters and CR LF, as a callers log record is stored.
std::string logRecord(const std::string& text) {
  std::string r = text;
  r.resize(62, ' ');
  return r + "\r\n";
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << bytes;
  if (!f) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: %s <dir> <host callers> <log records> [callers who call]\n",
                 argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const size_t callers = std::strtoul(argv[2], nullptr, 10);
  const size_t records = std::strtoul(argv[3], nullptr, 10);
  const size_t active = argc == 5 ? std::min<size_t>(std::strtoul(argv[4], nullptr, 10), callers)
                                  : callers;
  std::mt19937 rng(1990);
  auto pick = [&](unsigned n) { return static_cast<unsigned>(rng() % n); };

  // Host records in a shuffled order, as a hashed user file holds them.
  std::vector<size_t> who(callers);
  for (size_t i = 0; i < callers; ++i) who[i] = i;
  std::shuffle(who.begin(), who.end(), rng);
  std::string users(callers * 128, ' ');
  for (size_t r = 0; r < callers; ++r) {
    const std::string name = hostCase(callerName(who[r]));
    users.replace(r * 128, name.size(), name);
    put16(users, r * 128 + 48, static_cast<int>(pick(400)));
    put16(users, r * 128 + 122, static_cast<int>(pick(120)));
    put16(users, r * 128 + 124, static_cast<int>(pick(40)));
  }
  writeFile(dir + "/USERS", users);

  // A USERSTAT of an earlier run, for most callers, some at other numbers.
  std::string stats;
  for (size_t r = 0; r < callers; ++r) {
    if (pick(10) == 0) continue;
    std::string rec(64, ' ');
    const std::string name = callerName(who[(r + (pick(20) == 0 ? 7 : 0)) % callers]);
    rec.replace(0, name.size(), name);
    put16(rec, 33, static_cast<int>(pick(300) + 1));
    put16(rec, 35, static_cast<int>(pick(900)));
    for (int i = 37; i < 41; ++i) rec[static_cast<size_t>(i)] = 0;
    stats += rec;
  }
  writeFile(dir + "/USERSTAT", stats);

  // The callers log: calls of a logon, a few activity lines and an end of call,
  // with lines of the host's own between calls; one caller in 50 is unknown.
  std::string log;
  log.reserve(records * 64);
  char buf[128];
  size_t n = 0;
  int minute = 0;
  auto add = [&](const std::string& text) {
    if (n++ < records) log += logRecord(text);
  };
  while (n < records) {
    const size_t c = rng() % (active + active / 50 + 1);
    const std::string name = c < active ? callerName(c) : "UNKNOWN CALLER " + std::to_string(c);
    const char* city = kCity[pick(10)];
    minute = (minute + 7) % 1440;
    std::snprintf(buf, sizeof buf, "%s from %s on at %02d:%02d", name.c_str(), city, minute / 60,
                  minute % 60);
    add(buf);
    if (pick(40) == 0) {
      std::snprintf(buf, sizeof buf, "%s from %s LOGON DENIED off at %02d:%02d", name.c_str(), city,
                    minute / 60, minute % 60);
      add(buf);
      continue;
    }
    const int lines = static_cast<int>(pick(16));
    for (int k = 0; k < lines; ++k) {
      switch (pick(13)) {
        case 0: case 1: case 2: std::snprintf(buf, sizeof buf, "     Entered Msg # %u", pick(60000)); break;
        case 3: std::snprintf(buf, sizeof buf, "     Downloaded FILE%04u.ZIP", pick(10000)); break;
        case 4: std::snprintf(buf, sizeof buf, "     Uploaded UTIL%04u.ARC", pick(10000)); break;
        case 5: std::snprintf(buf, sizeof buf, "     Comment to sysop: nice board >> thanks"); break;
        case 6: std::snprintf(buf, sizeof buf, "     Opened door %u", pick(9) + 1); break;
        case 7: std::snprintf(buf, sizeof buf, "     Read bulletin %u", pick(12) + 1); break;
        case 8: case 9: std::snprintf(buf, sizeof buf, "     Read %u messages in conference %u", pick(40), pick(5)); break;
        case 10: std::snprintf(buf, sizeof buf, "     Searched file list for %04u", pick(10000)); break;
        case 11: std::snprintf(buf, sizeof buf, "     Changed page length to %u", pick(30) + 10); break;
        default: std::snprintf(buf, sizeof buf, "     Paged the sysop at %02u:%02u", pick(24), pick(60)); break;
      }
      add(buf);
    }
    std::snprintf(buf, sizeof buf, "%s from %s off at %02d:%02d", name.c_str(), city,
                  (minute + 20) % 1440 / 60, (minute + 20) % 60);
    add(buf);
    if (pick(8) == 0) add("  ** Sleep disconnect **");
  }
  writeFile(dir + "/CALLERS", log);

  writeFile(dir + "/CALLERS.LST", "CALLERS\r\n");
  writeFile(dir + "/VELROSTR.DEF", "USERS,BULLET5,CALL.LOG,EXCERPT.TXT\r\n");
  // Slots: end of call, ignored, message, excerpt, logon, copies, ignored,
  // ignored, copies, copies.
  const char* keywords[] = {" off at ", "Sleep disconnect", "Entered Msg", ">>", " on at ",
                            "Downloaded", "Uploaded", "Read bulletin", "Read ", "Opened door",
                            "LOGON DENIED"};
  std::string dat, kw;
  for (const char* k : keywords) {
    dat += std::string(k) + "\r\n";
    kw += std::string(k) + "\n";
  }
  writeFile(dir + "/VELTALLY.DAT", dat);
  writeFile(dir + "/keywords.txt", kw);
  return 0;
}
