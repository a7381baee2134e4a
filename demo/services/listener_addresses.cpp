#include "listener_addresses.h"

#include <cctype>
#include <cstddef>

namespace stand_in {

namespace {

// One parenthesised entry, (NAME = value) or (NAME = (...)(...)), or a
// top-level parameter.
struct Node {
  std::string name;
  std::string value;
  std::vector<Node> children;
};

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string Trimmed(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

class Reader {
 public:
  explicit Reader(const std::string& text) : text_(text) {}

  std::vector<Node> TopLevel() {
    std::vector<Node> entries;
    for (SkipBlanks(); at_ < text_.size(); SkipBlanks()) {
      if (text_[at_] == '(' || text_[at_] == ')') {  // a stray list: read over it
        if (text_[at_] == '(') List();
        else ++at_;
        continue;
      }
      Node entry;
      entry.name = Trimmed(Until("=\n"));
      // The entry is dropped when Until stopped at a newline or the end of the text; the next
      // SkipBlanks then passes over that newline.
      if (at_ >= text_.size() || text_[at_] != '=') continue;  // a line without "=": not a parameter
      ++at_;
      SkipBlanks();
      if (at_ < text_.size() && text_[at_] == '(') {
        // A value made of several lists in a row, as in LISTENER =
        // (DESCRIPTION=...)(DESCRIPTION=...), keeps each list as a child.
        while (at_ < text_.size() && text_[at_] == '(') {
          entry.children.push_back(List());
          SkipBlanks();
        }
      } else {
        entry.value = Trimmed(Until("\n"));
      }
      entries.push_back(entry);
    }
    return entries;
  }

 private:
  // At '(': reads up to and past the matching ')'.
  Node List() {
    Node node;
    ++at_;
    // The name ends at '=', '(' or ')'. A plain value runs up to the closing ')' and is trimmed.
    node.name = Trimmed(Until("=()"));
    if (at_ < text_.size() && text_[at_] == '=') {
      ++at_;
      SkipBlanks();
      if (at_ < text_.size() && text_[at_] == '(') {
        while (at_ < text_.size() && text_[at_] == '(') {
          node.children.push_back(List());
          SkipBlanks();
        }
      } else {
        node.value = Trimmed(Until(")"));
      }
    }
    // Whatever else is left before the closing parenthesis is passed over.
    while (at_ < text_.size() && text_[at_] != ')') {
      if (text_[at_] == '(') List();
      else ++at_;
    }
    // When the text ends before a ')', the node is returned as far as it was read.
    if (at_ < text_.size()) ++at_;
    return node;
  }

  // Reads up to (not past) one of `stops`, a quoted part whole.
  std::string Until(const char* stops) {
    std::string read;
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '"') {
        const std::size_t close = text_.find('"', at_ + 1);
        const std::size_t end = close == std::string::npos ? text_.size() : close + 1;
        read += text_.substr(at_, end - at_);
        at_ = end;
        continue;
      }
      // '#' starts a comment only at the start of the text or after whitespace, so a '#' inside a
      // word is kept. The newline that ends the comment is not consumed.
      if (c == '#' && (at_ == 0 || std::isspace(static_cast<unsigned char>(text_[at_ - 1])))) {
        while (at_ < text_.size() && text_[at_] != '\n') ++at_;
        continue;
      }
      bool stop = false;
      for (const char* s = stops; *s != '\0'; ++s) stop = stop || c == *s;
      if (stop) break;
      read += c;
      ++at_;
    }
    return read;
  }

  void SkipBlanks() {
    while (at_ < text_.size()) {
      if (text_[at_] == '#') {
        while (at_ < text_.size() && text_[at_] != '\n') ++at_;
      } else if (std::isspace(static_cast<unsigned char>(text_[at_]))) {
        ++at_;
      } else {
        break;
      }
    }
  }

  // Only a reference is held, so the string must outlive the Reader.
  const std::string& text_;
  std::size_t at_ = 0;
};

std::string ValueOf(const Node& node, const char* name) {
  for (const Node& child : node.children)
    if (Upper(child.name) == name) return child.value;
  return std::string();
}

void CollectAddresses(const Node& node, std::vector<Address>* addresses) {
  if (Upper(node.name) == "ADDRESS") {
    const std::string protocol = ValueOf(node, "PROTOCOL");
    const std::string kind = Upper(protocol);
    // Only TCP and TCPS addresses are kept, with the protocol as written. HOST or PORT is empty
    // when the entry lacks it. An ADDRESS node is never searched any deeper.
    if (kind == "TCP" || kind == "TCPS") addresses->push_back({protocol, ValueOf(node, "HOST"), ValueOf(node, "PORT")});
    return;
  }
  for (const Node& child : node.children) CollectAddresses(child, addresses);
}

}  // namespace

std::vector<Address> ListenerAddresses(const std::string& listenerOra, const std::string& listener) {
  std::vector<Address> addresses;
  const std::string wanted = Upper(listener);
  for (const Node& entry : Reader(listenerOra).TopLevel())
    if (Upper(entry.name) == wanted) CollectAddresses(entry, &addresses);
  return addresses;
}

std::string Parameter(const std::string& listenerOra, const std::string& name) {
  const std::string wanted = Upper(name);
  std::string value;
  for (const Node& entry : Reader(listenerOra).TopLevel())
    if (Upper(entry.name) == wanted && entry.children.empty()) value = entry.value;
  return value;
}

std::string ListenerOfService(const std::string& serviceName) {
  const std::string mark = "TNSLISTENER";
  // For example, "OracleOraDb11g_home1TNSListener" has nothing after the mark and gives
  // "LISTENER", while a name ending "TNSListenerLSNR2" gives "LSNR2", in its original case.
  const std::size_t at = Upper(serviceName).find(mark);
  if (at == std::string::npos) return "LISTENER";
  const std::string rest = serviceName.substr(at + mark.size());
  return rest.empty() ? "LISTENER" : rest;
}

}  // namespace stand_in
