// The serial line over termios: COMn is the device named by VEL_COMn, else
// /dev/ttyS<n-1>.
#ifndef VEL_COMMON_PLATFORM_POSIX_SERIAL_LINE_H
#define VEL_COMMON_PLATFORM_POSIX_SERIAL_LINE_H

#include <termios.h>

#include <string>

#include "common/platform/serial_line.h"

namespace vel {

// Raw line settings for portSpec into t (speed, parity, data and stop bits; no
// echo, no translation, no hang-up on close). A rate termios has no constant
// for gets the nearest one here (the open then sets it exactly where the
// device can). False for a rate that is neither named by termios nor between
// 300 and 115200.
bool applyComSpec(const ComSpec& portSpec, struct termios* t);

// The termios constant of rate, or of the nearest named rate for any rate
// from 300 to 115200 (a tie goes to the faster); B0 for any other rate.
speed_t nearestSpeedConstant(long rate);
// Whether termios has a constant for rate.
bool isNamedRate(long rate);

// The device for port n: $VEL_COMn, else /dev/ttyS<n-1>.
std::string comDevicePath(int port);

// Whether standard input is the device of port n (a host's CTTY COMn made
// the caller's line the program's console).
bool consoleIsComPort(int port);

class PosixSerialLine : public SerialLine {
 public:
  ~PosixSerialLine() override;
  // Opens the device without waiting for a carrier; where the device has
  // modem lines, CLOCAL is then turned off, so that a carrier loss hangs the
  // line up and poll() reports it. A device that cannot be opened while the
  // host runner's line (VEL_LINE_FD) has hung up opens as that line, without
  // a carrier: the caller has gone.
  Status open(std::string_view portSpec) override;
  bool isOpen() const override { return fd_ >= 0; }
  bool byteWaiting() override;
  int readByte() override;
  Status writeSome(std::string_view bytes, size_t* written) override;
  uint8_t readModemStatus() override;
  uint8_t readModemControl() override;
  void writeModemControl(uint8_t value) override;
  // Closes the line; DTR is left as it is. Output still queued is sent first,
  // unless the caller has hung up or stopped reading (then it is dropped, so
  // that the close cannot hold the run).
  void close() override;

  // The descriptor to wait on, or -1 when the line is closed or hung up.
  int waitFd() const { return fd_ >= 0 && !hungUp_ ? fd_ : -1; }
  bool hungUp() const { return fd_ >= 0 && hungUp_; }
  // Bytes read from the device and not yet taken.
  bool hasPending() const { return !pending_.empty(); }
  // Tells the line that poll() reported a hang-up or an error on it.
  void noteHangUp() { hungUp_ = true; }
  // How often a wait has to end to look at the carrier: -1 when a carrier
  // loss is a hang-up event, else 1000 ms (a device that reports no changes
  // of its modem lines).
  int carrierLookMs() const { return fd_ >= 0 && !hungUp_ && !carrierEvents_ ? 1000 : -1; }

 private:
  // Takes a copy of the host runner's line when it has hung up; false when
  // there is no such line or it still has its caller.
  bool openHungUpInheritedLine();
  // The line is now fd, the state of any earlier line forgotten.
  void take(int fd, bool hungUp);
  void fill();
  void applyDtr(int fd, bool on);

  int fd_ = -1;
  std::string device_;
  std::string pending_;
  bool hungUp_ = false;
  bool carrierEvents_ = true;
  bool stalled_ = false;       // the last write left bytes the line would not take
  bool restoreClocal_ = false; // CLOCAL was on when the line was opened
  uint8_t modemControl_ = 0;
};

}  // namespace vel

#endif  // VEL_COMMON_PLATFORM_POSIX_SERIAL_LINE_H
