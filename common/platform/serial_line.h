// The caller's serial line and its modem lines.
#ifndef VEL_COMMON_PLATFORM_SERIAL_LINE_H
#define VEL_COMMON_PLATFORM_SERIAL_LINE_H

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/failure.h"

namespace vel {

// "COM2:2400,N,8,1" taken apart.
struct ComSpec {
  int port = 0;
  long speed = 0;
  char parity = 'N';  // N, E, O, S or M
  int dataBits = 8;
  int stopBits = 1;
};

// Reads "COMn:speed,parity,data,stop"; kBadFileName when it is not that
// form, also when the port or the speed has more digits than fit. Never
// throws; portSpec is left as it was on failure.
Status parseComSpec(std::string_view text, ComSpec* portSpec);

// Modem status register bit 7: carrier detect. Modem control bit 0: DTR.
inline constexpr uint8_t kCarrierDetectBit = 0x80;
inline constexpr uint8_t kDtrBit = 0x01;

class SerialLine {
 public:
  virtual ~SerialLine() = default;
  // Opens the port named by portSpec ("COM1:9600,N,8,1") raw, with those settings.
  virtual Status open(std::string_view portSpec) = 0;
  virtual bool isOpen() const = 0;
  virtual bool byteWaiting() = 0;
  // The next byte, or -1 when none is waiting.
  virtual int readByte() = 0;
  // Writes as much of bytes as the line takes now, never waiting; *written
  // is how many went. Output to a caller who has hung up is dropped (counted
  // as written): the carrier check ends the run.
  virtual Status writeSome(std::string_view bytes, size_t* written) = 0;
  // The modem status register as far as the line reports it: bit 7 is set
  // while the carrier is present.
  virtual uint8_t readModemStatus() = 0;
  // The modem control register: bit 0 is DTR. Writing it before the line is
  // open, or after it is closed, acts on the port the next open names or the
  // one last open.
  virtual uint8_t readModemControl() = 0;
  virtual void writeModemControl(uint8_t value) = 0;
  // Closes the line; DTR is left as it is.
  virtual void close() = 0;
};

}  // namespace vel

#endif  // VEL_COMMON_PLATFORM_SERIAL_LINE_H
