// Closing MainWindow while the tool still owes a start: the start would be
// lost without a word, and Oracle left down. Asked first; the answer decides.
#pragma once

// The close box, Close in the system menu or Alt+F4: true when the window
// may close. With a start owed, only a real OK in the question closes (its
// default button is Cancel); then the owed work is dropped as the window
// goes. Nothing is asked otherwise, also while only the watch of a repair
// runs: closing then loses only its verdict.
bool MayCloseMainWindow();
