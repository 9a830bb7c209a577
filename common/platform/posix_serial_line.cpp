// Serial line over termios. On a device without modem lines (a pseudo-
// terminal) the carrier is present until the other side hangs up.
#include "common/platform/posix_serial_line.h"

#include <fcntl.h>
#include <poll.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "common/platform/posix_hang_up.h"
#include "common/platform/posix_inherited_line.h"
#include "common/platform/posix_line_rate.h"

namespace vel {
namespace {

struct RateConstant {
  long rate;
  speed_t constant;
};

// The rates termios names, in rising order.
constexpr RateConstant kRates[] = {
    {50, B50},       {75, B75},       {110, B110},     {134, B134},     {150, B150},
    {200, B200},     {300, B300},     {600, B600},     {1200, B1200},   {1800, B1800},
    {2400, B2400},   {4800, B4800},   {9600, B9600},   {19200, B19200}, {38400, B38400},
    {57600, B57600}, {115200, B115200},
};

// Any rate from 300 to 115200 opens a line (14400, 28800 and 33600 are
// common modem rates that termios has no constant for).
constexpr long kLowestFreeRate = 300;
constexpr long kHighestFreeRate = 115200;

}  // namespace

speed_t nearestSpeedConstant(long rate) {
  for (const RateConstant& r : kRates)
    if (r.rate == rate) return r.constant;
  if (rate < kLowestFreeRate || rate > kHighestFreeRate) return B0;
  // Between two named rates the nearer one; a tie goes to the faster, so
  // that the port never runs slower than the connection.
  const RateConstant* best = &kRates[0];
  for (const RateConstant& r : kRates)
    if (std::labs(r.rate - rate) <= std::labs(best->rate - rate)) best = &r;
  return best->constant;
}

bool isNamedRate(long rate) {
  for (const RateConstant& r : kRates)
    if (r.rate == rate) return true;
  return false;
}

namespace {
}  // namespace

bool applyComSpec(const ComSpec& cs, struct termios* t) {
  speed_t sp = nearestSpeedConstant(cs.speed);
  if (sp == B0) return false;
  ::cfmakeraw(t);
  ::cfsetispeed(t, sp);
  ::cfsetospeed(t, sp);
  t->c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | HUPCL);
  t->c_cflag |= CREAD | CLOCAL;
  switch (cs.dataBits) {
    case 5: t->c_cflag |= CS5; break;
    case 6: t->c_cflag |= CS6; break;
    case 7: t->c_cflag |= CS7; break;
    default: t->c_cflag |= CS8; break;
  }
  if (cs.parity == 'E') t->c_cflag |= PARENB;
  if (cs.parity == 'O') t->c_cflag |= PARENB | PARODD;
  if (cs.stopBits == 2) t->c_cflag |= CSTOPB;
  t->c_cc[VMIN] = 0;
  t->c_cc[VTIME] = 0;
  return true;
}

std::string comDevicePath(int port) {
  const std::string var = "VEL_COM" + std::to_string(port);
  const char* dev = std::getenv(var.c_str());
  if (dev && *dev) return dev;
  return "/dev/ttyS" + std::to_string(port - 1);
}

bool consoleIsComPort(int port) {
  struct stat in, dev;
  return ::fstat(0, &in) == 0 && S_ISCHR(in.st_mode) && ::stat(comDevicePath(port).c_str(), &dev) == 0 &&
         S_ISCHR(dev.st_mode) && in.st_rdev == dev.st_rdev;
}

PosixSerialLine::~PosixSerialLine() { close(); }

Status PosixSerialLine::open(std::string_view portSpec) {
  ComSpec cs;
  Status s = parseComSpec(portSpec, &cs);
  if (!s.ok()) return s;
  struct termios probe = {};
  if (!applyComSpec(cs, &probe)) return Status::failure(kBadFileName, std::string(portSpec));
  close();
  device_ = comDevicePath(cs.port);
  // O_NONBLOCK: the open does not wait for a carrier, and no write ever
  // blocks (output waits in the program's one poll instead).
  int fd = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int e = errno;
    if (openHungUpInheritedLine()) return Status();
    return Status::fromErrno(e, device_);
  }
  struct termios t;
  if (::tcgetattr(fd, &t) != 0) {
    int e = errno;
    ::close(fd);
    return Status::fromErrno(e, device_);
  }
  const bool hadClocal = (t.c_cflag & CLOCAL) != 0;
  applyComSpec(cs, &t);
  if (::tcsetattr(fd, TCSANOW, &t) != 0) {
    int e = errno;
    ::close(fd);
    return Status::fromErrno(e, device_);
  }
  // A rate termios has no constant for is set exactly where the device
  // allows it; otherwise the nearest named rate set above stays.
  if (!isNamedRate(cs.speed)) setExactLineRate(fd, cs.speed);
  take(fd, /*hungUp=*/false);
  int bits = 0;
  if (::ioctl(fd_, TIOCMGET, &bits) == 0) {
    // A port with modem lines: with CLOCAL off the driver hangs the line up
    // when the carrier drops, and poll() wakes the program with POLLHUP.
    t.c_cflag &= ~static_cast<tcflag_t>(CLOCAL);
    if (::tcsetattr(fd_, TCSANOW, &t) == 0) restoreClocal_ = hadClocal;
    // A driver that does not count the changes of its modem lines may not
    // see a carrier loss as it happens either: for such a device the waits
    // look at the modem lines once a second instead (carrierLookMs).
    struct serial_icounter_struct counts = {};
    carrierEvents_ = ::ioctl(fd_, TIOCGICOUNT, &counts) == 0;
  }
  // A pseudo-terminal has no modem lines: its hang-up (the other side
  // closing) is always a poll() event.
  applyDtr(fd_, (modemControl_ & kDtrBit) != 0);
  return Status();
}

bool PosixSerialLine::openHungUpInheritedLine() {
  // A remote caller who hung up while an earlier program of the visit ran:
  // the pseudo-terminal's name went with its other side, but the host
  // runner's descriptor of the line is still open and reports the hang-up.
  // The line opens as a modem line with no carrier would.
  const int inherited = PosixInheritedLine().descriptor();
  if (inherited == 0) return false;
  struct pollfd p = {inherited, POLLIN, 0};
  if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLHUP)) return false;
  // A copy, so that closing the line leaves the inherited descriptor to the
  // programs after this one.
  const int fd = ::fcntl(inherited, F_DUPFD_CLOEXEC, 3);
  if (fd < 0) return false;
  take(fd, /*hungUp=*/true);
  return true;
}

void PosixSerialLine::take(int fd, bool hungUp) {
  fd_ = fd;
  hungUp_ = hungUp;
  stalled_ = false;
  restoreClocal_ = false;
  carrierEvents_ = true;
  pending_.clear();
}

void PosixSerialLine::fill() {
  if (fd_ < 0 || hungUp_) return;
  if (hangUpSignalled()) {
    hungUp_ = true;
    return;
  }
  struct pollfd p = {fd_, POLLIN, 0};
  if (::poll(&p, 1, 0) <= 0) return;
  if (p.revents & POLLIN) {
    char buf[512];
    ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n > 0) {
      pending_.append(buf, static_cast<size_t>(n));
      return;
    }
    if (n < 0 && errno == EIO) hungUp_ = true;  // the other side of a pseudo-terminal has closed
  }
  // A hung-up line reads as empty and reports POLLHUP.
  if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) hungUp_ = true;
}

bool PosixSerialLine::byteWaiting() {
  if (pending_.empty()) fill();
  return !pending_.empty();
}

int PosixSerialLine::readByte() {
  if (!byteWaiting()) return -1;
  unsigned char c = static_cast<unsigned char>(pending_[0]);
  pending_.erase(0, 1);
  return c;
}

Status PosixSerialLine::writeSome(std::string_view bytes, size_t* written) {
  *written = 0;
  if (fd_ < 0) return Status::failure(kBadFileNumber, "serial line");
  while (*written < bytes.size()) {
    if (hungUp_) {
      *written = bytes.size();
      break;
    }
    ssize_t w = ::write(fd_, bytes.data() + *written, bytes.size() - *written);
    if (w >= 0) {
      *written += static_cast<size_t>(w);
      if (w == 0) break;
      continue;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN) break;
    if (errno == EIO) {
      hungUp_ = true;
      continue;
    }
    return Status::fromErrno(errno, device_);
  }
  stalled_ = *written < bytes.size();
  return Status();
}

uint8_t PosixSerialLine::readModemStatus() {
  // SIGHUP on a line that is the program's controlling terminal is its
  // hang-up, whatever the modem lines still say.
  if (fd_ >= 0 && hangUpSignalled()) hungUp_ = true;
  if (fd_ < 0 || hungUp_) return 0;
  int bits = 0;
  if (::ioctl(fd_, TIOCMGET, &bits) == 0) return (bits & TIOCM_CD) ? kCarrierDetectBit : 0;
  // No modem lines, or a line that has hung up (its ioctl fails): the
  // carrier lasts until poll() reports the hang-up.
  struct pollfd p = {fd_, POLLIN, 0};
  if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) hungUp_ = true;
  return hungUp_ ? 0 : kCarrierDetectBit;
}

uint8_t PosixSerialLine::readModemControl() { return modemControl_; }

void PosixSerialLine::applyDtr(int fd, bool on) {
  int bit = TIOCM_DTR;
  ::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bit);  // a no-op where there is no DTR
}

void PosixSerialLine::writeModemControl(uint8_t value) {
  modemControl_ = value;
  if (fd_ >= 0) {
    applyDtr(fd_, (value & kDtrBit) != 0);
  } else if (!device_.empty()) {
    // The line was closed: reach the port once more for its DTR.
    int fd = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      struct termios t;
      if (::tcgetattr(fd, &t) == 0) {
        t.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
        ::tcsetattr(fd, TCSANOW, &t);
      }
      applyDtr(fd, (value & kDtrBit) != 0);
      ::close(fd);
    }
  }
}

void PosixSerialLine::close() {
  if (fd_ < 0) return;
  if (hungUp_ || stalled_) {
    ::tcflush(fd_, TCOFLUSH);
  } else {
    ::tcdrain(fd_);
  }
  if (restoreClocal_ && !hungUp_) {
    // Leave the port as it was found for the next program that opens it.
    struct termios t;
    if (::tcgetattr(fd_, &t) == 0) {
      t.c_cflag |= CLOCAL;
      ::tcsetattr(fd_, TCSANOW, &t);
    }
  }
  ::close(fd_);
  fd_ = -1;
  hungUp_ = false;
  stalled_ = false;
  pending_.clear();
}

}  // namespace vel
