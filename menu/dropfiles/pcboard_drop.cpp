// Writing the PCBoard drop files.
#include "menu/dropfiles/pcboard_drop.h"

#include "common/record_file.h"
#include "common/text_file.h"
#include "menu/caller_io.h"
#include "menu/dropfiles/line_speed.h"
#include "menu/dropfiles/pcboard_record.h"

namespace vel {
namespace {

void writePcbSys(MenuRun& m, PcbVersion version) {
  FileSystem& fs = m.platform.files;
  RecordFile sys;
  check(sys.open(fs, m.run.pcbSysFile, kPcbRecordSize));
  const LineSpeed speed = lineSpeed(m.caller);
  const std::string connection = version == PcbVersion::k14
                                     ? connectText(speed.speedText, m.caller.comNumber)
                                     : speed.speedText;
  checkTime(m);
  const PcbRecord record = version == PcbVersion::k14 ? encodePcb14Record(m.caller, speed)
                                                      : encodePcb12Record(m.caller, speed);
  check(sys.write(1, record));
  sys.close();

  TextWriter dat;
  check(dat.create(fs, m.run.pcbDatFile));
  check(dat.text(pcbDatText(version, m.caller.comPort, connection)));
  check(dat.close());
}

}  // namespace

std::string pcbDatText(PcbVersion version, const std::string& comPort,
                       const std::string& connection) {
  const bool v14 = version == PcbVersion::k14;
  const int lines = v14 ? 150 : 45;
  const int portLine = v14 ? 52 : 44;
  std::string text = v14 ? "*** PCBoard Version 14.0 data pcbfile ***\r\n"
                         : "*** PCBoard Version 12.0 data pcbfile ***\r\n";
  for (int n = 2; n <= lines; ++n) {
    if (n == portLine) text += comPort;
    else if (n == portLine + 1) text += connection;
    else text += "HI THERE!";
    text += "\r\n";
  }
  return text;
}

void writePcbSys14(MenuRun& m) { writePcbSys(m, PcbVersion::k14); }

void writePcbSys12(MenuRun& m) { writePcbSys(m, PcbVersion::k12); }

}  // namespace vel
