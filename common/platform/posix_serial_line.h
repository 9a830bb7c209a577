// The serial line over termios: COMn is the device named by VEL_COMn, else
// /dev/ttyS<n-1>.
#ifndef VEL_COMMON_PLATFORM_POSIX_SERIAL_LINE_H
#define VEL_COMMON_PLATFORM_POSIX_SERIAL_LINE_H

#include <termios.h>

#include <string>

#include "common/platform/serial_line.h"

namespace vel {

// Raw line settings for portSpec into t (speed, parity, data and stop bits; no
// echo, no translation, no hang-up on close). False for a speed termios lacks.
bool applyComSpec(const ComSpec& portSpec, struct termios* t);

// The device for port n: $VEL_COMn, else /dev/ttyS<n-1>.
std::string comDevicePath(int port);

class PosixSerialLine : public SerialLine {
 public:
  ~PosixSerialLine() override;
  Status open(std::string_view portSpec) override;
  bool isOpen() const override { return fd_ >= 0; }
  bool byteWaiting() override;
  int readByte() override;
  Status write(std::string_view bytes) override;
  uint8_t readModemStatus() override;
  uint8_t readModemControl() override;
  void writeModemControl(uint8_t value) override;
  void close() override;

  // The descriptor to wait on, or -1 when the line is closed or hung up.
  int waitFd() const { return fd_ >= 0 && !hungUp_ ? fd_ : -1; }

 private:
  void fill();
  void applyDtr(int fd, bool on);

  int fd_ = -1;
  std::string device_;
  std::string pending_;
  bool hungUp_ = false;
  uint8_t modemControl_ = 0;
};

}  // namespace vel

#endif  // VEL_COMMON_PLATFORM_POSIX_SERIAL_LINE_H
