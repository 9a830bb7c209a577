// Writes the seed inputs of every fuzz target, built from the same files the
// tests build: make_seeds DIR writes DIR/<target>/<seed>.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "menu/menu_test_support.h"
#include "tally/tally_test_util.h"

namespace {

using namespace vel::testing;
using namespace std::string_literals;

std::string parts(const std::vector<std::string>& p) {
  std::string out;
  for (size_t i = 0; i < p.size(); ++i) {
    if (i) out += vel::fuzzing::kPartSeparator;
    out += p[i];
  }
  return out;
}

std::string doorBytes(const std::vector<vel::DoorRecord>& doors) {
  std::string bytes;
  for (const auto& d : doors) {
    const auto b = vel::encodeDoor(d);
    bytes.append(b.begin(), b.end());
  }
  return bytes;
}

// Slot k of a previous-release door menu file: the 84-byte entry and 44
// bytes the conversion never reads.
std::string previousSlot(int k) {
  std::string s(1, static_cast<char>(k));
  s += '\0';
  s += padded("DOOR " + std::to_string(k), 33);
  s += "DOOR.BAT    QUICK N          ";
  s += std::string("\x00\x00\x80\x3F", 4);
  s += "N               ";
  return s + std::string(44, '\xEE');
}

std::vector<vel::DoorRecord> sampleDoors() {
  std::vector<vel::DoorRecord> doors = numberedDoors(3);
  doors[0].bbsType = "PCB14 ";
  doors[1].useUserNameFile = "Y";
  doors[1].userNameFile = padded("NAMES.LST", 12);
  doors[1].bbsType = "WC1   ";
  doors[2].startTime = "08:00";
  doors[2].endTime = "23:00";
  doors[2].minMsgCallRatio = 0.5f;
  doors[2].lockDoor = "Y";
  doors[2].bbsType = "QUICK ";
  return doors;
}

const std::string kAccess = "JOHN DOE,99\r\nEOF,0\r\n";
const std::string kNames = "JOHN DOE,JACK,DAWSON\r\n\"SMITH, JR\",A,B\r\nEOF,,\r\n";
const std::string kResume = crlf({"JOHN DOE", " 60 ", " 32886 ", " 1315 ", "COM1",
                                  "2400 BAUD,N,8,1", " 0 ", " 50 ", "THE VELMORA'S LAIR", "JAMES",
                                  "SYSOP"});

std::map<std::string, std::vector<std::string>> seeds() {
  const std::string doors = doorBytes(sampleDoors());
  vel::DoorRecord locked = makeDoor(10, "ARENA OF DEATH");
  locked.lockDoor = "Y";
  const std::string users = hostRecord("JOHN DOE", 12, 3, 4) + hostRecord("JANE ROE", 5) +
                            hostRecord("NEWUSER", 1) + hostRecord("AL", 2);
  const std::string stats = statRecord("JANE ROE", 4, 9, kRatio2_25) + statRecord("JOHN DOE", 1, 0) +
                            statRecord("DELETED USER", 3, 3);
  const std::string keywords = crlf(standardKeywords());
  const std::string log = concat({logRecord("JOHN DOE from AUSTIN, TX on at 21:00"),
                                  logRecord("     Msg # 12 left for ALL"),
                                  logRecord("     Downloaded GAME.ZIP"),
                                  logRecord("     Comment >> nice board"),
                                  logRecord("JOHN DOE from AUSTIN, TX off at 21:30"),
                                  logRecord("     ** Sleep disconnect **")});
  const std::string rostr = "USERS,BULLET,CALL.LOG,EXCERPT\r\n";
  return {
      {"node_config_fuzz",
       {nodeConfigText(), "\"DOORS.BAT\", 2 ,\"TITLE, WITH COMMA\",C:\\RBBS\\MESSAGES,4,100,Y\r\n",
        "DOORS.BAT\r\n 2 \r\n"}},
      {"line_settings_fuzz", {"2400 BAUD,N,8,1", "9600 BAUD,E,7,2", "38400 BAUD,N,8,1 ARQ"}},
      {"port_text_fuzz", {"COM1:2400,N,8,1", "COM2:9600,E,7,2", "COM3:300"}},
      {"door_info_fuzz",
       {parts({doorInfoText(), kAccess, kResume}), parts({doorInfoText("COM0", 10, 5), "", ""})}},
      {"list_file_fuzz", {parts({kAccess, "JOHN", "DOE"}), parts({kNames, "JOHN", "DOE"})}},
      {"door_record_fuzz", {doors, doors.substr(0, 104 + 52), doors.substr(0, 51)}},
      {"velporta_run_fuzz",
       {parts({nodeConfigText(), doorInfoText("COM2"), doors, kAccess, kNames, stats, "2\r", ""}),
        parts({nodeConfigText(), doorInfoText("COM2"), doors, "", "", "", "3\rE\r", ""}),
        parts({nodeConfigText(), doorInfoText("COM0"), doors, "", "", "", "", "\r1\r"}),
        // A hand-written node count far beyond the lock file's records.
        parts({nodeConfigText("C:\\RBBS\\MESSAGES", 1000000000), doorInfoText("COM2"),
               doorBytes({locked}), "", "", "", "1\r", ""})}},
      // Node 1: list, add a door (F1 saves), edit door 1 (down a field, ESC),
      // delete door 2, sort, change to node 2 and create it, end.
      {"editor_run_fuzz",
       {parts({doors, "1\r1\r\r2\rNEW DOOR\x01" "4\r1\r\x03\x1b" "3\r2\ry\r5\r6\r2\ry\r7\r"}),
        parts({"", "1\ry\r2\rARENA\x01" "7\r"}), parts({doors.substr(0, 150), "1\r1\r\r\r7\r"})}},
      {"upgrade_fuzz",
       {parts({previousSlot(1) + previousSlot(2),
               "DOORS.BAT\r\n 2 \r\nARENAS FOR THE BRAVE\r\nC:\\RBBS\\MESSAGES\r\n 2 \r\n 100 \r\n",
               "N"}),
        parts({previousSlot(1).substr(0, 84), "DOORS.BAT\r\n 2 \r\nT\r\nM\r\n 1 \r\n 0 \r\nY\r\n",
               "Y"})}},
      {"user_stat_fuzz", {parts({users, stats}), parts({users.substr(0, 200), stats.substr(0, 100)})}},
      {"callers_log_fuzz", {parts({keywords, log})}},
      {"tally_config_fuzz", {parts({rostr, keywords, "LOG1\r\nLOG2\r\n", "2"})}},
      {"tally_run_fuzz", {parts({rostr, keywords, "LOG1\r\n", users, stats, log, "1"})}},
      {"read_line_fuzz", {"1\r", "ab\b\bcd\r2\r", std::string(300, 'x') + "\r", "\b\b\r\r"}},
      // The door batch files the set-up program writes, with the node's words.
      {"batch_fuzz",
       {parts({"C:\r\nCD \\DOORS\r\nCOPY C:\\RBBS\\DORINFO1.DEF\r\n"
               "IF EXIST VELNODE1.USR DEL VELNODE1.USR\r\nVELPORTA 1\r\n"
               "IF EXIST C:\\DOORS\\RCTTY1.BAT RCTTY1.BAT\r\nC:\r\nCD \\RBBS\r\n"}),
        parts({"@ECHO OFF\r\nCOPY DORINFO1.DEF DORINFO03.DEF\r\nVELPORTA %1\r\n"
               "COMMAND /C DOOR %2 %%\r\nIF EXIST RUN.BAT RUN %1\r\n", "03", "X"}),
        parts({"ECHO %1\r\nDEL %2\r\nD:\r\nCD GAMES\r\nDOOR %0 %9\r\n\x1a", "HI", "DORINFO1.DEF"})}},
      // The first byte picks where the bytes are cut in two.
      {"telnet_fuzz",
       {"\x05JOHN\r\nDOE\r\0"s, "\x03\xff\xfd\x01\xff\xfb\x03" "ab\xff\xff\r"s,
        "\x00\xff\xfa\x18\x00xterm\xff\xf0" "1\r\n"s}},
      {"keyboard_fuzz", {"y\r\n1\r\nDOORS.BAT\n", "\x1b[A\x1bOB\x1bOP\x1b\x1b[1;5A\x1b", "ab\b\x7f\r"}},
      {"field_reader_fuzz", {"\x15" + nodeConfigText(), "\x00" + kNames}},
      {"number_text_fuzz", {std::string("\x00\x00\xC0\x3F", 4), " -12.5E3"}},
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  for (const auto& [target, inputs] : seeds()) {
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / target;
    std::filesystem::create_directories(dir);
    for (size_t i = 0; i < inputs.size(); ++i) {
      std::ofstream f(dir / ("seed" + std::to_string(i + 1)), std::ios::binary | std::ios::trunc);
      f << inputs[i];
      if (!f) return 1;
    }
  }
  return 0;
}
