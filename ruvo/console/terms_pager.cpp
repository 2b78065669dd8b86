#include "terms_pager.h"

#include <cstddef>

#include <unicode/unistr.h>

#include "answer_reader.h"
#include "diagnostics.h"
#include "dialog_output.h"
#include "dialog_texts.h"
#include "license_context.h"
#include "line_list.h"
#include "screen_composition.h"
#include "screen_layout.h"
#include "terminal_geometry.h"

namespace {

const char* const moreLine = "-- More, \"q\" to quit --\n";
// The pager's prompt is its More line.
const int moreLineRows = 1;

}  // namespace

bool pageNonVenrothTerms(LicenseContext& context, DialogOutput& output,
                         AnswerReader& answers) {
  icu::UnicodeString terms;
  if (!context.getNonVenrothLicenseText(terms)) {
    debugLine("Error getting non-Venroth license text");
    return false;
  }
  PagedText paged;
  if (!paged.breakFor(context.getLocale(), terms, terminalWidth)) {
    debugLine("Failed breakText for non-Venroth license text");
    return false;
  }
  LineList more;
  if (!more.push_back(icu::UnicodeString(moreLine, -1, US_INV)))
    return false;
  size_t position = 0;
  char answer[answerBufferSize];
  for (;;) {
    measureWindowAgain();
    // The page goes on with the line that now holds its first unit; if the
    // terms cannot be broken again, the old lines serve.
    if (!paged.followWidth(context.getLocale(), terminalWidth, position))
      debugLine("Failed breakText for non-Venroth license text");
    // The More line counts as the pager's prompt: without it every page was
    // a row taller than the terminal and its first line scrolled away
    // unseen.
    const ScreenLayout layout = layOutScreen(terminalHeight, moreLineRows,
                                             AnswerReader::echoedInPlace());
    ScreenContent page;
    page.text = &paged.lines().lines();
    page.firstLine = position;
    while (position - page.firstLine < static_cast<size_t>(layout.textRows) &&
           paged.lines().hasLine(position))
      ++position;
    page.endLine = position;
    page.emptyText = EmptyText::filled;
    page.prompt = &more;
    page.promptHeight = moreLineRows;
    if (!output.deliver(composeScreen(page, layout)))
      break;
    answers.read(answer, sizeof answer);
    if (answers.stopped() || answer[0] == 'q' || answer[0] == 'Q')
      break;
  }
  return true;
}
