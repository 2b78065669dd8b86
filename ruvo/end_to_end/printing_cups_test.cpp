// Printing for real: ruvo prints through a CUPS scheduler of the test's
// own, whose one queue writes what it receives into a file.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "default_locale.h"
#include "file_descriptor.h"
#include "license_context.h"
#include "ruvo_fixture.h"
#include "test_support.h"
#include "text_breaking.h"

using namespace testing_support;

namespace {

const char* const cupsd = "/usr/sbin/cupsd";
const char* const lpadmin = "/usr/sbin/lpadmin";
const char* const lpstat = "/usr/bin/lpstat";
const char* const lp = "/usr/bin/lp";
const char* const lpr = "/usr/bin/lpr";
const char* const passThrough = "/usr/lib/cups/filter/gziptoany";
const char* const queue = "ruvo";

// A queue without a driver is a raw queue, and CUPS 2.4 completes a raw job
// for a file: device without starting anything, so the file stays empty and
// only the spool holds the data. This driver says that the printer takes
// plain text through gziptoany, which copies a document that is not
// compressed unchanged: the scheduler then writes exactly the bytes that lp
// sent into the device file. (lpadmin warns that drivers are deprecated.)
const char* const plainTextDriver =
    "*PPD-Adobe: \"4.3\"\n"
    "*FormatVersion: \"4.3\"\n"
    "*FileVersion: \"1.0\"\n"
    "*LanguageVersion: English\n"
    "*LanguageEncoding: ISOLatin1\n"
    "*PCFileName: \"PLAIN.PPD\"\n"
    "*Manufacturer: \"Test\"\n"
    "*Product: \"(Plain Text)\"\n"
    "*ModelName: \"Plain Text\"\n"
    "*ShortNickName: \"Plain Text\"\n"
    "*NickName: \"Plain Text\"\n"
    "*PSVersion: \"(3010.000) 0\"\n"
    "*cupsFilter: \"text/plain 0 gziptoany\"\n";

// The server's policy: no browsing, no web pages, anybody may print.
const char cupsdPolicy[] =
    "LogLevel info\n"
    "Browsing No\n"
    "WebInterface No\n"
    "DefaultAuthType None\n"
    "<Policy default>\n"
    "  <Limit All>\n"
    "    Order deny,allow\n"
    "  </Limit>\n"
    "</Policy>\n";

// A cupsd with its own configuration, spool, state and logs under one
// directory, listening only on a socket there; stopped on destruction.
class CupsServer {
 public:
  CupsServer() {
    // The filters run as the lp user and must reach the spool.
    chmod(dir_.path().c_str(), 0755);
  }
  ~CupsServer() { stop(); }

  // Starts the scheduler and adds the queue, made the server's default
  // unless `withDefault` is false; false with the reason in `why`.
  bool start(std::string& why, bool withDefault = true) {
    const std::string root = dir_.path();
    for (const char* sub :
         {"etc", "etc/ppd", "spool", "spool/tmp", "cache", "state", "log"})
      mkdir(dir_.file(sub).c_str(), 0755);
    const std::string listen = "Listen " + socketPath() + "\n";
    writeFile(dir_.file("etc/cupsd.conf"), listen + cupsdPolicy);
    // Every place the server keeps something, beneath the scratch root.
    const struct {
      const char* key;
      const char* place;
    } places[] = {
        {"ServerRoot", "/etc"},           {"RequestRoot", "/spool"},
        {"TempDir", "/spool/tmp"},        {"CacheDir", "/cache"},
        {"StateDir", "/state"},           {"ErrorLog", "/log/error_log"},
        {"AccessLog", "/log/access_log"}, {"PageLog", "/log/page_log"},
        {"Printcap", "/state/printcap"},
    };
    std::string files;
    for (const auto& place : places)
      files += std::string(place.key) + " " + root + place.place + "\n";
    writeFile(dir_.file("etc/cups-files.conf"), files + "FileDevice Yes\n");
    writeFile(dir_.file("plain.ppd"), plainTextDriver);

    pid_ = fork();
    if (pid_ == 0) {
      // Raw descriptors: the child keeps them as its standard streams
      // through exec, and has no destructor left to run.
      int log = open(dir_.file("log/cupsd.out").c_str(),
                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int null = open("/dev/null", O_RDONLY);
      dup2(null, 0);
      dup2(log, 1);
      dup2(log, 2);
      std::string config = dir_.file("etc/cupsd.conf");
      std::string files = dir_.file("etc/cups-files.conf");
      execl(cupsd, cupsd, "-f", "-c", config.c_str(), "-s", files.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    if (pid_ < 0) {
      why = "fork failed";
      return false;
    }
    if (!waitForSocket()) {
      why = "cupsd did not come up: " + readFile(dir_.file("log/cupsd.out")) +
            readFile(dir_.file("log/error_log"));
      return false;
    }
    RunResult add =
        client(lpadmin, {"-p", queue, "-E", "-v", "file:" + outputPath(), "-P",
                         dir_.file("plain.ppd")});
    RunResult makeDefault;
    makeDefault.exitCode = 0;
    if (withDefault)
      makeDefault = client(lpadmin, {"-d", queue});
    if (add.exitCode != 0 || makeDefault.exitCode != 0) {
      why = "lpadmin failed: " + add.err + makeDefault.err;
      return false;
    }
    return true;
  }

  // The environment under which a program talks to this scheduler alone:
  // no user or system lpoptions of the machine can name another default.
  std::map<std::string, std::string> clientEnvironment() const {
    return {{"CUPS_SERVER", socketPath()},
            {"CUPS_SERVERROOT", dir_.file("etc")},
            {"HOME", dir_.path()}};
  }

  // Runs a CUPS client program against this scheduler.
  RunResult client(const std::string& program,
                   const std::vector<std::string>& args) const {
    RunOptions options;
    options.env = clientEnvironment();
    options.inputFromDevNull = true;
    options.timeoutSeconds = 20;
    return runProgram(program, args, options);
  }

  // Waits until the scheduler lists the job among the completed ones.
  bool waitForCompletion(const std::string& job) const {
    for (int i = 0; i < 200; ++i) {
      RunResult done = client(lpstat, {"-W", "completed", "-o", queue});
      if (done.out.find(job + " ") != std::string::npos)
        return true;
      sleepMillis(50);
    }
    return false;
  }

  // The file of the queue's device.
  std::string outputPath() const { return dir_.file("printed"); }
  // Everything the scheduler logged.
  std::string log() const { return readFile(dir_.file("log/error_log")); }

 private:
  std::string socketPath() const { return dir_.file("cups.sock"); }

  bool waitForSocket() {
    for (int i = 0; i < 200; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
      }
      FileDescriptor fd(socket(AF_UNIX, SOCK_STREAM, 0));
      struct sockaddr_un address = {};
      address.sun_family = AF_UNIX;
      snprintf(address.sun_path, sizeof address.sun_path, "%s",
               socketPath().c_str());
      bool up = connect(fd.get(), reinterpret_cast<struct sockaddr*>(&address),
                        sizeof address) == 0;
      if (up)
        return true;
      sleepMillis(50);
    }
    return false;
  }

  void stop() {
    if (pid_ <= 0)
      return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 100; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      sleepMillis(50);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  TempDir dir_;
  pid_t pid_ = -1;
};

// The 60-column text of the sample agreement in `localeName`, in UTF-8, the
// local codepage of the runs below.
std::string expectedPrintout(const char* localeName) {
  DefaultLocale locale(localeName);
  std::string bytes;
  {
    LicenseContext context(RUVO_SAMPLE_DIR, "/nonexistent", 3);
    icu::UnicodeString text, terms;
    if (context.getLicenseText(text) &&
        context.getNonVenrothLicenseText(terms)) {
      text.append(static_cast<UChar>(0x000A)).append(terms);
      if (std::unique_ptr<LineList> lines = breakText(context, text, 60)) {
        for (const icu::UnicodeString& line : *lines)
          line.toUTF8String(bytes);
      }
    }
  }
  return bytes;
}

// The value that follows `label` on its line in `text`, "" when absent.
std::string after(const std::string& text, const std::string& label,
                  char end = '\n') {
  size_t at = text.find(label);
  if (at == std::string::npos)
    return "";
  at += label.size();
  return text.substr(at, text.find(end, at) - at);
}

struct Print {
  const char* what;
  const char* lang;
  const char* locale;
  bool lpMissing;  // only lpr on PATH
  const char* code;
};

// The first program of CUPS that is not installed, null when all are.
const char* missingCupsProgram() {
  for (const char* program : {cupsd, lpadmin, lpstat, lp, lpr, passThrough})
    if (access(program, X_OK) != 0)
      return program;
  return nullptr;
}

const char* const installCups =
    " is missing; scripts/setup installs cups, cups-client and cups-bsd): no "
    "real print tested";

TEST(CupsPrinting, TheSchedulerReceivesTheSixtyColumnText) {
  if (const char* missing = missingCupsProgram())
    GTEST_SKIP() << "CUPS is not installed (" << missing << installCups;
  CupsServer server;
  std::string why;
  ASSERT_TRUE(server.start(why)) << why;

  const Print prints[] = {
      {"English through lp", "C.UTF-8", "en_US", false, "en"},
      {"Japanese through lpr alone", "ja_JP.UTF-8", "ja_JP", true, "ja"},
  };
  for (const Print& print : prints) {
    SCOPED_TRACE(print.what);
    TempDir run;
    RunOptions options;
    options.env = server.clientEnvironment();
    options.env["LANG"] = print.lang;
    options.env["LC_ALL"] = print.lang;
    options.env["COLUMNS"] = "80";
    options.env["LINES"] = "24";
    options.env["RUVO_DEBUG"] = "";  // names the file; the commands speak
    if (print.lpMissing) {
      // system() runs /bin/sh by its path, so a PATH of lpr alone is enough.
      std::string bin = run.file("bin");
      mkdir(bin.c_str(), 0755);
      ASSERT_EQ(0, symlink(lpr, (bin + "/lpr").c_str()));
      options.env["PATH"] = bin;
    }
    options.input = "3\n1\n";
    options.timeoutSeconds = 30;
    RunResult result =
        runProgram(RUVO_BINARY,
                   set3Arguments(RUVO_SAMPLE_DIR, run.file("status")), options);

    std::string name = after(result.err, "DEBUG: creating temp file ", ' ');
    // lp and lpr have sent the file by the time they return.
    std::string kept = readFile(name);
    if (name.rfind("/tmp/ruvodoc_", 0) == 0)
      remove(name.c_str());
    EXPECT_EQ(std::string("_") + print.code + ".text",
              name.substr(name.rfind('_')))
        << result.err;
    EXPECT_NE(std::string::npos, result.err.find(" in codepage UTF-8\n"))
        << result.err;
    EXPECT_EQ(9, result.exitCode) << result.err;
    EXPECT_EQ(print.lpMissing,
              result.err.find("DEBUG: Got lp return code : 32512\n") !=
                  std::string::npos)
        << result.err;
    EXPECT_EQ(std::string::npos, result.err.find("DEBUG: Got lpr return code"))
        << result.err;
    // The scheduler numbers the jobs from 1. With diagnostics on, lp's
    // answer reaches standard output (lpr answers nothing).
    std::string job =
        std::string(queue) + "-" + std::to_string(&print - prints + 1);
    if (!print.lpMissing) {
      EXPECT_NE(std::string::npos,
                result.out.find("request id is " + job + " (1 file(s))\n"))
          << result.out;
    }
    ASSERT_TRUE(server.waitForCompletion(job)) << job << "\n" << server.log();

    std::string expected = expectedPrintout(print.locale);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected, readFile(server.outputPath())) << server.log();
    // After a successful print the file stays where lp found it.
    EXPECT_EQ(expected, kept);
  }
}

// A scheduler with a queue but no default destination takes no job from lp
// or lpr: the dialog shows its printer error message and goes on, and one
// line on standard error, diagnostics off, says what each command said.
TEST(CupsPrinting, WithoutADefaultDestinationTheFailureSaysWhy) {
  if (const char* missing = missingCupsProgram())
    GTEST_SKIP() << "CUPS is not installed (" << missing << installCups;
  CupsServer server;
  std::string why;
  ASSERT_TRUE(server.start(why, false)) << why;
  TempDir run;
  RunOptions options;
  options.env = server.clientEnvironment();
  options.env["LANG"] = "C.UTF-8";
  options.env["LC_ALL"] = "C.UTF-8";
  options.env["RUVO_DEBUG"] = "\x01unset";
  options.env["COLUMNS"] = "\x01unset";
  options.env["LINES"] = "\x01unset";
  options.input = "3\n1\n";
  options.timeoutSeconds = 30;
  RunResult result = runProgram(
      RUVO_BINARY, set3Arguments(RUVO_SAMPLE_DIR, run.file("status")), options);
  EXPECT_EQ(9, result.exitCode) << result.err;
  EXPECT_EQ(
      "ruvo: cannot print: lp exited with status 1 (lp: Error - No default "
      "destination.), then lpr exited with status 1 (lpr: Error - No default "
      "destination.)\n",
      result.err);
  EXPECT_NE(std::string::npos,
            result.out.find("A printer error occurred. The License Agreement "
                            "will not be printed.\n"))
      << result.out;
}

}  // namespace
