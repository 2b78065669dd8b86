// The size of the terminal the dialog fills, measured when the dialog
// starts and, while the terminal alone sets it, again before every screen.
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

/// True when the size came from the terminal alone at the last
/// measureTerminal (neither COLUMNS nor LINES set), so that the dialog
/// follows the window as the person resizes it.
bool followsWindow();

/// When followsWindow(), asks the terminal for its size again as
/// measureTerminal does and updates terminalWidth and terminalHeight, with
/// a diagnostic line when they changed; the -dimout file keeps the size at
/// the start. Nothing otherwise.
void measureWindowAgain();

#endif  // RUVO_CONSOLE_TERMINAL_GEOMETRY_H_
