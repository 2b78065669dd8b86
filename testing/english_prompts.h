// What the English dialog says, as the tests expect to see it.
#ifndef TESTING_ENGLISH_PROMPTS_H_
#define TESTING_ENGLISH_PROMPTS_H_

#include <string>
#include <vector>

namespace testing_support {

/// The start of every English choice prompt, before its extra choices.
const std::string englishContinue =
    "Press Enter to continue viewing the license agreement, or, Enter \"1\" "
    "to accept the agreement, \"2\" to decline it or \"99\" to go back to the "
    "previous screen";
/// The choice prompt of a run with terms of other parties.
const std::string englishChoiceWithTerms =
    englishContinue + ", \"3\" Print, \"4\" Read non-Venroth terms.\n";
/// The choice prompt of a run without them.
const std::string englishChoice = englishContinue + ", \"3\" Print.\n";
/// The prompt of the screen that reaches the end of the text.
const std::string englishAccept =
    "You have completed viewing the license agreement. Enter \"1\" to accept "
    "the agreement or \"2\" to decline it. If you choose to decline the "
    "agreement, installation will not be completed and you will not be able "
    "to use the Program.\n";
/// The confirmation that follows a "2".
const std::string englishConfirm =
    "You have chosen to decline the license agreement. Installation of the "
    "Program will be terminated. If you are sure you want to decline the "
    "license agreement, enter \"2\" again to confirm. Otherwise, enter \"1\" "
    "to accept the license agreement, or press Enter to continue reading the "
    "agreement.\n";
/// The message of a failed print.
const std::string printerError =
    "A printer error occurred. The License Agreement will not be printed.";
/// The last row of a page of the pager.
const std::string moreLine = "-- More, \"q\" to quit --";

/// The last word of each prompt above, which stands on the prompt's last
/// row however the terminal breaks it: a terminal run waits for one of them
/// before it answers.
const std::vector<std::string> englishPromptEnds = {"Print.", "terms.",
                                                    "Program.", "agreement."};

}  // namespace testing_support

#endif  // TESTING_ENGLISH_PROMPTS_H_
