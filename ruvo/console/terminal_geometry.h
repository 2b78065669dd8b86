// The size of the terminal the dialog fills, measured once per run.
#ifndef RUVO_CONSOLE_TERMINAL_GEOMETRY_H_
#define RUVO_CONSOLE_TERMINAL_GEOMETRY_H_

/// Width of the terminal in columns; 80 until measured.
extern int terminalWidth;
/// Height of the terminal in rows; 24 until measured.
extern int terminalHeight;
/// Rows of every screen that hold neither text nor prompt: two empty lines
/// and the answer row.
extern const int reservedLines;
/// The largest width or height that COLUMNS and LINES may set; a larger
/// value is unusable and ignored.
extern const int largestTerminalDimension;

/// Measures the terminal on standard error, else standard output, else
/// standard input (the first that is a terminal), lets COLUMNS and LINES
/// override it, and writes the result to the diagnostics and the -dimout
/// file.
void measureTerminal();

#endif  // RUVO_CONSOLE_TERMINAL_GEOMETRY_H_
