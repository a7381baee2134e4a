/*
 * Collects the texts a C/C++ program shows its user and tests whether a guide text quotes them.
 * Tokenize turns each source into tokens. Program indexes function definitions, lambdas held in
 * variables, and const constants and tables of texts. Resolver turns an argument expression into
 * forms, which are sequences of literal text and holes for run-time parts. CollectShownTexts finds
 * the calls of the boxes in kSinks and follows parameter holes up through wrapper functions to
 * their callers; it also gathers the words of indexed text tables and push-button captions. The
 * guide functions render a form with ↙ for line breaks and 〈…〉 for holes, and match it against the
 * guide, where a hole stands for one or more defined placeholders.
 */
#include "docs/shown_texts.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <map>
#include <utility>

namespace guide {
namespace {

// ---------------------------------------------------------------- tokens

enum class T { Ident, Str, Num, Punct };

// A lexical token with the line it starts on. Character literals are also stored as Num, with
// their raw body left undecoded. Merged adjacent strings keep the first literal's line.
struct Token {
  T kind;
  std::string text;  // for Str: the decoded bytes
  int line;
};

// One source's path and tokens. Range and Function point at a File by address.
struct File {
  std::string path;
  std::vector<Token> tokens;
};

bool IsIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The bytes of a string literal's body, escapes decoded.
std::string DecodeEscapes(const std::string& body) {
  std::string out;
  for (std::size_t i = 0; i < body.size(); ++i) {
    // A backslash as the last byte has nothing to escape and is copied as it is.
    if (body[i] != '\\' || i + 1 >= body.size()) {
      out.push_back(body[i]);
      continue;
    }
    const char e = body[++i];
    switch (e) {
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      case 't': out.push_back('\t'); break;
      case 'a': out.push_back('\a'); break;
      case 'b': out.push_back('\b'); break;
      case 'f': out.push_back('\f'); break;
      case 'v': out.push_back('\v'); break;
      case 'x': {
        int value = 0;
        // A hex escape takes every hex digit that follows, so "\x41" gives byte 65, and "\x4g"
        // gives byte 4 followed by 'g'.
        while (i + 1 < body.size() && std::isxdigit(static_cast<unsigned char>(body[i + 1]))) {
          const char h = body[++i];
          // OR-ing 0x20 lowercases A–F, so one formula covers both cases: 'B' becomes 'b', which
          // gives 11.
          value = value * 16 + (IsDigit(h) ? h - '0' : (h | 0x20) - 'a' + 10);
        }
        out.push_back(static_cast<char>(value));
        break;
      }
      default:
        // An octal escape takes at most three digits: "\101" gives 65, while "\1018" gives 65
        // followed by a literal '8'.
        if (e >= '0' && e <= '7') {
          int value = e - '0';
          for (int n = 0; n < 2 && i + 1 < body.size() && body[i + 1] >= '0' && body[i + 1] <= '7'; ++n)
            value = value * 8 + (body[++i] - '0');
          out.push_back(static_cast<char>(value));
        } else {
          out.push_back(e);  // \\ \" \' \?
        }
    }
  }
  return out;
}

// Drops whitespace, comments and preprocessor lines, and counts newlines so each token records its
// line for Where.
std::vector<Token> Tokenize(const std::string& s) {
  std::vector<Token> tokens;
  int line = 1;
  // lineStart survives blanks, so a '#' preceded only by spaces still starts a directive, while a
  // '#' after any token is punctuation.
  bool lineStart = true;
  std::size_t i = 0;
  // Merging here makes "Disk " "full" a single Str "Disk full", so texts split across source lines
  // resolve as one literal.
  const auto push = [&](T kind, std::string text) {
    // Adjacent string literals are one literal.
    if (kind == T::Str && !tokens.empty() && tokens.back().kind == T::Str) {
      tokens.back().text += text;
      return;
    }
    tokens.push_back({kind, std::move(text), line});
  };
  while (i < s.size()) {
    const char c = s[i];
    if (c == '\n') {
      ++line;
      lineStart = true;
      ++i;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      ++i;
      continue;
    }
    if (c == '#' && lineStart) {  // a preprocessor line, continuations included
      while (i < s.size() && s[i] != '\n') {
        // A backslash-newline continues the directive. The line counter still advances, so later
        // tokens keep correct line numbers.
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '\n') {
          ++line;
          ++i;
        }
        ++i;
      }
      continue;
    }
    lineStart = false;
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
      while (i < s.size() && s[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      const std::size_t end = s.find("*/", i + 2);
      // An unclosed block comment swallows the rest of the input. Newlines inside it are counted
      // so that lines stay right.
      const std::size_t stop = end == std::string::npos ? s.size() : end + 2;
      line += static_cast<int>(std::count(s.begin() + static_cast<std::ptrdiff_t>(i),
                                          s.begin() + static_cast<std::ptrdiff_t>(stop), '\n'));
      i = stop;
      continue;
    }
    if (IsIdentStart(c)) {
      std::size_t j = i;
      while (j < s.size() && IsIdentChar(s[j])) ++j;
      const std::string word = s.substr(i, j - i);
      // A prefix counts only when a quote follows directly, so an identifier named u or L
      // elsewhere stays an Ident.
      const bool prefix = word == "u8" || word == "u" || word == "U" || word == "L" || word == "R" ||
                          word == "u8R" || word == "uR" || word == "UR" || word == "LR";
      if (prefix && j < s.size() && s[j] == '"') {
        if (word.back() == 'R') {  // raw literal: R"delim( ... )delim"
          const std::size_t open = s.find('(', j);
          // For R"x(a)x" the closing delimiter is )x" and the body is "a". The body is kept
          // verbatim, without escape decoding.
          const std::string delimiter = ")" + s.substr(j + 1, open - j - 1) + "\"";
          const std::size_t close = s.find(delimiter, open);
          const std::string body = s.substr(open + 1, close - open - 1);
          line += static_cast<int>(std::count(body.begin(), body.end(), '\n'));
          push(T::Str, body);
          i = close + delimiter.size();
          continue;
        }
        // Only the prefix is consumed. The next pass lexes the quoted part as an ordinary literal,
        // which push may then merge with its neighbours.
        i = j;  // an ordinary literal with an encoding prefix
        continue;
      }
      push(T::Ident, word);
      i = j;
      continue;
    }
    if (c == '"' || c == '\'') {
      std::size_t j = i + 1;
      while (j < s.size() && s[j] != c) j += s[j] == '\\' ? 2 : 1;
      const std::string body = s.substr(i + 1, j - i - 1);
      // Character literals become Num tokens, so they never join strings or count as texts.
      push(c == '"' ? T::Str : T::Num, c == '"' ? DecodeEscapes(body) : body);
      i = j + 1;
      continue;
    }
    // A number runs over letters, dots and digit separators, so 0x1F, 3.5f and 1'000 are each one
    // token.
    if (IsDigit(c) || (c == '.' && i + 1 < s.size() && IsDigit(s[i + 1]))) {
      std::size_t j = i;
      while (j < s.size() && (IsIdentChar(s[j]) || s[j] == '.' || s[j] == '\'')) ++j;
      push(T::Num, s.substr(i, j - i));
      i = j;
      continue;
    }
    static const char* const kLong[] = {"::", "->", "+=", "-=", "==", "!=", "&&", "||", "<=", ">=", "++", "--"};
    // Two-character operators from kLong win over the single character. Anything else is one
    // character, so "<<" yields two "<" tokens.
    std::string op(1, c);
    for (const char* candidate : kLong)
      if (s.compare(i, 2, candidate) == 0) op = candidate;
    push(T::Punct, op);
    i += op.size();
  }
  return tokens;
}

// ------------------------------------------------------- program structure

struct Range {
  // A half-open span of tokens in one file. A default Range has no file.
  const File* file = nullptr;
  std::size_t begin = 0;  // token indices, end exclusive
  std::size_t end = 0;
};

struct Function {
  std::string name;
  std::vector<std::string> parameters;
  // The body's range excludes the braces themselves.
  Range body;  // inside the braces
};

struct Constant {
  Range value;                // for a single text
  std::vector<Range> table;   // for a table of texts
  // isTable selects which of value and table is meaningful.
  bool isTable = false;
};

// These are words that can stand before "(" without naming a function. IsCall and Index use the
// list to reject such calls and definitions, Local to tell a use after return or case from a
// declaration, and Index to decide which words may be return types.
const std::set<std::string> kKeywords = {"if",     "for",    "while",    "switch", "catch",  "return", "sizeof",
                                          "alignof", "decltype", "static_assert", "else", "do", "new", "delete",
                                          "case",   "throw",  "defined"};

// The boxes and the status box, with the argument that holds the text and
// the one that holds the caption (-1: none).
struct Sink {
  // Argument indices count from zero.
  int textArgument;
  int captionArgument;
  Kind kind;
};
// Maps each box's name to where its text and caption sit in the call's arguments, and to the Kind
// its text is filed under. For example, MessageBoxA takes its text from argument 1 and its caption
// from argument 2.
const std::map<std::string, Sink> kSinks = {
    {"ShowMessage", {0, 2, Kind::Message}},
    {"MessageBoxA", {1, 2, Kind::Message}},
    {"ShowFatalErrorBox", {0, 1, Kind::FatalReport}},
    {"FatalRuntimeError", {1, -1, Kind::FatalMessage}},
    {"SetStatusText", {0, -1, Kind::StatusLine}},
};

// Given the index of an opening bracket, returns the index of its matching closer, counting only
// that bracket kind. Returns t.size() when the bracket is unclosed, so callers run to the end.
std::size_t Match(const std::vector<Token>& t, std::size_t open) {
  const std::string& o = t[open].text;
  const std::string c = o == "(" ? ")" : o == "[" ? "]" : "}";
  int depth = 0;
  for (std::size_t i = open; i < t.size(); ++i) {
    if (t[i].kind != T::Punct) continue;
    if (t[i].text == o) ++depth;
    if (t[i].text == c && --depth == 0) return i;
  }
  return t.size();
}

bool IsPunct(const Token& token, const char* text) { return token.kind == T::Punct && token.text == text; }

// Top-level pieces of [begin, end) split at `separator`.
std::vector<Range> Split(const Range& r, const char* separator) {
  // Any bracket kind raises the depth, so "a, f(b, c), {d, e}" splits into three parts. An empty
  // range gives one empty part, and a trailing separator gives an empty last part.
  std::vector<Range> parts;
  const auto& t = r.file->tokens;
  std::size_t start = r.begin;
  int depth = 0;
  for (std::size_t i = r.begin; i < r.end; ++i) {
    if (t[i].kind == T::Punct) {
      const std::string& p = t[i].text;
      if (p == "(" || p == "[" || p == "{") ++depth;
      if (p == ")" || p == "]" || p == "}") --depth;
      if (depth == 0 && p == separator) {
        parts.push_back({r.file, start, i});
        start = i + 1;
      }
    }
  }
  parts.push_back({r.file, start, r.end});
  return parts;
}

class Program {
 public:
  explicit Program(const std::vector<SourceFile>& sources) {
    for (const SourceFile& source : sources) files_.push_back({source.path, Tokenize(source.text)});
    // Indexing starts only once every file is stored, because Index keeps File pointers into
    // files_ that a later push_back could move.
    for (const File& file : files_) Index(file);
  }

  const std::vector<File>& Files() const { return files_; }
  const std::vector<Function>& Functions() const { return functions_; }

  // Returns every function of that name in index order: overloads, same-named functions in other
  // files and named lambdas.
  std::vector<const Function*> FunctionsNamed(const std::string& name) const {
    std::vector<const Function*> found;
    for (const Function& f : functions_)
      if (f.name == name) found.push_back(&f);
    return found;
  }

  // The innermost function whose body holds token `at` of `file`.
  const Function* Enclosing(const File* file, std::size_t at) const {
    // Nested bodies start later, so the containing body with the largest begin is the innermost; a
    // lambda inside a function thus wins over the function. Returns null at file scope.
    const Function* best = nullptr;
    for (const Function& f : functions_)
      if (f.body.file == file && f.body.begin <= at && at < f.body.end &&
          (best == nullptr || f.body.begin > best->body.begin))
        best = &f;
    return best;
  }

  // A named constant, preferring one of the same file.
  const Constant* ConstantNamed(const std::string& name, const File* file) const {
    // With no match in the same file, the last match in map order from another file is returned,
    // or null if none exists.
    const Constant* any = nullptr;
    for (const auto& [key, constant] : constants_) {
      if (key.second != name) continue;
      if (key.first == file) return &constant;
      any = &constant;
    }
    return any;
  }

  // True when token i is the name of a call (not a definition or declaration).
  bool IsCall(const File& file, std::size_t i) const {
    const auto& t = file.tokens;
    // Examples: "return ShowMessage(" and "x = ShowMessage(" are calls. "int ShowMessage(" and
    // "Foo* ShowMessage(" are not. "return *Get(" is a call, because return precedes the '*'.
    if (t[i].kind != T::Ident || i + 1 >= t.size() || !IsPunct(t[i + 1], "(")) return false;
    if (kKeywords.count(t[i].text) != 0) return false;
    // Index marks the names of the definitions it found, so a definition never reads as a call to
    // itself.
    if (definitionNames_.count({&file, i}) != 0) return false;
    // Walk back over a qualification (A::B::name).
    std::size_t k = i;
    while (k >= 2 && IsPunct(t[k - 1], "::") && t[k - 2].kind == T::Ident) k -= 2;
    // At the start of the file no return type can precede the name, so it is taken as a call.
    if (k == 0) return true;
    const Token& before = t[k - 1];
    // An identifier just before the name is read as its return type, unless it is return, else or
    // case.
    if (before.kind == T::Ident) return before.text == "return" || before.text == "else" || before.text == "case";
    // After a type: a declaration such as "std::int32_t ShowMessage(...);".
    if (IsPunct(before, ">") || IsPunct(before, "~")) return false;
    if ((IsPunct(before, "*") || IsPunct(before, "&")) && k >= 2 && t[k - 2].kind == T::Ident &&
        t[k - 2].text != "return")
      return false;
    return true;
  }

 private:
  // Makes three passes over one file: function definitions, then lambdas held in variables, then
  // const constants outside the bodies found in the first pass.
  void Index(const File& file) {
    const auto& t = file.tokens;
    std::vector<std::pair<std::size_t, std::size_t>> bodies;
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
      if (t[i].kind != T::Ident || !IsPunct(t[i + 1], "(") || kKeywords.count(t[i].text) != 0) continue;
      const std::size_t close = Match(t, i + 1);
      std::size_t k = close + 1;
      // Skips the qualifiers after a parameter list (const, noexcept, override, final and
      // ref-qualifiers), so "int Get() const {" still reaches its body.
      while (k < t.size() && ((t[k].kind == T::Ident && (t[k].text == "const" || t[k].text == "noexcept" ||
                                                        t[k].text == "override" || t[k].text == "final")) ||
                              IsPunct(t[k], "&") || IsPunct(t[k], "&&")))
        ++k;
      // Without a following brace, the name is a declaration or a call, not a definition.
      if (k >= t.size() || !IsPunct(t[k], "{")) continue;
      // Something must stand before the name: a return type or a qualification.
      std::size_t q = i;
      while (q >= 2 && IsPunct(t[q - 1], "::") && t[q - 2].kind == T::Ident) q -= 2;
      if (q == 0) continue;
      const Token& before = t[q - 1];
      // "void Show(", "std::vector<int> Get(" and "char* Name(" pass this test. "; Macro(x) {"
      // fails because ";" precedes it. "; A::B(" passes through the qualification.
      const bool typed = (before.kind == T::Ident && kKeywords.count(before.text) == 0 && before.text != "return") ||
                         IsPunct(before, ">") || IsPunct(before, "*") || IsPunct(before, "&") || q != i;
      if (!typed) continue;
      Function f;
      f.name = t[i].text;
      for (const Range& p : Split({&file, i + 2, close}, ",")) {
        std::string name;
        // A parameter's name is its last identifier before any default: "const std::string& text =
        // {}" gives "text". An unnamed parameter gets the last word of its type.
        for (std::size_t j = p.begin; j < p.end && !IsPunct(t[j], "="); ++j)
          if (t[j].kind == T::Ident) name = t[j].text;
        // An empty list or a lone "void" gives no parameters.
        if (!(p.begin == p.end || (p.end - p.begin == 1 && name == "void"))) f.parameters.push_back(name);
      }
      const std::size_t bodyEnd = Match(t, k);
      f.body = {&file, k + 1, bodyEnd};
      // The brace positions are kept so that the constant pass can skip declarations inside
      // function bodies.
      bodies.push_back({k, bodyEnd});
      definitionNames_.insert({&file, i});
      functions_.push_back(std::move(f));
    }
    // A lambda kept in a variable ("auto warn = [&](TextView what) {...};")
    // is read as a function of that name.
    for (std::size_t i = 0; i + 3 < t.size(); ++i) {
      // Matches the pattern: name = [captures](parameters) ... {.
      if (t[i].kind != T::Ident || !IsPunct(t[i + 1], "=") || !IsPunct(t[i + 2], "[")) continue;
      const std::size_t captureEnd = Match(t, i + 2);
      if (captureEnd + 1 >= t.size() || !IsPunct(t[captureEnd + 1], "(")) continue;
      const std::size_t close = Match(t, captureEnd + 1);
      std::size_t k = close + 1;
      while (k < t.size() && !IsPunct(t[k], "{") && !IsPunct(t[k], ";")) ++k;  // mutable, -> type
      if (k >= t.size() || !IsPunct(t[k], "{")) continue;
      Function f;
      f.name = t[i].text;
      for (const Range& p : Split({&file, captureEnd + 2, close}, ",")) {
        std::string name;
        for (std::size_t j = p.begin; j < p.end && !IsPunct(t[j], "="); ++j)
          if (t[j].kind == T::Ident) name = t[j].text;
        if (p.begin != p.end) f.parameters.push_back(name);
      }
      f.body = {&file, k + 1, Match(t, k)};
      functions_.push_back(std::move(f));
    }
    // Constants: "name = value;" and "name[] = {texts};" outside function bodies.
    const auto inBody = [&](std::size_t at) {
      for (const auto& [open, close] : bodies)
        if (open < at && at < close) return true;
      return false;
    };
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
      if (t[i].kind != T::Ident || inBody(i)) continue;
      // Only what cannot change is a constant: a program-wide variable
      // (the database service's name, say) is a run-time part.
      bool fixed = false;
      // Walks back to the start of the statement (after ";", "{" or "}"). The name counts as fixed
      // if const or constexpr appears anywhere there, as in "static const char* kName = ...".
      for (std::size_t k = i; k > 0 && !IsPunct(t[k - 1], ";") && !IsPunct(t[k - 1], "{") && !IsPunct(t[k - 1], "}"); --k)
        if (t[k - 1].text == "const" || t[k - 1].text == "constexpr") fixed = true;
      if (!fixed) continue;
      if (IsPunct(t[i + 1], "=")) {
        std::size_t end = i + 2;
        while (end < t.size() && !IsPunct(t[end], ";")) {
          // Bracketed groups are skipped whole, so a ";" inside a lambda or an initializer does
          // not end the value.
          if (IsPunct(t[end], "(") || IsPunct(t[end], "{") || IsPunct(t[end], "[")) end = Match(t, end);
          ++end;
        }
        Constant c;
        c.value = {&file, i + 2, end};
        // A later definition with the same name in the same file replaces an earlier one.
        constants_[{&file, t[i].text}] = c;
      } else if (IsPunct(t[i + 1], "[")) {
        const std::size_t close = Match(t, i + 1);
        // Only "name[...] = {" makes a table; forms such as "name[3];" are skipped.
        if (close + 2 >= t.size() || !IsPunct(t[close + 1], "=") || !IsPunct(t[close + 2], "{")) continue;
        const std::size_t end = Match(t, close + 2);
        Constant c;
        c.isTable = true;
        bool texts = true;
        for (const Range& element : Split({&file, close + 3, end}, ",")) {
          if (element.begin == element.end) continue;  // a trailing comma
          // A table is kept only when each element is a single string token; one number or
          // expression discards the whole table. Adjacent strings are already merged, so "a" "b"
          // is one element.
          if (element.end - element.begin != 1 || t[element.begin].kind != T::Str) texts = false;
          c.table.push_back(element);
        }
        if (texts && !c.table.empty()) constants_[{&file, t[i].text}] = c;
      }
    }
  }

  std::vector<File> files_;
  std::vector<Function> functions_;
  // Holds the (file, token index) of each definition's name, for IsCall.
  std::set<std::pair<const File*, std::size_t>> definitionNames_;
  // Keyed by file and name, so ConstantNamed can prefer the file the name is used in.
  std::map<std::pair<const File*, std::string>, Constant> constants_;
};

// ------------------------------------------------------------ resolution

using Forms = std::vector<Form>;
// Caps the number of forms per expression. kDeepest bounds nested resolution, which also stops
// calls or constants that refer to each other in a cycle.
constexpr std::size_t kMostForms = 64;
constexpr int kDeepest = 24;

// A form of one hole. A parameter of 0 or more names the parameter the hole stands for; -1 is an
// unknown run-time part.
Form Hole(int parameter = -1) { return {Piece{true, "", parameter}}; }

// Literal meets literal by merging: ["Disk "] joined with ["full", hole] gives ["Disk full",
// hole]. Empty literal pieces are dropped.
Form Joined(const Form& a, const Form& b) {
  Form out = a;
  for (const Piece& p : b) {
    if (!out.empty() && !p.hole && !out.back().hole) {
      out.back().text += p.text;
    } else if (!out.empty() && p.hole && out.back().hole) {
      // Two run-time parts side by side read as one.
      if (out.back().parameter != p.parameter) out.back().parameter = -1;
    } else if (p.hole || !p.text.empty()) {
      out.push_back(p);
    }
  }
  return out;
}

struct Context {
  const Function* function = nullptr;      // whose locals and parameters are read
  std::map<std::string, Forms> bindings;   // parameters bound by a caller
  // When bound is true, a parameter missing from bindings, such as a defaulted one the caller left
  // out, becomes an unknown hole rather than a parameter hole.
  bool bound = false;                      // parameters without binding are plain holes
};

class Resolver {
 public:
  explicit Resolver(const Program& program) : program_(program) {}

  // Set by Capped and never cleared. CollectShownTexts reports it once.
  bool overflowed = false;  // some text had more than kMostForms forms

  // The tables of texts that a shown text indexes: their words are shown.
  std::map<std::pair<const File*, std::size_t>, const Constant*> tables;

  // Returns every form the expression may take. The tests run in order: whole parentheses, then a
  // top-level ternary, then a top-level "+", then a single operand. An empty range, or one nested
  // too deep, gives an unknown hole.
  Forms Resolve(const Range& r, const Context& ctx, int depth = 0) {
    if (depth > kDeepest || r.begin >= r.end) return {Hole()};
    const auto& t = r.file->tokens;
    // Whole expression in parentheses.
    if (IsPunct(t[r.begin], "(") && Match(t, r.begin) == r.end - 1) return Resolve({r.file, r.begin + 1, r.end - 1}, ctx, depth + 1);
    // c ? a : b gives both.
    int level = 0;
    for (std::size_t i = r.begin; i < r.end; ++i) {
      if (t[i].kind == T::Punct && (t[i].text == "(" || t[i].text == "[" || t[i].text == "{")) ++level;
      if (t[i].kind == T::Punct && (t[i].text == ")" || t[i].text == "]" || t[i].text == "}")) --level;
      if (level == 0 && IsPunct(t[i], "?")) {
        int nested = 0;
        int inner = 0;
        for (std::size_t j = i + 1; j < r.end; ++j) {
          if (t[j].kind == T::Punct && (t[j].text == "(" || t[j].text == "[" || t[j].text == "{")) ++inner;
          if (t[j].kind == T::Punct && (t[j].text == ")" || t[j].text == "]" || t[j].text == "}")) --inner;
          if (inner != 0) continue;
          if (IsPunct(t[j], "?")) ++nested;
          // The pairing counts nested "?" marks. In "a ? b ? c : d : e" the second ":" is chosen,
          // giving the forms of "b ? c : d" and of "e". The condition is never resolved.
          if (IsPunct(t[j], ":") && nested-- == 0) {
            Forms out = Resolve({r.file, i + 1, j}, ctx, depth + 1);
            const Forms other = Resolve({r.file, j + 1, r.end}, ctx, depth + 1);
            out.insert(out.end(), other.begin(), other.end());
            return Capped(out);
          }
        }
      }
    }
    // a + b + c joins.
    const std::vector<Range> parts = Split(r, "+");
    // An empty first part means a leading unary "+", which is not a join. "+=" and "++" are
    // separate tokens and never split here.
    if (parts.size() > 1 && parts.front().begin != parts.front().end) {
      Forms out = {Form()};
      // Each part multiplies the set: "a" + (x ? "b" : "c") + "d" gives "abd" and "acd".
      for (const Range& part : parts) out = Product(out, Resolve(part, ctx, depth + 1));
      return out;
    }
    return Operand(r, ctx, depth);
  }

 private:
  Forms Capped(Forms forms) {
    // Sorting and unique by Key remove duplicate forms. On overflow, the first 64 in key order are
    // kept.
    std::sort(forms.begin(), forms.end(), [](const Form& a, const Form& b) { return Key(a) < Key(b); });
    forms.erase(std::unique(forms.begin(), forms.end(), [](const Form& a, const Form& b) { return Key(a) == Key(b); }),
                forms.end());
    if (forms.size() > kMostForms) {
      overflowed = true;  // reported: a form left out would go unchecked
      forms.resize(kMostForms);
    }
    return forms;
  }
  static std::string Key(const Form& f) {
    std::string key;
    // Holes become a separator byte around their parameter number, so forms that differ only in a
    // hole's parameter stay distinct.
    for (const Piece& p : f) key += p.hole ? std::string("\x01") + std::to_string(p.parameter) + "\x01" : p.text;
    return key;
  }
  // Joins every pairing: 3 forms by 2 forms give 6 joined forms before capping.
  Forms Product(const Forms& a, const Forms& b) {
    Forms out;
    for (const Form& x : a)
      for (const Form& y : b) out.push_back(Joined(x, y));
    return Capped(out);
  }

  Forms Operand(const Range& r, const Context& ctx, int depth) {
    const auto& t = r.file->tokens;
    std::size_t i = r.begin;
    // A lone string token is its own text. Anything starting with a number, an operator or a cast
    // is an unknown hole.
    if (t[i].kind == T::Str && r.end - r.begin == 1) return {{Piece{false, t[i].text, -1}}};
    if (t[i].kind != T::Ident) return {Hole()};
    // Skip a qualification: std::string, ::JoinTexts.
    while (i + 2 < r.end && IsPunct(t[i + 1], "::") && t[i + 2].kind == T::Ident) i += 2;
    const std::string name = t[i].text;
    std::size_t after = i + 1;
    Forms value;
    if (after < r.end && IsPunct(t[after], "(")) {
      const std::size_t close = Match(t, after);
      value = Call(name, {r.file, after + 1, close}, ctx, depth);
      after = close + 1;
    } else if (after < r.end && IsPunct(t[after], "[")) {
      const Constant* table = program_.ConstantNamed(name, r.file);
      if (table == nullptr || !table->isTable) return {Hole()};
      // Indexing a table of texts gives an unknown hole, but the table is recorded by its first
      // element's location, so each table's words are gathered once as state words.
      tables[{table->table.front().file, table->table.front().begin}] = table;
      value = {Hole()};
      after = Match(t, after) + 1;
    } else {
      value = Name(name, r.file, ctx, depth);
    }
    // What may follow: .c_str() and .data() keep the text; other members do not.
    if (after == r.end) return value;
    // "name.c_str()" keeps the text; "name.size()" or any other trailing member makes the operand
    // a hole.
    if (after + 4 == r.end && IsPunct(t[after], ".") && (t[after + 1].text == "c_str" || t[after + 1].text == "data") &&
        IsPunct(t[after + 2], "(") && IsPunct(t[after + 3], ")"))
      return value;
    return {Hole()};
  }

  Forms Call(const std::string& name, const Range& args, const Context& ctx, int depth) {
    // Empty parentheses give no arguments rather than one empty argument.
    const std::vector<Range> list = args.begin == args.end ? std::vector<Range>() : Split(args, ",");
    if (name == "JoinTexts" || name == "JoinTextList") {
      Forms out = {Form()};
      for (Range a : list) {
        const auto& t = a.file->tokens;
        // A braced list contributes its elements in turn, so JoinTexts({"a", x}, "b") gives "a",
        // then x's forms, then "b".
        if (a.begin < a.end && IsPunct(t[a.begin], "{") && Match(t, a.begin) == a.end - 1) {
          for (const Range& inner : Split({a.file, a.begin + 1, a.end - 1}, ","))
            out = Product(out, Resolve(inner, ctx, depth + 1));
          continue;
        }
        out = Product(out, Resolve(a, ctx, depth + 1));
      }
      return out;
    }
    static const std::set<std::string> kSameText = {"Text", "TextView", "string", "string_view", "ReportText"};
    // With exactly one argument, these names act as conversions that keep the text.
    if (kSameText.count(name) != 0 && list.size() == 1) return Resolve(list[0], ctx, depth + 1);
    // A box's own result is not a text.
    if (kSinks.count(name) != 0) return {Hole()};
    // One of the program's own functions: what it returns, with the
    // arguments bound to its parameters.
    const Function* callee = nullptr;
    for (const Function* f : program_.FunctionsNamed(name))
      if (f->parameters.size() >= list.size() && (callee == nullptr || f->parameters.size() == list.size())) callee = f;
    if (callee == nullptr || depth > kDeepest) return {Hole()};
    Context inner;
    inner.function = callee;
    inner.bound = true;
    // Arguments are resolved in the caller's context and then bound, by position, to the callee's
    // parameter names.
    for (std::size_t a = 0; a < list.size(); ++a) inner.bindings[callee->parameters[a]] = Resolve(list[a], ctx, depth + 1);
    Forms out;
    const auto& t = callee->body.file->tokens;
    for (std::size_t i = callee->body.begin; i < callee->body.end; ++i) {
      // Only returns whose innermost function is the callee count, so returns inside a nested
      // lambda are skipped. The forms of all counted returns are united.
      if (!(t[i].kind == T::Ident && t[i].text == "return") || program_.Enclosing(callee->body.file, i) != callee) continue;
      std::size_t end = i + 1;
      while (end < callee->body.end && !IsPunct(t[end], ";")) {
        if (IsPunct(t[end], "(") || IsPunct(t[end], "{") || IsPunct(t[end], "[")) end = Match(t, end);
        ++end;
      }
      const Forms returned = Resolve({callee->body.file, i + 1, end}, inner, depth + 1);
      out.insert(out.end(), returned.begin(), returned.end());
    }
    // A function with no return statement yields an unknown hole.
    return out.empty() ? Forms{Hole()} : Capped(out);
  }

  // Looks a name up first among the current function's parameters, then its locals, then the
  // non-table constants; otherwise it is unknown.
  Forms Name(const std::string& name, const File* file, const Context& ctx, int depth) {
    if (ctx.function != nullptr) {
      const auto& params = ctx.function->parameters;
      const auto p = std::find(params.begin(), params.end(), name);
      if (p != params.end()) {
        const auto bound = ctx.bindings.find(name);
        if (bound != ctx.bindings.end()) return bound->second;
        // Only the function whose box call is being read is unbound, so only its parameters yield
        // indexed holes, which CollectShownTexts follows to callers.
        return {Hole(ctx.bound ? -1 : static_cast<int>(p - params.begin()))};
      }
      Forms local;
      if (Local(name, ctx, depth, local)) return local;
    }
    const Constant* c = program_.ConstantNamed(name, file);
    // Constants are read with an empty context, since they sit outside function bodies.
    if (c != nullptr && !c->isTable) return Resolve(c->value, Context(), depth + 1);
    return {Hole()};
  }

  // A local variable of the function being read: the union of what it is
  // set to, followed by what is appended to it. Set or appended to in a
  // loop, or from itself, it is a run-time part.
  bool Local(const std::string& name, const Context& ctx, int depth, Forms& out) {
    const Function& f = *ctx.function;
    const auto& t = f.body.file->tokens;
    // Marks every token from after a for or while header to the end of its body or single
    // statement, and every token of a do block.
    std::vector<bool> inLoop(t.size(), false);
    for (std::size_t i = f.body.begin; i < f.body.end; ++i) {
      if (t[i].kind == T::Ident && (t[i].text == "for" || t[i].text == "while") && i + 1 < f.body.end &&
          IsPunct(t[i + 1], "(")) {
        const std::size_t close = Match(t, i + 1);
        std::size_t end = close + 1;
        if (end < f.body.end && IsPunct(t[end], "{")) {
          end = Match(t, end);
        } else {
          while (end < f.body.end && !IsPunct(t[end], ";")) ++end;
        }
        for (std::size_t j = close + 1; j <= end && j < t.size(); ++j) inLoop[j] = true;
      }
      if (t[i].kind == T::Ident && t[i].text == "do" && i + 1 < f.body.end && IsPunct(t[i + 1], "{")) {
        const std::size_t end = Match(t, i + 1);
        for (std::size_t j = i + 1; j <= end && j < t.size(); ++j) inLoop[j] = true;
      }
    }
    struct Step {
      bool set;
      Range value;
      std::size_t at;
    };
    std::vector<Step> steps;
    // Passed by address to a call, Fill(&name): that call sets it.
    bool setByCall = false;
    const auto statementEnd = [&](std::size_t from) {
      std::size_t end = from;
      while (end < f.body.end && !IsPunct(t[end], ";")) {
        if (IsPunct(t[end], "(") || IsPunct(t[end], "{") || IsPunct(t[end], "[")) end = Match(t, end);
        ++end;
      }
      return end;
    };
    for (std::size_t i = f.body.begin; i < f.body.end; ++i) {
      if (t[i].kind != T::Ident) continue;
      // obj.name, p->name and X::name refer to other variables.
      const bool member = i > 0 && (IsPunct(t[i - 1], ".") || IsPunct(t[i - 1], "->") || IsPunct(t[i - 1], "::"));
      // "&name" after "(" or "," passes the address to a call; once seen, the whole variable
      // becomes an unknown hole.
      if (t[i].text == name && !member && i >= 2 && IsPunct(t[i - 1], "&") &&
          (IsPunct(t[i - 2], "(") || IsPunct(t[i - 2], ","))) {
        setByCall = true;
        continue;
      }
      if (t[i].text == name && !member && i + 1 < f.body.end) {
        const bool afterKeyword = i > 0 && t[i - 1].kind == T::Ident && kKeywords.count(t[i - 1].text) != 0;
        // A name is declared when it follows a type word, ">", "&" or "*", as in "std::string msg
        // =" or "char* p =". After return or case it is a use instead.
        const bool declared = i > 0 && !afterKeyword && (t[i - 1].kind == T::Ident || IsPunct(t[i - 1], ">") ||
                                        IsPunct(t[i - 1], "&") || IsPunct(t[i - 1], "*"));
        std::size_t next = i + 1;
        // In "char buf[64] = ..." the size is skipped to reach the "=".
        if (declared && IsPunct(t[next], "[")) next = Match(t, next) + 1;  // char name[64] = ...
        if (IsPunct(t[next], "=")) {
          steps.push_back({true, {f.body.file, next + 1, statementEnd(next + 1)}, i});
        } else if (IsPunct(t[next], "+=")) {
          steps.push_back({false, {f.body.file, next + 1, statementEnd(next + 1)}, i});
        } else if (declared && (IsPunct(t[next], "(") || IsPunct(t[next], "{"))) {
          // "std::string msg("x")" or "msg{...}" take the bracket contents as the value.
          steps.push_back({true, {f.body.file, next + 1, Match(t, next)}, i});
        } else if (declared && IsPunct(t[next], ";")) {
          // A declaration without an initializer counts as set to an empty text.
          steps.push_back({true, {f.body.file, next, next}, i});  // declared empty
        } else if (IsPunct(t[next], ".") && next + 2 < f.body.end && IsPunct(t[next + 2], "(") &&
                   (t[next + 1].text == "append" || t[next + 1].text == "push_back")) {
          steps.push_back({false, {f.body.file, next + 3, Match(t, next + 2)}, i});
        }
      }
      // strcat(name, value)
      if (t[i].text == "strcat" && i + 3 < f.body.end && IsPunct(t[i + 1], "(") && t[i + 2].text == name &&
          IsPunct(t[i + 3], ",")) {
        // strcat(name, v) appends v. The step's position is that of the strcat token, for the loop
        // check.
        steps.push_back({false, {f.body.file, i + 4, Match(t, i + 1)}, i});
      }
    }
    // When the name is not a local of this function, Name falls through to the constants.
    if (steps.empty()) return false;
    if (setByCall) {
      out = {Hole()};
      return true;
    }
    for (const Step& s : steps) {
      bool selfReferring = false;
      for (std::size_t j = s.value.begin; j < s.value.end; ++j)
        if (t[j].kind == T::Ident && t[j].text == name) selfReferring = true;
      // Any step inside a loop, or a set that reads the variable itself ("msg = msg + x"), makes
      // the whole variable unknown, because the number of repetitions cannot be read.
      if (inLoop[s.at] || (s.set && selfReferring)) {
        out = {Hole()};
        return true;
      }
    }
    Forms base;
    // Sets are united wherever they stand, and appends follow in token order. For example,
    // "std::string m = ok ? "Saved" : "Failed"; m += ".";" gives "Saved." and "Failed.".
    for (const Step& s : steps) {
      if (!s.set) continue;
      const Forms v = s.value.begin == s.value.end ? Forms{Form()} : Resolve(s.value, ctx, depth + 1);
      base.insert(base.end(), v.begin(), v.end());
    }
    // When the variable is only appended to, its start is set elsewhere, so it begins as a hole.
    if (base.empty()) base = {Hole()};  // only appended to: set elsewhere
    for (const Step& s : steps)
      if (!s.set) base = Product(base, Resolve(s.value, ctx, depth + 1));
    out = Capped(base);
    return true;
  }

 private:
  const Program& program_;
};

// A form with no non-empty literal piece has nothing readable to show.
bool HasLiteral(const Form& form) {
  for (const Piece& p : form)
    if (!p.hole && !p.text.empty()) return true;
  return false;
}

// Returns the parameter index of the first hole tied to a parameter, or -1 if there is none.
int ParameterHole(const Form& form) {
  for (const Piece& p : form)
    if (p.hole && p.parameter >= 0) return p.parameter;
  return -1;
}

// The status box's text, line by line; empty lines dropped.
std::vector<Form> Lines(const Form& form) {
  // ["Ready\r\n", hole, " files"] gives the lines ["Ready"] and [hole, " files"]. "\r\n" counts as
  // one break, and the empty middle line of "a\n\nb" is dropped.
  std::vector<Form> lines(1);
  for (const Piece& p : form) {
    if (p.hole) {
      lines.back() = Joined(lines.back(), {p});
      continue;
    }
    std::string rest = p.text;
    for (;;) {
      const std::size_t br = rest.find_first_of("\r\n");
      if (br == std::string::npos) {
        lines.back() = Joined(lines.back(), {Piece{false, rest, -1}});
        break;
      }
      lines.back() = Joined(lines.back(), {Piece{false, rest.substr(0, br), -1}});
      lines.emplace_back();
      rest = rest.substr(rest.compare(br, 2, "\r\n") == 0 ? br + 2 : br + 1);
    }
  }
  std::vector<Form> kept;
  for (const Form& line : lines)
    if (!line.empty()) kept.push_back(line);
  return kept;
}

// Returns the token's location as path:line.
std::string Where(const File& file, std::size_t at) { return file.path + ":" + std::to_string(file.tokens[at].line); }

}  // namespace

// Gives readable labels used in problem messages; "?" is returned for a value the switch does not
// name.
const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Message: return "message box text";
    case Kind::Caption: return "message box caption";
    case Kind::FatalReport: return "fatal error report";
    case Kind::FatalMessage: return "fatal error message";
    case Kind::StatusLine: return "status line";
    case Kind::StateWord: return "state word";
    case Kind::ButtonCaption: return "button caption";
  }
  return "?";
}

Collection CollectShownTexts(const std::vector<SourceFile>& files) {
  Collection result;
  const Program program(files);
  Resolver resolver(program);
  // Deduplicates by kind and text with all holes collapsed, so a text shown from several places is
  // kept with the first location found.
  std::set<std::pair<int, std::string>> seen;
  const auto add = [&](Kind kind, const Form& form, const std::string& where) {
    std::string key;
    for (const Piece& p : form) key += p.hole ? std::string("\x01") : p.text;
    if (seen.insert({static_cast<int>(kind), key}).second) result.texts.push_back({kind, form, where});
  };

  // A box reached through wrappers: functions that pass a parameter on to
  // it. chain[0] holds the box's call, whose arguments are args[0]; each
  // further chain[k] calls chain[k - 1] with the arguments args[k].
  struct Reach {
    // The name of the box that is finally called.
    std::string sink;
    std::vector<const Function*> chain;
    std::vector<Range> args;
  };
  // One argument of the box's call, the chain's parameters bound from the
  // outermost call, which is read in `outer`.
  const auto argument = [&](const Reach& reach, int index, const Context& outer) {
    Context ctx = outer;
    // Binding runs from the outermost call inward. args[last] is resolved in outer to bind
    // chain[last-1]'s parameters, and so on down to chain[0], in whose context the box's argument
    // is finally read. With chain [Warn] and a call Warn("Disk full"), the box's text becomes
    // "Disk full".
    for (std::size_t k = reach.args.size() - 1; k >= 1; --k) {
      const Function* callee = reach.chain[k - 1];
      Context next;
      next.function = callee;
      next.bound = true;
      const std::vector<Range> list = Split(reach.args[k], ",");
      for (std::size_t a = 0; a < list.size() && a < callee->parameters.size(); ++a)
        next.bindings[callee->parameters[a]] = resolver.Resolve(list[a], ctx);
      ctx = next;
    }
    const std::vector<Range> list = Split(reach.args[0], ",");
    // A missing argument, including caption index -1, gives no forms.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return Forms();
    return resolver.Resolve(list[static_cast<std::size_t>(index)], ctx);
  };

  std::vector<Reach> pending;
  // Keyed by function and call location, so each wrapper is queued at most once per box call. This
  // ends the loop even when functions wrap each other.
  std::set<std::pair<const Function*, std::string>> wrappers;
  // Reads one reach whose outermost call stands in `outer`'s function.
  const auto read = [&](const Reach& reach, const Context& outer, const std::string& where) {
    const Sink& sink = kSinks.at(reach.sink);
    // The boxes' own definitions pass their parameters down: nothing to read.
    const bool insideBox = outer.function != nullptr && kSinks.count(outer.function->name) != 0;
    bool readable = false;
    for (const Form& form : argument(reach, sink.textArgument, outer)) {
      // A parameter hole means the text comes from this function's callers, so the reach, extended
      // with this function, is queued instead of added.
      if (ParameterHole(form) >= 0 && !insideBox) {
        readable = true;
        // The text comes from this function's caller.
        if (wrappers.insert({outer.function, reach.sink + ":" + where}).second) {
          Reach further = reach;
          further.chain.push_back(outer.function);
          pending.push_back(further);
        }
        continue;
      }
      // Forms of unknown holes only are skipped. If no form was readable at all, a problem is
      // reported.
      if (!HasLiteral(form)) continue;
      readable = true;
      if (sink.kind == Kind::StatusLine) {
        // Status-line texts are split so that each line is listed on its own.
        for (const Form& line : Lines(form)) add(Kind::StatusLine, line, where);
      } else {
        add(sink.kind, form, where);
      }
    }
    if (!readable && !insideBox)
      result.problems.push_back(where + ": cannot read the " + KindName(sink.kind) + " given to " + reach.sink);
    for (const Form& caption : argument(reach, sink.captionArgument, outer))
      if (HasLiteral(caption) && ParameterHole(caption) < 0) add(Kind::Caption, caption, where);
  };

  for (const File& file : program.Files()) {
    const auto& t = file.tokens;
    for (std::size_t i = 0; i < t.size(); ++i) {
      // Covers every box call anywhere, including at file scope, where outer.function stays null.
      if (t[i].kind != T::Ident || kSinks.count(t[i].text) == 0 || !program.IsCall(file, i)) continue;
      Context outer;
      outer.function = program.Enclosing(&file, i);
      // The reach starts with no chain; its only argument range is the tokens between the call's
      // parentheses.
      read({t[i].text, {}, {{&file, i + 2, Match(t, i + 1)}}}, outer, Where(file, i));
    }
  }
  // Pending reaches are handled last in, first out. Each one finds every call of its outermost
  // wrapper and reads it with that call's arguments appended, which may queue further wrappers.
  while (!pending.empty()) {
    const Reach reach = pending.back();
    pending.pop_back();
    const Function* wrapper = reach.chain.back();
    for (const File& file : program.Files()) {
      const auto& t = file.tokens;
      for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind != T::Ident || t[i].text != wrapper->name || !program.IsCall(file, i)) continue;
        Reach call = reach;
        call.args.push_back({&file, i + 2, Match(t, i + 1)});
        Context outer;
        outer.function = program.Enclosing(&file, i);
        read(call, outer, Where(file, i));
      }
    }
  }

  if (resolver.overflowed)
    result.problems.push_back("a text has more than " + std::to_string(kMostForms) + " forms: not all were read");

  // The words of every table of texts that a shown text indexes.
  for (const auto& [key, table] : resolver.tables) {
    // Index admits only single-string elements, so each element's token text is the word.
    for (const Range& element : table->table)
      add(Kind::StateWord, {Piece{false, element.file->tokens[element.begin].text, -1}},
          Where(*element.file, element.begin));
  }

  // The captions of the window's push buttons: rows of a layout table whose
  // kind is ControlKind::PushButton; the row's first text is the control's
  // name, the others are what the button shows.
  for (const File& file : program.Files()) {
    const auto& t = file.tokens;
    for (std::size_t i = 0; i + 2 < t.size(); ++i) {
      if (!(t[i].text == "ControlKind" && IsPunct(t[i + 1], "::") && t[i + 2].text == "PushButton")) continue;
      std::size_t open = i;
      while (open > 0 && !IsPunct(t[open], "{")) --open;
      const std::size_t close = Match(t, open);
      bool first = true;
      for (std::size_t j = open; j < close; ++j) {
        if (t[j].kind != T::Str) continue;
        if (!first && !t[j].text.empty()) add(Kind::ButtonCaption, {Piece{false, t[j].text, -1}}, Where(file, j));
        first = false;
      }
    }
  }
  return result;
}

// ------------------------------------------------------------- the guide

namespace {
// These marks are UTF-8 bytes. kBreak marks a line break, and kOpen and kClose enclose a
// placeholder name.
const std::string kBreak = u8"↙";
const std::string kOpen = u8"〈";
const std::string kClose = u8"〉";

// "a\r\nb\nc" becomes "a↙b↙c": a CRLF pair and a lone CR or LF each give one mark.
std::string WithBreaks(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += kBreak;
      ++i;
    } else if (text[i] == '\r' || text[i] == '\n') {
      out += kBreak;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// The placeholder at `at` ("〈name〉"), its end in `end`; empty if none.
std::string PlaceholderAt(const std::string& guide, std::size_t at, std::size_t& end) {
  // at must point at an open mark; otherwise the result is empty and end is left unchanged.
  if (guide.compare(at, kOpen.size(), kOpen) != 0) return "";
  const std::size_t close = guide.find(kClose, at + kOpen.size());
  // The name is rejected when the close mark starts more than 64 bytes after the open mark.
  if (close == std::string::npos || close - at > 64) return "";
  const std::string name = guide.substr(at + kOpen.size(), close - at - kOpen.size());
  // A newline or another open mark inside means the text is not a placeholder.
  if (name.empty() || name.find('\n') != std::string::npos || name.find(kOpen) != std::string::npos) return "";
  end = close + kClose.size();
  return name;
}

bool MatchFrom(const std::string& guide, std::size_t at, const std::vector<std::string>& parts, std::size_t k,
               const std::set<std::string>& placeholders) {
  // Matches parts[k..] starting at at. Literal parts must appear verbatim; an empty part is a
  // hole.
  if (k == parts.size()) return true;
  if (!parts[k].empty()) {
    if (guide.compare(at, parts[k].size(), parts[k]) != 0) return false;
    return MatchFrom(guide, at + parts[k].size(), parts, k + 1, placeholders);
  }
  // A hole: one or more defined placeholders side by side.
  std::size_t end = 0;
  std::size_t pos = at;
  // A hole takes the shortest run of placeholders first, then extends it. For parts ["Saved ", "",
  // "."], "Saved 〈dir〉〈file〉." matches once the hole has taken two placeholders. A name that is
  // undefined or malformed ends the attempt.
  for (;;) {
    const std::string name = PlaceholderAt(guide, pos, end);
    if (name.empty() || placeholders.count(name) == 0) return false;
    pos = end;
    if (MatchFrom(guide, pos, parts, k + 1, placeholders)) return true;
  }
}
}  // namespace

std::string InGuideNotation(const Form& form) {
  std::string out;
  // Every hole, whether tied to a parameter or not, shows as 〈…〉.
  for (const Piece& p : form) out += p.hole ? kOpen + u8"…" + kClose : WithBreaks(p.text);
  return out;
}

std::set<std::string> UsedPlaceholders(const std::string& guide) {
  std::set<std::string> used;
  // Collects every well-formed placeholder anywhere in the guide, defined or not.
  for (std::size_t at = guide.find(kOpen); at != std::string::npos; at = guide.find(kOpen, at + 1)) {
    std::size_t end = 0;
    const std::string name = PlaceholderAt(guide, at, end);
    if (!name.empty()) used.insert(name);
  }
  return used;
}

std::set<std::string> DefinedPlaceholders(const std::string& guide) {
  std::set<std::string> defined;
  std::size_t lineStart = 0;
  while (lineStart < guide.size()) {
    std::size_t lineEnd = guide.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = guide.size();
    std::size_t at = lineStart;
    while (at < lineEnd && (guide[at] == ' ' || guide[at] == '-' || guide[at] == '*' || guide[at] == '|')) ++at;
    std::size_t end = 0;
    const std::string name = PlaceholderAt(guide, at, end);
    if (!name.empty()) defined.insert(name);
    lineStart = lineEnd + 1;
  }
  return defined;
}

bool GuideQuotes(const std::string& guide, const Form& form, const std::set<std::string>& placeholders) {
  std::vector<std::string> parts;  // literal texts; "" for a hole
  for (const Piece& p : form) parts.push_back(p.hole ? std::string() : WithBreaks(p.text));
  // A form with no pieces counts as quoted.
  if (parts.empty()) return true;
  // A form that starts with text is tried at each occurrence of that text; one that starts with a
  // hole is tried at each open mark.
  if (!parts.front().empty()) {
    for (std::size_t at = guide.find(parts.front()); at != std::string::npos; at = guide.find(parts.front(), at + 1))
      if (MatchFrom(guide, at, parts, 0, placeholders)) return true;
    return false;
  }
  for (std::size_t at = guide.find(kOpen); at != std::string::npos; at = guide.find(kOpen, at + 1))
    if (MatchFrom(guide, at, parts, 0, placeholders)) return true;
  return false;
}

}  // namespace guide
