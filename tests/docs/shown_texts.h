// Every text the tool can show, read from its sources, and whether the user
// guide quotes it.
//
// The collector reads the C++ sources as they stand (UTF-8) and follows each
// text to where it is shown:
// - message boxes: the text and caption of every ShowMessage, MessageBoxA
//   and ShowFatalErrorBox call, and the message of every FatalRuntimeError;
// - the status box: what SetStatusText is given, line by line, and every
//   word of a table of texts that it indexes (the state words);
// - the captions of the window's push buttons.
// A text is followed through string literals, named constants, JoinTexts and
// "+", Text(...) and .c_str(), the branches of "?:", local variables (set,
// +=, strcat) and the return values of the program's own functions, with
// the caller's arguments bound to the parameters. Whatever is only known at
// run time (a path, a service name, a list built in a loop) becomes a hole.
// A function that passes one of its parameters on to a box is a wrapper: its
// callers' arguments are collected instead. A text that cannot be read at
// all is reported as a problem, so nothing is skipped silently.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace guide {

// A literal run of bytes, or a hole for a part known only at run time.
struct Piece {
  bool hole = false;
  std::string text;   // literal bytes; empty for a hole
  int parameter = -1; // for a hole: the parameter of the function being read it stands for, or -1
};
using Form = std::vector<Piece>;

enum class Kind { Message, Caption, FatalReport, FatalMessage, StatusLine, StateWord, ButtonCaption };
const char* KindName(Kind kind);

struct ShownText {
  Kind kind;
  Form form;
  std::string where;  // file:line of the call or table
};

struct SourceFile {
  std::string path;
  std::string text;
};

struct Collection {
  std::vector<ShownText> texts;      // one entry per distinct kind and form
  std::vector<std::string> problems; // texts that could not be read
};

Collection CollectShownTexts(const std::vector<SourceFile>& files);

// The guide's notation: a line break inside a text is written "↙", a part
// known only at run time as a placeholder "〈名称〉" that the guide defines
// once at the start of a line.
std::string InGuideNotation(const Form& form);
std::set<std::string> DefinedPlaceholders(const std::string& guide);
std::set<std::string> UsedPlaceholders(const std::string& guide);
// True when the guide holds the form: its literal bytes exactly, with line
// breaks as "↙", and each hole written as one or more defined placeholders.
bool GuideQuotes(const std::string& guide, const Form& form, const std::set<std::string>& placeholders);

}  // namespace guide
