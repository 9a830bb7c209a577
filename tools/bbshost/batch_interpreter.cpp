// The batch interpreter: one line at a time, programs handed to the caller.
#include "tools/bbshost/batch_interpreter.h"

#include <strings.h>

#include <cctype>

#include "common/dos_path.h"
#include "common/text_file.h"
#include "tools/bbshost/command_names.h"

namespace vel {
namespace {

constexpr const char* kBadCommand = "Bad command or file name";

// Lines one next() runs without starting a program before it ends the chain:
// a batch that names itself (IF EXIST RUN.BAT RUN) would otherwise spin the
// node for good, with no program start through which a hang-up could end it.
constexpr size_t kMaxLinesWithoutProgram = 10000;

// DOS's longest command line. A longer one (after the % replacement, which a
// batch that passes its own arguments on to itself grows every time) is
// refused whole: cut short, it could run another command than the one
// written.
constexpr size_t kMaxCommandLine = 127;

// Second interpreters (COMMAND /C) open at once: each holds the lines of a
// batch, and a batch that starts itself through COMMAND /C would otherwise
// take memory without end.
constexpr size_t kMaxShells = 8;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The text of line after its first n words, leading blanks dropped.
std::string afterWords(std::string_view line, size_t n) {
  size_t at = 0;
  for (size_t w = 0; w < n; ++w) {
    while (at < line.size() && isBlank(line[at])) ++at;
    while (at < line.size() && !isBlank(line[at])) ++at;
  }
  while (at < line.size() && isBlank(line[at])) ++at;
  return std::string(line.substr(at));
}

// Whether word names the device, without regard to case, with or without
// its colon ("com1:").
bool isDevice(std::string_view word, const char* device) {
  if (!word.empty() && word.back() == ':') word.remove_suffix(1);
  return word.size() == std::char_traits<char>::length(device) &&
         ::strncasecmp(word.data(), device, word.size()) == 0;
}

// Whether two absolute DOS names are one file: names match without regard to
// case, as the file system finds them.
bool sameFile(const std::string& a, const std::string& b) {
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The last component of a DOS name ("C:\RBBS\DORINFO1.DEF" -> DORINFO1.DEF).
std::string lastComponent(const std::string& name) {
  const DosPath p = parseDosPath(name);
  return p.components.empty() ? std::string() : p.components.back();
}

}  // namespace

std::vector<std::string> splitWords(std::string_view line) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && isBlank(line[at])) ++at;
    size_t end = at;
    while (end < line.size() && !isBlank(line[end])) ++end;
    if (end > at) words.emplace_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

std::string substituteParams(std::string_view line, const std::vector<std::string>& params) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '%' && i + 1 < line.size()) {
      const char next = line[i + 1];
      if (next == '%') {
        out += '%';
        ++i;
        continue;
      }
      if (next >= '0' && next <= '9') {
        const size_t n = static_cast<size_t>(next - '0');
        if (n < params.size()) out += params[n];
        ++i;
        continue;
      }
    }
    out += line[i];
  }
  return out;
}

BatchInterpreter::BatchInterpreter(DosDrives drives, ProgramFinder findProgram,
                                   std::function<void(std::string_view)> screen)
    : drives_(std::move(drives)), findProgram_(std::move(findProgram)), screen_(std::move(screen)) {}

Status BatchInterpreter::readBatch(const std::string& name, const std::vector<std::string>& args,
                                   Frame* frame) {
  const std::string path = drives_.absoluteName(name);
  if (!drives_.files().probe(path).ok()) return Status::failure(kFileNotFound, name);
  std::string text;
  Status s = readWholeFile(drives_.files(), path, &text);
  if (!s.ok()) return s;
  // DOS editors end a text file with Ctrl-Z; nothing after it is a line.
  const size_t eof = text.find('\x1a');
  if (eof != std::string::npos) text.resize(eof);
  LineReader reader(std::move(text));
  std::string line;
  while (!reader.atEnd() && reader.readLine(&line).ok()) frame->lines.push_back(line);
  frame->at = 0;
  frame->params.assign(1, name);
  frame->params.insert(frame->params.end(), args.begin(), args.end());
  frame->isBatch = true;
  return Status();
}

Status BatchInterpreter::start(const std::string& name, const std::vector<std::string>& args) {
  Frame frame;
  Status s = readBatch(name, args, &frame);
  if (!s.ok()) return s;
  frames_.assign(1, std::move(frame));
  return Status();
}

void BatchInterpreter::say(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  screen_(line);
}

bool BatchInterpreter::next(ProgramCall* call) {
  for (size_t lines = 0; !frames_.empty(); ++lines) {
    if (lines == kMaxLinesWithoutProgram) {
      frames_.clear();
      ranAway_ = true;
      say("The batch is ended: it ran " + std::to_string(kMaxLinesWithoutProgram) +
          " lines without starting a program.");
      break;
    }
    Frame& frame = frames_.back();
    if (frame.at >= frame.lines.size()) {
      frames_.pop_back();
      continue;
    }
    const std::string& raw = frame.lines[frame.at++];
    // The line of a COMMAND /C was substituted where it was written.
    std::string line = frame.isBatch ? substituteParams(raw, frame.params) : raw;
    size_t at = 0;
    while (at < line.size() && isBlank(line[at])) ++at;
    bool quiet = !frame.echo;
    if (at < line.size() && line[at] == '@') {
      quiet = true;
      ++at;
    }
    line.erase(0, at);
    if (line.size() > kMaxCommandLine) {
      if (!quiet) screen_("\r\n" + drives_.currentDirectory() + ">" + line.substr(0, kMaxCommandLine) + "\r\n");
      say("Line too long");
      continue;
    }
    if (!quiet) screen_("\r\n" + drives_.currentDirectory() + ">" + line + "\r\n");
    if (runCommand(line, call)) return true;
  }
  return false;
}

bool BatchInterpreter::exists(const std::string& name) const {
  return drives_.files().probe(drives_.absoluteName(name)).ok();
}

bool BatchInterpreter::runCommand(const std::string& line, ProgramCall* call) {
  const std::vector<std::string> words = splitWords(line);
  if (words.empty()) return false;
  const std::string& word = words[0];
  switch (builtInCommand(word)) {
    case BuiltIn::kRem:
      return false;
    case BuiltIn::kEcho: {
      // ECHO keeps the spacing of its text; the one blank after the word goes.
      const size_t wordEnd = line.find_first_of(" \t");
      const std::string text = wordEnd == std::string::npos ? "" : line.substr(wordEnd + 1);
      if (words.size() == 1) {
        say(frames_.back().echo ? "ECHO is on" : "ECHO is off");
      } else if (words.size() == 2 && ::strcasecmp(words[1].c_str(), "OFF") == 0) {
        frames_.back().echo = false;
      } else if (words.size() == 2 && ::strcasecmp(words[1].c_str(), "ON") == 0) {
        frames_.back().echo = true;
      } else {
        say(text);
      }
      return false;
    }
    case BuiltIn::kDrive:
      if (!drives_.selectDrive(word[0]).ok()) say("Invalid drive");
      return false;
    case BuiltIn::kCd:
      if (words.size() == 1) {
        say(drives_.currentDirectory());
      } else if (builtInCommand(words[1]) == BuiltIn::kDrive) {
        say(drives_.directoryOf(static_cast<char>(std::toupper(static_cast<unsigned char>(words[1][0])))));
      } else if (!drives_.changeDirectory(words[1]).ok()) {
        say("Invalid directory");
      }
      return false;
    case BuiltIn::kCopy:
      copyFiles(words);
      return false;
    case BuiltIn::kDel:
      deleteFile(words);
      return false;
    case BuiltIn::kIf:
      if (words.size() < 4 || ::strcasecmp(words[1].c_str(), "EXIST") != 0) {
        say("Syntax error");
        return false;
      }
      if (!exists(words[2])) return false;
      return runCommand(afterWords(line, 3), call);
    case BuiltIn::kCtty:
      // The node's one line is COM1 (AUX to DOS); CON is the local console.
      if (words.size() < 2) {
        say("Required parameter missing");
      } else if (isDevice(words[1], "CON")) {
        onLine_ = false;
      } else if (isDevice(words[1], "COM1") || isDevice(words[1], "AUX")) {
        onLine_ = true;
      } else {
        say("Invalid device");
      }
      return false;
    case BuiltIn::kCommand: {
      if (words.size() < 3 || ::strcasecmp(words[1].c_str(), "/C") != 0) {
        say(kBadCommand);
        return false;
      }
      if (frames_.size() > kMaxShells) {
        say("Insufficient memory");
        return false;
      }
      Frame shell;
      shell.lines.push_back(afterWords(line, 2));
      shell.echo = false;
      shell.isBatch = false;
      frames_.push_back(std::move(shell));
      return false;
    }
    case BuiltIn::kNone:
      break;
  }

  const bool batch = hasBatchExtension(word) ||
                     (lastComponent(word).find('.') == std::string::npos && exists(word + ".BAT"));
  if (batch) {
    Frame next;
    const std::string name = hasBatchExtension(word) ? word : word + ".BAT";
    if (!readBatch(name, {words.begin() + 1, words.end()}, &next).ok()) {
      say(kBadCommand);
      return false;
    }
    // Control passes to the named batch for good; a shell's line becomes a
    // batch of its own, echoed as every batch is.
    Frame& current = frames_.back();
    next.echo = current.isBatch ? current.echo : true;
    current = std::move(next);
    return false;
  }

  std::string program;
  if (!findProgram_(word, &program)) {
    say(kBadCommand);
    return false;
  }
  call->program = program;
  call->argv = words;
  call->directory = drives_.currentDirectory();
  call->onLine = onLine_;
  return true;
}

void BatchInterpreter::copyFiles(const std::vector<std::string>& words) {
  std::vector<std::string> names;
  for (size_t i = 1; i < words.size(); ++i)
    if (words[i][0] != '/') names.push_back(words[i]);  // /B, /V: no effect here
  if (names.empty() || names.size() > 2) {
    say(names.empty() ? "Required parameter missing" : "Too many parameters");
    return;
  }
  FileSystem& files = drives_.files();
  const std::string from = drives_.absoluteName(names[0]);
  if (!exists(names[0])) {
    say("File not found - " + names[0]);
    say("        0 file(s) copied");
    return;
  }
  std::string to = drives_.absoluteName(names.size() == 2 ? names[1] : lastComponent(names[0]));
  if (names.size() == 2 && files.isDirectory(to)) to = drives_.absoluteName(names[1] + "\\" + lastComponent(names[0]));
  if (sameFile(from, to)) {
    say("File cannot be copied onto itself");
    say("        0 file(s) copied");
    return;
  }
  std::string bytes;
  std::unique_ptr<File> out;
  Status s = readWholeFile(files, from, &bytes);
  if (s.ok()) s = files.open(to, OpenMode::kCreate, &out);
  if (s.ok()) s = out->write(0, bytes.data(), bytes.size());
  if (!s.ok()) {
    say("File creation error");
    say("        0 file(s) copied");
    return;
  }
  say("        1 file(s) copied");
}

void BatchInterpreter::deleteFile(const std::vector<std::string>& words) {
  if (words.size() < 2) {
    say("Required parameter missing");
    return;
  }
  if (!exists(words[1])) {
    say("File not found");
    return;
  }
  if (!drives_.files().remove(drives_.absoluteName(words[1])).ok()) say("Access denied");
}

}  // namespace vel
