#include "test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unicode/unistr.h>

namespace testing_support {

namespace {

int decodeStatus(int status) {
  if (WIFEXITED(status))
    return WEXITSTATUS(status);
  if (WIFSIGNALED(status))
    return 128 + WTERMSIG(status);
  return -1;
}

// The child's environment: a minimal base plus what the test asks for, so
// that nothing of the developer's shell (LANG, COLUMNS, RUVO_DEBUG) leaks in.
std::vector<std::string> buildEnvironment(
    const std::map<std::string, std::string>& extra) {
  std::map<std::string, std::string> env;
  const char* path = getenv("PATH");
  env["PATH"] = path ? path : "/usr/bin:/bin";
  env["HOME"] = "/tmp";
  env["LANG"] = "C.UTF-8";
  for (const auto& item : extra) {
    if (item.second == "\x01unset")
      env.erase(item.first);
    else
      env[item.first] = item.second;
  }
  std::vector<std::string> result;
  for (const auto& item : env)
    result.push_back(item.first + "=" + item.second);
  return result;
}

[[noreturn]] void execProgram(const std::string& program,
                              const std::vector<std::string>& args,
                              const std::vector<std::string>& env) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& item : env)
    envp.push_back(const_cast<char*>(item.c_str()));
  envp.push_back(nullptr);
  // The test process ignores SIGPIPE for its own pipes; the program is
  // started as a shell would start it.
  signal(SIGPIPE, SIG_DFL);
  execve(program.c_str(), argv.data(), envp.data());
  _exit(127);
}

// Gives every directory at or below `path` to its owner in full, without
// following links, so that everything in it can be listed and removed.
void openUpDirectories(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (!fs::is_directory(fs::symlink_status(path, error)))
    return;
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace, error);
  for (fs::directory_iterator it(path, error), end; !error && it != end;
       it.increment(error))
    openUpDirectories(it->path());
}

}  // namespace

TempDir::TempDir() : TempDir("/tmp") {}

TempDir::TempDir(const std::string& parent) {
  std::string pattern = parent + "/qztest_XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  made_ = mkdtemp(name.data()) != nullptr;
  path_ = made_ ? name.data() : parent;
}

TempDir::~TempDir() {
  if (made_)
    removeTree(path_);
}

std::string TempDir::memoryParent() {
  struct stat st;
  if (stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) &&
      access("/dev/shm", W_OK) == 0)
    return "/dev/shm";
  return "/tmp";
}

std::string TempDir::file(const std::string& name) const {
  return path_ + "/" + name;
}

bool writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
  return static_cast<bool>(file);
}

bool writeUtf16File(const std::string& path, const std::string& utf8,
                    ByteOrder order, bool withMark) {
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(utf8);
  if (withMark)
    text.insert(0, static_cast<char16_t>(0xFEFF));
  std::string bytes;
  for (int32_t i = 0; i < text.length(); ++i) {
    char high = static_cast<char>(text.charAt(i) >> 8);
    char low = static_cast<char>(text.charAt(i) & 0xFF);
    bytes += order == ByteOrder::littleEndian ? low : high;
    bytes += order == ByteOrder::littleEndian ? high : low;
  }
  return writeFile(path, bytes);
}

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

bool pathExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

bool removeTree(const std::string& path) {
  std::error_code error;
  // Made writable first: tests leave read-only directories behind.
  openUpDirectories(path);
  std::filesystem::remove_all(path, error);
  return !error;
}

std::vector<std::string> listDirectory(const std::string& path) {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(path, error), end;
       !error && it != end; it.increment(error))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

RunResult runProgram(const std::string& program,
                     const std::vector<std::string>& args,
                     const RunOptions& options) {
  RunResult result;
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0)
    return result;
  std::vector<std::string> env = buildEnvironment(options.env);
  pid_t pid = fork();
  if (pid == 0) {
    if (options.inputClosed) {
      close(0);
    } else if (options.inputFromDevNull) {
      int null = open("/dev/null", O_RDONLY);
      dup2(null, 0);
    } else {
      dup2(in[0], 0);
    }
    switch (options.output) {
      case RunOptions::Output::pipe:
        dup2(out[1], 1);
        break;
      case RunOptions::Output::pipeWithoutReader: {
        int unread[2];
        if (pipe(unread) != 0)
          _exit(126);
        close(unread[0]);
        dup2(unread[1], 1);
        break;
      }
      case RunOptions::Output::full:
        dup2(open("/dev/full", O_WRONLY), 1);
        break;
      case RunOptions::Output::closed:
        close(1);
        break;
    }
    dup2(err[1], 2);
    for (int fd = 3; fd < 256; ++fd)
      close(fd);
    if (!options.workDir.empty() && chdir(options.workDir.c_str()) != 0)
      _exit(126);
    execProgram(program, args, env);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // Feed the input and drain both outputs together, so that neither side
  // blocks on a full pipe.
  signal(SIGPIPE, SIG_IGN);
  size_t written = 0;
  int inFd = in[1];
  if (options.input.empty()) {
    close(inFd);
    inFd = -1;
  }
  long long deadline = nowMillis() + options.timeoutSeconds * 1000LL;
  bool outOpen = true, errOpen = true;
  while (outOpen || errOpen) {
    struct pollfd fds[3];
    int n = 0;
    int outIndex = -1, errIndex = -1, inIndex = -1;
    if (outOpen) {
      fds[n] = {out[0], POLLIN, 0};
      outIndex = n++;
    }
    if (errOpen) {
      fds[n] = {err[0], POLLIN, 0};
      errIndex = n++;
    }
    if (inFd >= 0) {
      fds[n] = {inFd, POLLOUT, 0};
      inIndex = n++;
    }
    long long left = deadline - nowMillis();
    if (left <= 0) {
      kill(pid, SIGKILL);
      break;
    }
    if (poll(fds, n, static_cast<int>(left)) < 0 && errno != EINTR)
      break;
    char buffer[65536];
    if (outIndex >= 0 && fds[outIndex].revents) {
      ssize_t got = read(out[0], buffer, sizeof buffer);
      if (got <= 0)
        outOpen = false;
      else
        result.out.append(buffer, got);
    }
    if (errIndex >= 0 && fds[errIndex].revents) {
      ssize_t got = read(err[0], buffer, sizeof buffer);
      if (got <= 0)
        errOpen = false;
      else
        result.err.append(buffer, got);
    }
    if (inIndex >= 0 && fds[inIndex].revents) {
      ssize_t put = write(inFd, options.input.data() + written,
                          options.input.size() - written);
      if (put <= 0 || (written += put) == options.input.size()) {
        close(inFd);
        inFd = -1;
      }
    }
  }
  if (inFd >= 0)
    close(inFd);
  close(out[0]);
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.exitCode = decodeStatus(status);
  return result;
}

namespace {

// Milliseconds a step waits for its prompt, and a program for its end after
// the last step or the hang-up.
constexpr long long stepLimitMillis = 10000;
// Quiet after a mark: the rest of a screen that holds one arrives at once.
constexpr long long quietAfterMarkMillis = 100;
// Quiet that stands for a prompt when no mark can show it.
constexpr long long quietForPromptMillis = 200;

// True when the output since the last answer shows the next prompt.
bool promptArrived(const std::string& output, const ReadyMarks& readyMarks,
                   long long quietMillis) {
  if (readyMarks.empty())
    return quietMillis >= quietForPromptMillis;
  if (quietMillis < quietAfterMarkMillis)
    return false;
  for (const std::string& mark : readyMarks)
    if (output.find(mark) != std::string::npos)
      return true;
  return false;
}

// Appends to `output` what the terminal has within `waitMillis`; false once
// it has hung up (the program and all that held it open have ended).
bool readTerminal(int master, int waitMillis, std::string& output,
                  bool& received) {
  received = false;
  struct pollfd fd = {master, POLLIN, 0};
  if (poll(&fd, 1, waitMillis) <= 0)
    return true;
  char buffer[65536];
  ssize_t got = read(master, buffer, sizeof buffer);
  if (got <= 0)
    return false;
  output.append(buffer, got);
  received = true;
  return true;
}

// Takes `step` on the terminal: a resize and an answer. False when the
// answer could not be typed.
bool typeStep(int master, const TerminalStep& step) {
  if (step.rows > 0) {
    struct winsize resized = {};
    resized.ws_row = static_cast<unsigned short>(step.rows);
    resized.ws_col = static_cast<unsigned short>(step.columns);
    ioctl(master, TIOCSWINSZ, &resized);
  }
  std::string line = step.answer + "\n";
  return write(master, line.data(), line.size()) ==
         static_cast<ssize_t>(line.size());
}

// The exit status of `pid`, killed when it has not ended within `millis`.
int awaitEnd(pid_t pid, long long millis) {
  const long long deadline = nowMillis() + millis;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) != pid) {
    if (nowMillis() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    sleepMillis(10);
  }
  return decodeStatus(status);
}

// How the loop of a stepped run ended.
enum class RunEnd {
  hangUp,    ///< A step asks for the terminal to be closed.
  hungUp,    ///< The terminal hung up: the program has ended.
  reaped,    ///< The program ended while something holds the terminal open.
  timedOut,  ///< A prompt or the end did not come in time.
};

// Takes `steps` on `master` until the program ends, a step hangs up or a
// time limit passes; `status` is set when the program was reaped.
RunEnd takeSteps(int master, pid_t pid, const std::vector<TerminalStep>& steps,
                 const ReadyMarks& readyMarks, SteppedTerminalRun& run,
                 int& status) {
  size_t next = 0;
  long long deadline = nowMillis() + stepLimitMillis;
  long long lastOutput = nowMillis();
  for (;;) {
    bool received = false;
    if (!readTerminal(master, 20, run.outputs.back(), received))
      return RunEnd::hungUp;
    const long long now = nowMillis();
    if (received) {
      lastOutput = now;
      continue;
    }
    if (now > deadline)
      return RunEnd::timedOut;
    if (next == steps.size()) {
      // Ended while something else holds the terminal open.
      if (waitpid(pid, &status, WNOHANG) == pid)
        return RunEnd::reaped;
      continue;
    }
    if (!promptArrived(run.outputs.back(), readyMarks, now - lastOutput))
      continue;
    const TerminalStep& step = steps[next++];
    if (step.hangUp)
      return RunEnd::hangUp;
    run.outputs.emplace_back();
    if (!typeStep(master, step))
      return RunEnd::timedOut;
    deadline = now + stepLimitMillis;
  }
}

}  // namespace

SteppedTerminalRun runOnTerminalSteps(
    const std::string& program, const std::vector<std::string>& args,
    const std::map<std::string, std::string>& env, int rows, int columns,
    const std::vector<TerminalStep>& steps, const ReadyMarks& readyMarks) {
  SteppedTerminalRun result;
  std::vector<std::string> environment = buildEnvironment(env);
  struct winsize size = {};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0)
    return result;
  if (pid == 0)
    execProgram(program, args, environment);

  result.outputs.emplace_back();
  int status = 0;
  switch (takeSteps(master, pid, steps, readyMarks, result, status)) {
    case RunEnd::reaped: {
      // What it wrote last may still wait on the terminal.
      bool received = true;
      while (received &&
             readTerminal(master, 0, result.outputs.back(), received)) {
      }
      close(master);
      result.exitCode = decodeStatus(status);
      break;
    }
    case RunEnd::timedOut:
      kill(pid, SIGKILL);
      close(master);
      waitpid(pid, &status, 0);
      result.exitCode = decodeStatus(status);
      break;
    case RunEnd::hangUp:  // closing the master hangs the terminal up
    case RunEnd::hungUp:
      close(master);
      result.exitCode = awaitEnd(pid, stepLimitMillis);
      break;
  }
  return result;
}

TerminalRunResult runOnTerminal(const std::string& program,
                                const std::vector<std::string>& args,
                                const std::map<std::string, std::string>& env,
                                int rows, int columns,
                                const std::vector<std::string>& answers,
                                const ReadyMarks& readyMarks, int closeAfter) {
  std::vector<TerminalStep> steps;
  for (const std::string& answer : answers) {
    if (static_cast<int>(steps.size()) == closeAfter)
      break;
    steps.push_back({answer, 0, 0, false});
  }
  if (closeAfter >= 0 && static_cast<int>(steps.size()) == closeAfter)
    steps.push_back({"", 0, 0, true});
  SteppedTerminalRun run =
      runOnTerminalSteps(program, args, env, rows, columns, steps, readyMarks);
  TerminalRunResult result;
  result.exitCode = run.exitCode;
  for (const std::string& output : run.outputs)
    result.screen += output;
  return result;
}

long long nowMillis() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

void sleepMillis(long millis) {
  struct timespec pause = {millis / 1000, (millis % 1000) * 1000000L};
  nanosleep(&pause, nullptr);
}

std::vector<std::string> splitLines(const std::string& text,
                                    const std::string& lineEnd) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(lineEnd, start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + lineEnd.size();
  }
  return lines;
}

std::vector<std::string> textRows(const std::vector<std::string>& rows) {
  std::vector<std::string> text;
  for (const std::string& row : rows) {
    if (row.empty())
      break;
    text.push_back(row);
  }
  return text;
}

int columnsOf(const std::string& line) {
  int columns = 0;
  for (unsigned char c : line)
    if ((c & 0xC0) != 0x80)
      ++columns;
  return columns;
}

std::vector<std::string> visibleRows(const std::string& output, int rows,
                                     int columns) {
  // Every row ever written, a character (all its bytes) a cell, as the
  // window's scrollback keeps them; a full row wraps only when the next
  // character comes, as a terminal's pending wrap does.
  std::vector<std::vector<std::string>> all(1);
  size_t cursor = 0;
  int column = 0;
  auto nextRow = [&] {
    ++cursor;
    if (cursor == all.size())
      all.emplace_back();
  };
  for (size_t i = 0; i < output.size();) {
    const unsigned char c = static_cast<unsigned char>(output[i]);
    if (c == '\r' || c == '\n' || c < 0x20) {
      if (c == '\r')
        column = 0;
      else if (c == '\n')
        nextRow();
      ++i;
      continue;
    }
    size_t end = i + 1;
    while (end < output.size() &&
           (static_cast<unsigned char>(output[end]) & 0xC0) == 0x80)
      ++end;
    if (column == columns) {
      column = 0;
      nextRow();
    }
    std::vector<std::string>& row = all[cursor];
    if (row.size() <= static_cast<size_t>(column))
      row.resize(column + 1, " ");
    row[column++] = output.substr(i, end - i);
    i = end;
  }
  // The window: the rows from the top while they fit, then the last ones
  // with the cursor's at the bottom.
  const size_t shown = std::min(all.size(), static_cast<size_t>(rows));
  const size_t first = std::max(cursor + 1, shown) - shown;
  std::vector<std::string> window;
  for (size_t i = first; i < first + shown; ++i) {
    std::string row;
    for (const std::string& cell : all[i])
      row += cell;
    while (!row.empty() && row.back() == ' ')
      row.pop_back();
    window.push_back(row);
  }
  window.resize(rows);
  return window;
}

std::string numberedLines(const std::string& word, int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i)
    text += word + (i < 10 ? " 0" : " ") + std::to_string(i) + "\n";
  return text;
}

}  // namespace testing_support
