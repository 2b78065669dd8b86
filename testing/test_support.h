// Helpers shared by the tests of both programs.
#ifndef TESTING_TEST_SUPPORT_H_
#define TESTING_TEST_SUPPORT_H_

#include <map>
#include <string>
#include <vector>

namespace testing_support {

/// A fresh directory under /tmp, removed with its contents on destruction
/// (also when an assertion failed).
class TempDir {
 public:
  /// Makes the directory under /tmp.
  TempDir();
  /// Makes the directory under `parent`.
  explicit TempDir(const std::string& parent);
  /// Removes the directory and everything in it.
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  /// The directory's path.
  const std::string& path() const { return path_; }
  /// path() + "/" + name.
  std::string file(const std::string& name) const;
  /// A parent in memory (/dev/shm where there is one, else /tmp), for tests
  /// that sync files hundreds of times.
  static std::string memoryParent();

 private:
  std::string path_;
  bool made_ = false;
};

/// Byte orders of UTF-16 fixtures.
enum class ByteOrder { littleEndian, bigEndian };

/// Writes `bytes` to `path` as they are. True on success.
bool writeFile(const std::string& path, const std::string& bytes);

/// Writes `utf8` as UTF-16 with a byte-order mark (unless `withMark` is
/// false) to `path`. True on success.
bool writeUtf16File(const std::string& path, const std::string& utf8,
                    ByteOrder order = ByteOrder::littleEndian,
                    bool withMark = true);

/// The whole content of `path`, empty when it cannot be read.
std::string readFile(const std::string& path);

/// True when `path` names an existing entry of any kind.
bool pathExists(const std::string& path);

/// Removes whatever stands at `path`, a directory with everything in it,
/// without following links. True when nothing is left there.
bool removeTree(const std::string& path);

/// The names in the directory `path`, sorted, without "." and "..".
std::vector<std::string> listDirectory(const std::string& path);

/// What a finished program left behind.
struct RunResult {
  /// Exit status, or 128 + signal number when it was killed.
  int exitCode = -1;
  /// Everything written on standard output.
  std::string out;
  /// Everything written on standard error.
  std::string err;
};

/// How to start a program.
struct RunOptions {
  /// Variables added to a minimal environment (PATH, HOME); a value of
  /// "\x01unset" removes one that would otherwise be there.
  std::map<std::string, std::string> env;
  /// Bytes fed to standard input through a pipe.
  std::string input;
  /// When true, standard input is /dev/null instead of a pipe.
  bool inputFromDevNull = false;
  /// When true, standard input is closed.
  bool inputClosed = false;
  /// Where standard output goes.
  enum class Output {
    pipe,               ///< A pipe that the runner reads (the default).
    pipeWithoutReader,  ///< A pipe whose reading end is already closed.
    full,               ///< /dev/full, which takes no byte.
    closed,             ///< Nowhere: the descriptor is closed.
  };
  /// Standard output of the run; every program starts with SIGPIPE at its
  /// default, as from a shell.
  Output output = Output::pipe;
  /// Working directory; empty keeps the current one.
  std::string workDir;
  /// Seconds before the program is killed.
  int timeoutSeconds = 60;
};

/// Runs `program` with `args` (argv[0] is `program`) and collects its
/// output. The environment holds only PATH, HOME, LANG=C.UTF-8 and `env`.
RunResult runProgram(const std::string& program,
                     const std::vector<std::string>& args,
                     const RunOptions& options = RunOptions());

/// A program run on a pseudo-terminal that serves as its standard input,
/// output and error.
struct TerminalRunResult {
  /// Exit status, or 128 + signal number when it was killed.
  int exitCode = -1;
  /// Everything the terminal received, with the terminal's own echo.
  std::string screen;
};

/// Texts of which any one shows that a prompt has arrived on a terminal.
using ReadyMarks = std::vector<std::string>;

/// Ready marks that ask for the fallback: a step is taken once the output
/// has been quiet for a moment, for runs whose prompts reach no terminal.
const ReadyMarks readyWhenQuiet;

/// One step of a terminal run that waits for its prompts.
struct TerminalStep {
  /// Typed with a line feed once the screen before it has arrived.
  std::string answer;
  /// When not 0, the window is resized to `rows` x `columns` (TIOCSWINSZ
  /// on the master) before the answer is typed.
  int rows = 0;
  /// Columns of the resized window.
  int columns = 0;
  /// When true, the terminal is closed (hung up) instead of answered; the
  /// steps after it are not taken.
  bool hangUp = false;
};

/// A terminal run answered step by step.
struct SteppedTerminalRun {
  /// Exit status, or 128 + signal number when it was killed.
  int exitCode = -1;
  /// What the terminal received: [0] before the first answer, [i] between
  /// answer i - 1 (its echo first) and answer i, the last after the last
  /// answer.
  std::vector<std::string> outputs;
};

/// Runs `program` on a new pseudo-terminal of `rows` x `columns`. Before
/// each step, waits (at most 10 seconds) until the output since the last
/// answer holds one of `readyMarks` and has then been quiet for a moment;
/// with `readyWhenQuiet`, only until it has been quiet for a while. After
/// the last step the program has 10 seconds to end before it is killed.
SteppedTerminalRun runOnTerminalSteps(
    const std::string& program, const std::vector<std::string>& args,
    const std::map<std::string, std::string>& env, int rows, int columns,
    const std::vector<TerminalStep>& steps, const ReadyMarks& readyMarks);

/// Runs `program` on a new pseudo-terminal of `rows` x `columns` and types
/// each answer (with a line feed) once its prompt has arrived, as
/// runOnTerminalSteps() does; `closeAfter` >= 0 closes the terminal after
/// that many answers, once the output after them holds a mark.
TerminalRunResult runOnTerminal(const std::string& program,
                                const std::vector<std::string>& args,
                                const std::map<std::string, std::string>& env,
                                int rows, int columns,
                                const std::vector<std::string>& answers,
                                const ReadyMarks& readyMarks,
                                int closeAfter = -1);

/// Milliseconds of the monotonic clock, for timeouts and pauses.
long long nowMillis();

/// Waits `millis` milliseconds.
void sleepMillis(long millis);

/// Splits `text` at every `lineEnd`; a final one ends the last line.
std::vector<std::string> splitLines(const std::string& text,
                                    const std::string& lineEnd = "\n");

/// The rows of what a terminal received, split at its CR LF.
inline std::vector<std::string> terminalRows(const std::string& output) {
  return splitLines(output, "\r\n");
}

/// The rows of a screen before its first empty row: the licence (or pager)
/// text at its top.
std::vector<std::string> textRows(const std::vector<std::string>& rows);

/// Columns of a line of Latin text in UTF-8: one per character.
int columnsOf(const std::string& line);

/// The `rows` rows of a window `columns` wide that has taken in `output`
/// (what a terminal received: text of one column a character, CR and LF,
/// rows wrapped at the window's edge as a terminal wraps them, the window
/// scrolling up once the cursor passes its bottom), each without its
/// blanks at the end.
std::vector<std::string> visibleRows(const std::string& output, int rows,
                                     int columns);

/// Lines "<word> 01" to "<word> <to>" (numbers of at least two digits),
/// each ending with a line feed.
std::string numberedLines(const std::string& word, int from, int to);

}  // namespace testing_support

#endif  // TESTING_TEST_SUPPORT_H_
