// One telnet caller on one node.
#include "tools/bbshost/posix_node_session.h"

#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "common/platform/posix_platform.h"
#include "common/platform/process_start.h"
#include "tools/bbshost/door_info_file.h"

namespace vel {
namespace {

// Caller data held for a program that is not reading, and program output
// held for a client that is not reading: past these the other side waits.
constexpr size_t kLineBacklog = 4096;
constexpr size_t kClientBacklog = 65536;

void writeAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (fd >= 0 && done < bytes.size()) {
    ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    done += static_cast<size_t>(w);
  }
}

}  // namespace

NodeSession::NodeSession(const NodeHost& host, int socket, int node)
    : host_(host), socket_(socket), node_(node),
      intake_(host.options.caller.firstName, host.options.caller.lastName) {}

NodeSession::~NodeSession() { close(); }

short NodeSession::socketEvents() const {
  short ev = 0;
  if (!ending_ && toLine_.size() < kLineBacklog) ev |= POLLIN;
  if (!toClient_.empty()) ev |= POLLOUT;
  return ev;
}

short NodeSession::lineEvents() const {
  if (!visiting_) return 0;
  short ev = 0;
  if (toClient_.size() < kClientBacklog) ev |= POLLIN;
  if (!toLine_.empty()) ev |= POLLOUT;
  return ev;
}

void NodeSession::send(std::string_view data) {
  if (socket_ < 0) return;
  telnet_.send(data);
  toClient_ += telnet_.takeOutput();
}

void NodeSession::begin() {
  toClient_ = telnet_.takeOutput();  // the option offers
  send("\r\n" + cleanCallerText(host_.options.caller.bbsName, kBbsNameWidth) + ", node " +
       std::to_string(node_) + "\r\n\r\n");
  const std::string prompt = intake_.begin();
  if (prompt.empty()) {
    startVisit();
  } else {
    send(prompt);
  }
}

void NodeSession::startVisit() {
  visiting_ = true;
  CallerDetails caller = host_.options.caller;
  caller.firstName = intake_.firstName();
  caller.lastName = intake_.lastName();
  FileSystem& fs = host_.drives.files();
  const std::string logName = "NODE" + std::to_string(node_) + ".LOG";
  Status s = openNodeLine(&line_);
  if (s.ok()) s = writeDoorInfoFile(fs, node_, "COM1", caller);
  if (s.ok()) {
    // The node's local screen, new for every visit.
    log_ = ::open(logName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0666);
    if (log_ < 0) s = Status::fromErrno(errno, logName);
  }
  if (s.ok()) {
    const int log = log_;
    batch_ = std::make_unique<BatchInterpreter>(host_.drives, host_.findProgram,
                                                [log](std::string_view text) { writeAll(log, text); });
    s = batch_->start(batchFileForNode(host_.options.batchFile, node_), {});
  }
  if (!s.ok()) {
    standardError().writeLine(failureLine("bbshost: node " + std::to_string(node_), s));
    send("\r\nSorry, this node cannot take a call now.\r\n");
    endVisit();
    return;
  }
  advance();
}

void NodeSession::advance() {
  ProgramCall call;
  while (program_ < 0) {
    if (!batch_ || !batch_->next(&call)) {
      endVisit();
      return;
    }
    ChildSetup setup;
    setup.call = call;
    // After CTTY COM1 the program's standard input, output and error are the
    // node's line (a Linux door talks there); otherwise its keyboard is empty
    // and its screen is the node's log.
    setup.input = call.onLine ? line_.slave : host_.devNull;
    setup.output = call.onLine ? line_.slave : log_;
    setup.lineFd = line_.slave;
    setup.env = {{"VEL_COM1", line_.slaveName}, {"VEL_LINE_FD", std::to_string(kChildLineFd)}};
    // A session of its own whose controlling terminal is the node's line: a
    // hang-up reaches the program as SIGHUP as well as the loss of the
    // carrier, and the sysop's Ctrl-C reaches only the host.
    setup.ownSession = true;
    setup.lineControls = true;
    pid_t pid = -1;
    if (!startChild(setup, &pid).ok()) {
      writeAll(log_, "Bad command or file name\r\n");
      continue;
    }
    program_ = pid;
    if (callerGone_) killAt_ = Clock::now() + kHangUpGrace;
  }
}

void NodeSession::programEnded() {
  program_ = -1;
  killAt_.reset();
  advance();
}

std::optional<NodeSession::Clock::time_point> NodeSession::deadline() const {
  if (program_ > 0 && killAt_) return killAt_;
  return std::nullopt;
}

void NodeSession::tick(Clock::time_point now) {
  if (program_ > 0 && killAt_ && now >= *killAt_) {
    writeAll(log_, "\r\nbbshost: the program is still running after the hang-up; it is ended.\r\n");
    ::kill(-program_, SIGKILL);
    ::kill(program_, SIGKILL);
    killAt_.reset();
  }
}

void NodeSession::endVisit() {
  ending_ = true;
  // What the last program wrote is still in the pseudo-terminal.
  if (line_.master >= 0) fromLine();
  if (socket_ < 0 || toClient_.empty()) close();
}

void NodeSession::hangUp(bool stop) {
  if (stop && batch_) batch_->stop();
  if (!callerGone_ && program_ > 0) killAt_ = Clock::now() + kHangUpGrace;
  callerGone_ = true;
  if (socket_ >= 0) ::close(socket_);
  socket_ = -1;
  toClient_.clear();
  toLine_.clear();
  hangUpLine(&line_);
  if (program_ < 0 && (!visiting_ || ending_ || stop)) close();
}

void NodeSession::close() {
  if (closed_) return;
  if (socket_ >= 0) ::close(socket_);
  socket_ = -1;
  closeLine(&line_);
  if (log_ >= 0) ::close(log_);
  log_ = -1;
  closed_ = true;
}

void NodeSession::fromClient() {
  char buf[4096];
  const ssize_t n = ::recv(socket_, buf, sizeof buf, 0);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (n <= 0) {
    hangUp(false);
    return;
  }
  std::string data;
  telnet_.receive({buf, static_cast<size_t>(n)}, &data);
  toClient_ += telnet_.takeOutput();
  if (telnet_.failed()) {
    hangUp(false);
    return;
  }
  if (!visiting_) {
    send(intake_.type(data));
    if (intake_.done()) startVisit();
  } else if (line_.master >= 0 && !ending_) {
    toLine_ += data;
  }
}

void NodeSession::fromLine() {
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(line_.master, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    send({buf, static_cast<size_t>(n)});
    if (!ending_) return;  // one read per wake; at the end, all that is left
  }
}

void NodeSession::toClient() {
  const ssize_t n = ::send(socket_, toClient_.data(), toClient_.size(), MSG_NOSIGNAL);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (n < 0) {
    hangUp(false);
    return;
  }
  toClient_.erase(0, static_cast<size_t>(n));
  if (ending_ && toClient_.empty()) close();
}

void NodeSession::toLine() {
  const ssize_t n = ::write(line_.master, toLine_.data(), toLine_.size());
  if (n > 0) toLine_.erase(0, static_cast<size_t>(n));
}

}  // namespace vel
