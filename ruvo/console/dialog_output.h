// The one place where the dialog's screens, prompts and echoes go out, and
// what a write that fails means for the dialog.
#ifndef RUVO_CONSOLE_DIALOG_OUTPUT_H_
#define RUVO_CONSOLE_DIALOG_OUTPUT_H_

#include <ostream>
#include <string>

/// Delivers what the dialog shows to its output stream, each piece whole
/// and flushed, and keeps the first write that failed: nothing is written
/// after it, and the dialog takes no answer to what nobody saw.
class DialogOutput {
 public:
  /// Writes to `out`, which must outlive it. `closedByCaller` when the
  /// caller started the run with standard output closed (its descriptor
  /// has been given to /dev/null since): every write then fails as a write
  /// to a closed descriptor does, instead of vanishing unseen.
  DialogOutput(std::ostream& out, bool closedByCaller);
  DialogOutput(const DialogOutput&) = delete;
  DialogOutput& operator=(const DialogOutput&) = delete;

  /// Writes `bytes` and flushes them; false, with the cause kept, when they
  /// did not all arrive, then and ever after. A reader of the output that
  /// has gone away fails the write instead of ending the run by SIGPIPE.
  bool deliver(const std::string& bytes);
  /// True once a write failed.
  bool failed() const { return !failureCause.empty(); }
  /// "error writing standard output: " and the system's reason once a
  /// write failed; empty while the output arrives.
  const std::string& failure() const { return failureCause; }
  /// The system's reason of the failed write alone ("Broken pipe"); empty
  /// while the output arrives.
  const std::string& failureReason() const { return failureSystemReason; }

 private:
  std::ostream& out;
  bool closedByCaller;
  std::string failureCause;
  std::string failureSystemReason;
};

#endif  // RUVO_CONSOLE_DIALOG_OUTPUT_H_
