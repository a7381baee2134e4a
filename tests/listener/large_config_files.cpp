/*
 * Builds the large configuration texts used by the timing test and the benchmark. Each text is a
 * fixed head, a unit repeated with its index, and a tail, and Filled grows it until one more unit
 * would pass kConfigFileSizeLimit. Every text names OLDPC in at least one HOST value.
 * LargeFileAddresses gives a known computer address that appears in none of them.
 */
#include "listener/large_config_files.h"

#include "listener/config_files.h"

namespace {

// The limit as a size_t, so the size sum in Filled is compared without signed conversion.
constexpr std::size_t kSize = static_cast<std::size_t>(kConfigFileSizeLimit);

// Base-36 digits: many short distinct names.
std::string ShortName(std::size_t n) {
  std::string name = "h";
  do {
    name += "0123456789abcdefghijklmnopqrstuvwxyz"[n % 36];
    n /= 36;
  } while (n != 0);
  return name;
}

// `head`, then the units `unit(i)` for as long as they and `tail` fit.
template <typename Unit>
std::string Filled(std::string head, Unit unit, const std::string& tail) {
  for (std::size_t i = 0;; ++i) {
    const std::string next = unit(i);
    // The tail is counted before it is appended, so head plus tail stays within kSize as long as
    // the head and tail alone fit.
    if (head.size() + next.size() + tail.size() > kSize) break;
    head += next;
  }
  return head + tail;
}

}  // namespace

std::vector<LargeConfigFile> LargeConfigFiles() {
  std::vector<LargeConfigFile> files;
  files.push_back({"distinct-hosts",
                   Filled("LISTENER =\n  (ADDRESS_LIST =\n    (ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC)(PORT = 1521))\n",
                          [](std::size_t i) {
                            // Numbers from 100000 keep every host name six digits long, so all
                            // units have one length and no two share a name.
                            return "    (ADDRESS = (PROTOCOL = TCP)(HOST = db" + std::to_string(100000 + i) +
                                   ".corp.example)(PORT = 1521))\n";
                          },
                          "  )\n")});
  files.push_back({"short-hosts", Filled("LISTENER=(ADDRESS=(PROTOCOL=TCP)(HOST=OLDPC)",
                                         [](std::size_t i) {
                                           // A line break after every 64th unit, when i % 64 is
                                           // 63, keeps lines bounded in length.
                                           return "(HOST=" + ShortName(i) + ")" + (i % 64 == 63 ? "\n" : "");
                                         },
                                         "(PORT=1521))\n")});
  // Sixteen lines of 64 KiB, each a run of addresses.
  files.push_back({"long-lines", Filled("LISTENER=",
                                        [](std::size_t i) {
                                          const std::string address =
                                              "(ADDRESS=(PROTOCOL=TCP)(HOST=" + std::string(i % 2 ? "db1" : "OLDPC") +
                                              ")(PORT=1521))";
                                          // Even units name OLDPC and odd ones db1. Every 1300th
                                          // unit starts a new top-level parameter, named L
                                          // followed by its index, on a new line.
                                          return i % 1300 == 1299 ? "\nL" + std::to_string(i) + "=" + address : address;
                                        },
                                        "\n")});
  files.push_back({"one-comment-line",
                   Filled("LISTENER = (ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC)(PORT = 1521))\n#",
                          [](std::size_t i) { return i % 2 ? std::string(" OLDPC.corp.example,") : " OLDPC"; }, "\n")});
  files.push_back({"deep-parentheses",
                   Filled("LISTENER = (ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC)(PORT = 1521))\nX = ",
                          [](std::size_t) { return std::string("(DESCRIPTION = (HOST = OLDPC)"); }, "")});
  // Each with a keyword: a frame of its own each.
  files.push_back({"deep-keywords", Filled("LISTENER = (ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC)(PORT = 1521))\n",
                                           [](std::size_t) { return std::string("(A"); }, "")});
  // Never closed: the reader closes them all at the end.
  files.push_back({"open-parentheses", Filled("LISTENER = (ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC)(PORT = 1521))\n",
                                              [](std::size_t) { return std::string("("); }, "")});
  files.push_back({"long-name-many-hosts",
                   Filled(std::string(256 * 1024, 'L') + " = (ADDRESS = (PROTOCOL = TCP)",
                          [](std::size_t i) { return "(HOST = " + std::string(i % 2 ? "db1" : "OLDPC") + ")"; }, ")")});
  files.push_back({"long-protocol-many-hosts",
                   Filled("LISTENER = (ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC)(PORT = 1521))\nX = (ADDRESS = (PROTOCOL = TCP" +
                              std::string(256 * 1024, 'P') + ")",
                          [](std::size_t i) { return "(HOST=" + ShortName(i) + ")"; }, ")")});
  files.push_back({"tnsnames-aliases", Filled("",
                                              [](std::size_t i) {
                                                return "ALIAS" + std::to_string(i) +
                                                       " =\n  (DESCRIPTION =\n    (ADDRESS = (PROTOCOL = TCP)(HOST = "
                                                       "OLDPC)(PORT = 1521))\n    (CONNECT_DATA = (SERVICE_NAME = "
                                                       "orcl))\n  )\n";
                                              },
                                              "")});
  return files;
}

// Known, with one IPv4 address that no file contains, so the address cannot decide the host
// choice.
ComputerAddresses LargeFileAddresses() { return {true, {Ipv4Address(192, 0, 2, 1)}}; }
