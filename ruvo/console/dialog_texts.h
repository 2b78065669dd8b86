// The texts the dialog shows and their lines at the terminal's width: a
// text paged a screen at a time, broken again when the width changes, and
// the licence and the prompts of one load.
#ifndef RUVO_CONSOLE_DIALOG_TEXTS_H_
#define RUVO_CONSOLE_DIALOG_TEXTS_H_

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "break_failure.h"
#include "lazy_lines.h"
#include "line_list.h"

class LicenseContext;

/// A text shown a screen at a time: broken as far as the screens reach,
/// and again for a new width, where the reader goes on where they were.
class PagedText {
 public:
  /// Breaks `text`, whose buffer the lines share, for `width` columns under
  /// `locale`: as far as its first line, or whole while the trace of the
  /// breaking is on, so that a trace reads as one text after another.
  /// False, after the diagnostics of the breaking, when it cannot be broken.
  bool breakFor(const icu::Locale& locale, const icu::UnicodeString& text,
                int width);
  /// Follows a new `width`: breaks the text again and moves `line`, the
  /// first line of a screen, to the line that now holds the unit that line
  /// began with; a screen behind the text stays behind it. Nothing when the
  /// lines have that width. False when the text cannot be broken again as
  /// far as `line`: the old lines then stay, and serve for `width`.
  bool followWidth(const icu::Locale& locale, int width, size_t& line);
  /// The lines, broken on as they are asked for.
  LazyLines& lines() { return *brokenLines; }
  /// The width the lines are broken for.
  int width() const { return lineWidth; }
  /// Why the last breakFor or followWidth failed.
  const BreakFailure& failure() const { return breakFailure; }

 private:
  icu::UnicodeString text;
  int lineWidth = 0;
  std::unique_ptr<LazyLines> brokenLines;
  BreakFailure breakFailure;
};

/// The texts of one load of the dialog, in the language of the context:
/// the licence (agreement and information) and the three prompts, broken
/// for one width.
class DialogTexts {
 public:
  /// The prompts, by what they ask.
  enum class Prompt {
    accept,   ///< The decision, under the last screen of the licence.
    choices,  ///< The choices, under every other screen.
    confirm,  ///< The confirmation of a decline.
  };

  /// Loads the licence of the context's language and breaks it for `width`
  /// columns. False when it cannot be loaded (failure() 11, after the line
  /// on `errors` that says why) or broken (23).
  bool loadLicense(LicenseContext& context, int width, std::ostream& errors);
  /// Takes `text` as the text of `prompt` and breaks it whole for the
  /// licence's width under `locale`; false (23) when it cannot be broken.
  bool takePrompt(Prompt prompt, const icu::Locale& locale,
                  const icu::UnicodeString& text);
  /// Follows a new `width`: the licence as PagedText::followWidth does,
  /// moving `firstLine`, and every prompt taken broken again. False (23)
  /// when a text cannot be broken again.
  bool followWidth(const icu::Locale& locale, int width, size_t& firstLine);

  /// The licence.
  PagedText& license() { return licenseText; }
  /// The width the texts are broken for.
  int width() const { return licenseText.width(); }
  /// The lines of `prompt`; taken before they are asked for.
  const LineList& lines(Prompt prompt) const { return *of(prompt).lines; }
  /// The rows of the taller of the accept message and the choice prompt.
  int promptHeight() const;
  /// The rows the taller of the two would take at `width` columns; 0 when
  /// they cannot be broken there.
  int promptHeightAt(const icu::Locale& locale, int width) const;

  /// 11 or 23 once a load or a breaking failed, else 0.
  int failure() const { return failureCode; }
  /// The text that could not be broken, for the line that says so:
  /// "licence text", or "message " and the key of the prompt.
  const std::string& unbroken() const { return unbrokenName; }
  /// Why it could not be broken, in words: the system's reason, or that
  /// the text is empty. A breaking that fails once it has started (the
  /// licence's, as far as a screen asks) has run out of memory.
  std::string breakReason() const;

 private:
  struct PromptText {
    icu::UnicodeString text;
    std::unique_ptr<LineList> lines;
  };

  const PromptText& of(Prompt prompt) const {
    return prompts[static_cast<int>(prompt)];
  }
  bool breakPrompt(Prompt prompt, const icu::Locale& locale);

  PagedText licenseText;
  PromptText prompts[3];
  int failureCode = 0;
  std::string unbrokenName = "licence text";
  BreakFailure breakFailure;
};

#endif  // RUVO_CONSOLE_DIALOG_TEXTS_H_
