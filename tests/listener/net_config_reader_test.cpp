#include "listener/net_config_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listener/fixtures.h"

namespace {

struct ReadCase {
  const char* name;
  std::string text;
  std::vector<std::string> hosts;  // "entry|protocol|value"
  std::vector<std::string> comments;
};

std::vector<std::string> HostsOf(const std::string& text, const NetConfig& config) {
  std::vector<std::string> hosts;
  for (const NetHost& host : config.hosts)
    hosts.push_back(std::string(host.entry) + "|" + std::string(host.protocol) + "|" +
                    std::string(SpanOf(text, host.value)));
  return hosts;
}

std::vector<std::string> CommentsOf(const std::string& text, const NetConfig& config) {
  std::vector<std::string> comments;
  for (const TextSpan& span : config.comments) comments.emplace_back(SpanOf(text, span));
  return comments;
}

TEST(ReadNetConfig, FindsHostValuesAndCommentsAsOracleNetReadsThem) {
  const ReadCase cases[] = {
      {"the layout of Oracle's tools", Fixture("listener_typical.ora"),
       {"LISTENER|TCP|OLDPC"},
       {"# listener.ora of the ORCL database server",
        "# Network configuration: C:\\app\\Administrator\\product\\11.2.0\\dbhome_1\\NETWORK\\ADMIN\\listener.ora"}},
      {"compact", "LISTENER=(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=db1)(PORT=1521)))", {"LISTENER|TCP|db1"}, {}},
      {"lower case", "listener = (address = (protocol = tcp)(host = db1)(port = 1572))\n", {"listener|tcp|db1"}, {}},
      {"one parameter per line, tabs, CRLF",
       "LISTENER =\r\n\t(ADDRESS =\r\n\t\t(PROTOCOL\t=\tTCP)\r\n\t\t(HOST\t=\r\n\t\t\tdb1\r\n\t\t)\r\n\t\t(PORT = 1521)\r\n\t)\r\n",
       {"LISTENER|TCP|db1"},
       {}},
      {"blanks inside the parentheses", "L = (ADDRESS = ( PROTOCOL = TCP )( HOST = db1 )(HOST =db2)(PORT = 1))",
       {"L|TCP|db1", "L|TCP|db2"},
       {}},
      {"the protocol after the host", "L = (ADDRESS = (HOST = x)(PORT = p)(PROTOCOL = tcps))", {"L|tcps|x"}, {}},
      {"a commented-out block before the live one",
       "LISTENER =\n#  (ADDRESS = (PROTOCOL = TCP)(HOST = localhost)(PORT = 1521))\n  (ADDRESS = (PROTOCOL = TCP)(HOST = "
       "db1)(PORT = 1521))\n",
       {"LISTENER|TCP|db1"},
       {"#  (ADDRESS = (PROTOCOL = TCP)(HOST = localhost)(PORT = 1521))"}},
      {"a comment where the value starts", "L = (ADDRESS = (PROTOCOL = TCP)(HOST = # was OLDPC\n   db1)(PORT = 1))",
       {"L|TCP|db1"},
       {"# was OLDPC"}},
      {"a comment after a value, at the end of the text", "L = (ADDRESS = (PROTOCOL = TCP)(HOST = db1 # main)",
       {"L|TCP|db1"},
       {"# main)"}},
      {"a # inside quotes is no comment",
       "SID_LIST_L = (SID_DESC = (ENVS = \"A=#1\")(PROGRAM = 'x # y'))\nL = (ADDRESS = (PROTOCOL = TCP)(HOST = db1))",
       {"L|TCP|db1"},
       {}},
      {"a quoted host", "L = (ADDRESS = (PROTOCOL = TCP)(HOST = \"db1\")(PORT = 1))", {"L|TCP|db1"}, {}},
      {"a quote never closed on its line is an ordinary byte",
       "L = (ADDRESS = (PROTOCOL = TCP)(HOST = 'db1)(PORT = 1))\n# it's\nM = (ADDRESS = (PROTOCOL = TCP)(HOST = db2))",
       {"L|TCP|'db1", "M|TCP|db2"},
       {"# it's"}},
      {"IPC first, an IPC address carrying HOST",
       "L = (DESCRIPTION = (ADDRESS = (PROTOCOL = IPC)(KEY = EXTPROC1521))(ADDRESS = (PROTOCOL = IPC)(HOST = "
       "db0)(KEY = K))(ADDRESS = (PROTOCOL = TCP)(HOST = db1)(PORT = 1)))",
       {"L|IPC|db0", "L|TCP|db1"},
       {}},
      {"a HOST left open around another comes first, as in the text",
       "L = (ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC (HOST = db2)(PORT = 1))",
       {"L|TCP|OLDPC", "L||db2"},
       {}},
      {"a keyword after a HOST in the same parentheses", "L = ((HOST = a) ADDRESS (PROTOCOL = TCP))", {"L|TCP|a"}, {}},
      {"a HOST in empty parentheses of its own is no address's", "L = (((HOST = a)) ADDRESS (PROTOCOL = TCP))",
       {"L||a"},
       {}},
      {"a HOST after a million parentheses opened",
       "L = " + std::string(1 << 20, '(') + "ADDRESS = (PROTOCOL = TCP)(HOST = a)" + std::string(1 << 20, ')'),
       {"L|TCP|a"},
       {}},
      {"a HOST outside any address", "L = (DESCRIPTION = (HOST = db1)(PROTOCOL = TCP))", {"L||db1"}, {}},
      {"an empty HOST is no value", "L = (ADDRESS = (PROTOCOL = TCP)(HOST = )(PORT = 1))", {}, {}},
      {"lists of descriptions and addresses, several listeners",
       "ADR_BASE_L1 = C:\\app\\oracle\nL1 =\n  (DESCRIPTION_LIST =\n    (DESCRIPTION =\n      (ADDRESS_LIST =\n        "
       "(ADDRESS = (PROTOCOL = TCP)(HOST = a)(PORT = 1))\n        (ADDRESS = (PROTOCOL = TCP)(HOST = b)(PORT = 2))))\n"
       "    (DESCRIPTION = (ADDRESS = (PROTOCOL = TCPS)(HOST = c)(PORT = 3)))))\n"
       "DEFAULT_SERVICE_L1 = XE\nL2 = (ADDRESS = (PROTOCOL = TCP)(HOST = d)(PORT = 4))",
       {"L1|TCP|a", "L1|TCP|b", "L1|TCPS|c", "L2|TCP|d"},
       {}},
      {"unbalanced parentheses", ")) L = (ADDRESS = (PROTOCOL = TCP)(HOST = db1)(PORT = 1)", {"L|TCP|db1"}, {}},
      {"double-byte text", "# 生产库（旧）\nL = (ADDRESS = (PROTOCOL = TCP)(HOST = 服务器)(PORT = 1))",
       {"L|TCP|服务器"},
       {"# 生产库（旧）"}},
      {"nothing", "", {}, {}},
  };
  for (const auto& c : cases) {
    const NetConfig config = ReadNetConfig(c.text);
    EXPECT_EQ(HostsOf(c.text, config), c.hosts) << c.name;
    EXPECT_EQ(CommentsOf(c.text, config), c.comments) << c.name;
  }
}

}  // namespace
