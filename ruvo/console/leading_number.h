// The number at the start of a typed answer or an environment value.
#ifndef RUVO_CONSOLE_LEADING_NUMBER_H_
#define RUVO_CONSOLE_LEADING_NUMBER_H_

/// Reads the number that `text` begins with, as atoi would: leading white
/// space, an optional sign, the decimal digits; anything after them is
/// ignored. True with `number` set when there are digits and their value
/// fits an int; false (`number` untouched) when there are none or it does
/// not fit.
bool readLeadingNumber(const char* text, int& number);

#endif  // RUVO_CONSOLE_LEADING_NUMBER_H_
