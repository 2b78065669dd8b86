// The pager of the terms of other parties (the non-Venroth terms), which the
// dialog opens on choice "4".
#ifndef RUVO_CONSOLE_TERMS_PAGER_H_
#define RUVO_CONSOLE_TERMS_PAGER_H_

class AnswerReader;
class DialogOutput;
class LicenseContext;

/// Pages the non-Venroth terms of the context's licence directory, a page
/// of the terminal's height a time with the More line under it, until an
/// answer begins with q or Q; every other answer shows the next page,
/// empty behind the end of the terms. Follows the window as the dialog's
/// screens do. False when the terms cannot be loaded or broken (nothing
/// shown); true also when the input ended inside the pager or the output
/// failed (`answers.stopped()` then says so).
bool pageNonVenrothTerms(LicenseContext& context, DialogOutput& output,
                         AnswerReader& answers);

#endif  // RUVO_CONSOLE_TERMS_PAGER_H_
