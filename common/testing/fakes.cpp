// Test doubles of the platform.
#include "common/testing/fakes.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/clock_text.h"
#include "common/platform/posix_platform.h"

namespace vel::testing {
namespace {

long long parseMoment(const std::string& date, const std::string& time) {
  return static_cast<long long>(dayNumber(date)) * 86400 + secondOfDay(time);
}

void civilFromDays(long z, int* y, int* m, int* d) {
  z += 719468;  // days from 01-01-1970 to days from 03-01-0000
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long yy = yoe + era * 400;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *y = static_cast<int>(yy + (*m <= 2));
}

std::string readBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace

FakeClock::FakeClock(std::string date, std::string time) { set(date, time); }

void FakeClock::set(const std::string& date, const std::string& time) {
  secondsSinceEpoch_ = parseMoment(date, time);
  subMs_ = 0;
}

void FakeClock::advanceSeconds(long s) { secondsSinceEpoch_ += s; }

std::string FakeClock::dateText() {
  // dayNumber counts from 01-01-1900, which is day -25567 from 01-01-1970.
  long days = static_cast<long>(secondsSinceEpoch_ / 86400);
  int y, m, d;
  civilFromDays(days - 25567, &y, &m, &d);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", m, d, y);
  return buf;
}

std::string FakeClock::timeText() {
  long s = static_cast<long>(secondsSinceEpoch_ % 86400);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", s / 3600, (s / 60) % 60, s % 60);
  if (advanceOnRead) secondsSinceEpoch_ += advanceOnRead;
  return buf;
}

void FakeClock::sleepMs(int ms) {
  sleptMs_ += ms;
  subMs_ += ms;
  secondsSinceEpoch_ += subMs_ / 1000;
  subMs_ %= 1000;
}

void FakeConsole::moveTo(int row, int column) {
  output += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

FakeKeyboard& FakeKeyboard::type(const std::string& text) {
  for (char c : text) {
    if (c == '\r' || c == '\n') keys_.push_back({KeyCode::kEnter, 13});
    else if (c == '\b') keys_.push_back({KeyCode::kBackspace, 8});
    else if (c == '\x1b') keys_.push_back({KeyCode::kEscape, 27});
    else keys_.push_back({KeyCode::kChar, c});
  }
  return *this;
}

FakeKeyboard& FakeKeyboard::f1() {
  keys_.push_back({KeyCode::kF1, 0});
  return *this;
}
FakeKeyboard& FakeKeyboard::up() {
  keys_.push_back({KeyCode::kUp, 0});
  return *this;
}
FakeKeyboard& FakeKeyboard::down() {
  keys_.push_back({KeyCode::kDown, 0});
  return *this;
}
FakeKeyboard& FakeKeyboard::other() {
  keys_.push_back({KeyCode::kOther, 0});
  return *this;
}

std::optional<Key> FakeKeyboard::readKey() {
  if (keys_.empty()) {
    if (++idle_ > patience) throw ScriptExhausted{};
    return std::nullopt;
  }
  idle_ = 0;
  Key k = keys_.front();
  keys_.pop_front();
  return k;
}

bool FakeKeyboard::readLine(std::string* line) {
  line->clear();
  if (keys_.empty()) return false;
  while (!keys_.empty()) {
    Key k = keys_.front();
    keys_.pop_front();
    if (k.code == KeyCode::kEnter) return true;
    if (k.code == KeyCode::kBackspace) {
      if (!line->empty()) line->pop_back();
    } else if (k.ch || k.code == KeyCode::kChar) {  // a typed NUL byte too
      line->push_back(k.ch);
    }
  }
  return true;
}

Status FakeSerialLine::open(std::string_view portSpec) {
  openedSpec = std::string(portSpec);
  if (!openResult.ok()) return openResult;
  ComSpec settings;
  if (Status s = parseComSpec(portSpec, &settings); !s.ok()) return s;
  open_ = true;
  return Status();
}

bool FakeSerialLine::byteWaiting() {
  if (!incoming.empty()) {
    idle_ = 0;
    return true;
  }
  if (dropCarrierWhenDone) carrier = false;
  if (++idle_ > patience) throw ScriptExhausted{};
  return false;
}

int FakeSerialLine::readByte() {
  if (incoming.empty()) return -1;
  unsigned char c = static_cast<unsigned char>(incoming[0]);
  incoming.erase(0, 1);
  return c;
}

Status FakeSerialLine::writeSome(std::string_view bytes, size_t* written) {
  size_t n = bytes.size();
  if (room >= 0 && static_cast<size_t>(room) < n) n = static_cast<size_t>(room);
  if (room >= 0) room -= static_cast<long>(n);
  sent.append(bytes.substr(0, n));
  *written = n;
  return Status();
}

uint8_t FakeSerialLine::readModemStatus() {
  ++modemStatusReads;
  return carrier ? kCarrierDetectBit : 0;
}

void FakeSerialLine::writeModemControl(uint8_t value) {
  modemControl = value;
  modemControlWrites.push_back(value);
}

std::map<std::string, std::string> filesUnder(const std::string& dir) {
  std::map<std::string, std::string> all;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    const std::string name = std::filesystem::relative(e.path(), dir).string();
    if (e.is_directory()) {
      all[name] = "<dir>";
      continue;
    }
    all[name] = readBytes(e.path().string());
  }
  return all;
}

TempDir::TempDir() {
  char tmpl[] = "/tmp/vel-test-XXXXXX";
  char* p = ::mkdtemp(tmpl);
  if (!p) std::abort();
  path_ = p;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
  std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
  std::ofstream f(file(name), std::ios::binary | std::ios::trunc);
  f << bytes;
}

std::string TempDir::read(const std::string& name) const { return readBytes(file(name)); }

bool TempDir::exists(const std::string& name) const {
  return std::filesystem::exists(file(name));
}

FakePlatform::FakePlatform() : files(makePosixFileSystem(dir.path())) {}

Platform FakePlatform::platform() {
  return Platform{clock, console, keyboard, line, *files, waiter, inheritedLine, errors};
}

}  // namespace vel::testing
