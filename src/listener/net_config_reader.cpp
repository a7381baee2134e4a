#include "listener/net_config_reader.h"

// Read byte by byte: every byte that has a meaning here ("(", ")", "=", "#",
// quotes, blanks) is below 0x40, and the second byte of a GBK character
// never is, so no such byte is ever taken from inside a character.

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool IsQuote(char c) { return c == '"' || c == '\''; }
bool EndsWord(char c) { return IsBlank(c) || c == '(' || c == ')' || c == '=' || c == '#'; }

TextSpan MakeSpan(std::size_t start, std::size_t end) {
  return {static_cast<std::int32_t>(start), static_cast<std::int32_t>(end - start)};
}

constexpr std::int32_t kNoHost = -1;

// A parenthesis opened and not yet closed. Kept small, as spans, and a run
// of empty ones as one: a file may open a million of them.
struct Frame {
  TextSpan keyword;                 // the first word after "(", empty until read
  TextSpan value;                   // trimmed, inside its quotes
  TextSpan protocol;                // the value of its own PROTOCOL parameter
  TextSpan port;                    // the value of its own PORT parameter
  std::int32_t lastHost = kNoHost;  // its own last HOST parameter, an index into the result
  std::int32_t emptyInside = 0;     // parentheses opened inside it, one in another, with nothing read yet
  bool afterEquals = false;         // its "=" has been read
  bool hasValue = false;            // a plain or quoted value followed the "="
};

// Nothing read in it that a parenthesis opened inside could change.
bool IsEmpty(const Frame& frame) { return frame.keyword.length == 0 && !frame.afterEquals; }

struct ReadState {
  TextView text;
  std::size_t at = 0;
  NetConfig config;
  std::vector<Frame> open;
  // For each host of the result, the one before it among its parent's own:
  // a frame lists its hosts without a list of its own, which keeps a frame
  // small and a file of a million parentheses quick.
  std::vector<std::int32_t> previousHost;
  TextView entry;  // the top-level parameter being read
  TextSpan lastTopWord;
  bool haveTopWord = false;
};

std::size_t LineEnd(TextView text, std::size_t from) {
  while (from < text.size() && text[from] != '\r' && text[from] != '\n') ++from;
  return from;
}

void ReadComment(ReadState& s) {
  const std::size_t end = LineEnd(s.text, s.at);
  s.config.comments.push_back(MakeSpan(s.at, end));
  s.at = end;
}

void SkipBlanksAndComments(ReadState& s) {
  while (s.at < s.text.size()) {
    if (IsBlank(s.text[s.at])) {
      ++s.at;
    } else if (s.text[s.at] == '#') {
      ReadComment(s);
    } else {
      break;
    }
  }
}

// The quote that closes the one at `at`, on the same line; npos when there
// is none (the quote is then an ordinary byte).
std::size_t ClosingQuote(TextView text, std::size_t at) {
  for (std::size_t i = at + 1; i < text.size() && text[i] != '\r' && text[i] != '\n'; ++i)
    if (text[i] == text[at]) return i;
  return TextView::npos;
}

// The value after the "=" of a parameter in parentheses; false when nested
// parameters (or nothing) follow instead.
bool ReadValue(ReadState& s, TextSpan& value) {
  SkipBlanksAndComments(s);
  const TextView text = s.text;
  if (s.at >= text.size() || text[s.at] == '(' || text[s.at] == ')') return false;
  if (IsQuote(text[s.at])) {
    const std::size_t close = ClosingQuote(text, s.at);
    if (close != TextView::npos) {
      value = MakeSpan(s.at + 1, close);
      s.at = close + 1;
      return true;
    }
  }
  const std::size_t start = s.at;
  std::size_t end = start;
  while (end < text.size() && text[end] != '(' && text[end] != ')' && text[end] != '#') ++end;
  s.at = end;
  while (end > start && IsBlank(text[end - 1])) --end;
  value = MakeSpan(start, end);
  return true;
}

// A run of bytes up to a blank, parenthesis, "=" or "#"; a quoted run
// (with its quotes) when it opens with a quote closed on the same line.
TextSpan ReadWord(ReadState& s) {
  const std::size_t start = s.at;
  if (IsQuote(s.text[start])) {
    const std::size_t close = ClosingQuote(s.text, start);
    if (close != TextView::npos) {
      s.at = close + 1;
      return MakeSpan(start, s.at);
    }
  }
  std::size_t end = start + 1;
  while (end < s.text.size() && !EndsWord(s.text[end])) ++end;
  s.at = end;
  return MakeSpan(start, end);
}

// A HOST parameter is taken where its value stands, not where its
// parenthesis closes: one left open around another keeps its place in the
// order of the text.
void TakeHost(ReadState& s) {
  s.config.hosts.push_back({s.open.back().value, TextView(), TextView(), s.entry});
  const auto host = static_cast<std::int32_t>(s.config.hosts.size() - 1);
  s.previousHost.push_back(kNoHost);
  if (s.open.size() < 2) return;
  Frame& parent = s.open[s.open.size() - 2];
  // Inside a run of empty parentheses: its parent has no keyword.
  if (parent.emptyInside > 0) return;
  s.previousHost[host] = parent.lastHost;
  parent.lastHost = host;
}

// The innermost open parenthesis, about to take a word or an "=": one of a
// run of empty ones is made a frame of its own first.
Frame& Innermost(ReadState& s) {
  if (s.open.back().emptyInside > 0) {
    --s.open.back().emptyInside;
    s.open.emplace_back();
  }
  return s.open.back();
}

void Close(ReadState& s) {
  // One of a run of empty parentheses: closing it changes nothing.
  if (s.open.back().emptyInside > 0) {
    --s.open.back().emptyInside;
    return;
  }
  const Frame frame = s.open.back();
  s.open.pop_back();
  Frame* parent = s.open.empty() ? nullptr : &s.open.back();
  const TextView keyword = SpanOf(s.text, frame.keyword);
  const bool ownValue = frame.hasValue && parent != nullptr && parent->emptyInside == 0;
  if (SameIgnoringCase(keyword, "PROTOCOL") && ownValue) {
    parent->protocol = frame.value;
  } else if (SameIgnoringCase(keyword, "PORT") && ownValue) {
    parent->port = frame.value;
  } else if (SameIgnoringCase(keyword, "ADDRESS")) {
    // The protocol and the port may come after the host: known only now.
    for (std::int32_t host = frame.lastHost; host != kNoHost; host = s.previousHost[static_cast<std::size_t>(host)]) {
      s.config.hosts[static_cast<std::size_t>(host)].protocol = SpanOf(s.text, frame.protocol);
      s.config.hosts[static_cast<std::size_t>(host)].port = SpanOf(s.text, frame.port);
    }
  }
}

}  // namespace

TextView SpanOf(TextView text, const TextSpan& span) {
  return text.substr(static_cast<std::size_t>(span.start), static_cast<std::size_t>(span.length));
}

NetConfig ReadNetConfig(TextView text) {
  ReadState s;
  s.text = text;
  while (s.at < text.size()) {
    const char c = text[s.at];
    if (IsBlank(c)) {
      ++s.at;
    } else if (c == '#') {
      ReadComment(s);
    } else if (c == '(') {
      if (!s.open.empty() && IsEmpty(s.open.back())) {
        ++s.open.back().emptyInside;
      } else {
        s.open.emplace_back();
      }
      s.haveTopWord = false;
      ++s.at;
    } else if (c == ')') {
      if (!s.open.empty()) Close(s);  // a stray one closes nothing
      ++s.at;
    } else if (c == '=') {
      ++s.at;
      if (s.open.empty()) {
        // A top-level parameter: its name is the word before the "=".
        if (s.haveTopWord) s.entry = SpanOf(text, s.lastTopWord);
        s.haveTopWord = false;
      } else if (s.open.back().emptyInside > 0 || !s.open.back().afterEquals) {
        Frame& frame = Innermost(s);
        frame.afterEquals = true;
        frame.hasValue = ReadValue(s, frame.value);
        if (frame.hasValue && SameIgnoringCase(SpanOf(text, frame.keyword), "HOST")) TakeHost(s);
      }
    } else {
      const TextSpan word = ReadWord(s);
      if (s.open.empty()) {
        s.lastTopWord = word;
        s.haveTopWord = true;
      } else if (s.open.back().emptyInside > 0 || IsEmpty(s.open.back())) {
        Innermost(s).keyword = word;
      }
    }
  }
  while (!s.open.empty()) Close(s);
  return s.config;
}
