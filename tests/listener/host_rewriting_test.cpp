/*
 * Tests for the host rewriting: ReplaceHostName and ReplaceAddressText swap a name or address only
 * where it stands as a whole token, RewriteOldHost applies that to the HOST values and comments of
 * a configuration text and leaves every other parameter alone, and RewriteSpans splices the
 * replacements into given byte spans. Every case writes out the exact text expected back, and each
 * table row streams its name into the failure message so a failing row can be found. The
 * double-byte cases pair a lead byte with an ASCII byte, so that a match may never start on a
 * trailing byte or fold its letter case. The RewriteSpans test keeps a SimulatedWindows alive,
 * which records the fatal message box, and catches the process end as a ProcessEnded exception.
 */
#include "listener/host_rewriting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listener/fixtures.h"
#include "listener/host_rewriting_internal.h"
#include "support/simulated_windows.h"
#include "support/text_compare.h"

namespace {

// One row of a replacement table: a label for the failure output, the input text and the exact
// text expected back.
struct HostCase {
  const char* name;
  const char* text;
  const char* expected;
};

// A match counts only where the neighbouring bytes are not letters, digits, underscores, hyphens
// or part of a double-byte character. In this default mode a dot after the name is allowed, so the
// first label of a dotted name is replaced.
TEST(ReplaceHostName, ReplacesTheHostOnlyAsAWholeName) {
  const HostCase cases[] = {
      {"alone", "DBSRV", "NEWPC"},
      {"any letter case", "(HOST = dbsrv) # DbSrv", "(HOST = NEWPC) # NEWPC"},
      {"inside a longer name", "DBSRV9 XDBSRV ORCL_DBSRV DBSRV_A DBSRV-2 2DBSRV", "DBSRV9 XDBSRV ORCL_DBSRV DBSRV_A DBSRV-2 2DBSRV"},
      {"a dot ends a name", "dbsrv.corp.example", "NEWPC.corp.example"},
      {"next to punctuation", "(DBSRV)=DBSRV,\"DBSRV\"", "(NEWPC)=NEWPC,\"NEWPC\""},
      {"after a double-byte character", "库DBSRV 库 DBSRV", "库DBSRV 库 NEWPC"},
      {"before a double-byte character", "DBSRV库", "DBSRV库"},
      {"never from a second byte: B0 44 is one character", "\xB0" "DBSRV", "\xB0" "DBSRV"},
      {"lone lead byte at the end is kept", "DBSRV \xB0", "NEWPC \xB0"},
      {"line breaks", "DBSRV\r\nDBSRV", "NEWPC\r\nNEWPC"},
  };
  // Matching ignores ASCII letter case, but the replacement is always written as passed, so both
  // dbsrv and DbSrv become NEWPC.
  for (const auto& c : cases) EXPECT_EQ(ReplaceHostName(c.text, "DBSRV", "NEWPC"), c.expected) << c.name;
}

// Folding may touch only bytes that are characters of their own. The expected outputs show the old
// name's lead and trailing byte compared exactly, while its single-byte tail PC matches in any
// case.
TEST(ReplaceHostName, FoldsOnlySingleByteLettersNeverASecondByte) {
  // 丄PC is 81 41 50 43 and 乤PC 81 61 50 43: the same but for the letter
  // case of a second byte, and two computers.
  const HostCase cases[] = {
      {"another host whose second byte differs in case", "(HOST = \x81" "aPC)", "(HOST = \x81" "aPC)"},
      {"the host itself, its letters in any case", "(HOST = \x81" "Apc)", "(HOST = NEWPC)"},
      {"both in one comment", "# \x81" "aPC \x81" "APC", "# \x81" "aPC NEWPC"},
  };
  // The old name itself starts with a lead byte, so the search must line up whole characters in
  // the old name and in the text alike.
  for (const auto& c : cases) EXPECT_EQ(ReplaceHostName(c.text, "\x81" "APC", "NEWPC"), c.expected) << c.name;
}

// Address text follows the same rule: the address's own letters fold in case, but a zone after the
// percent sign that holds a double-byte character is compared byte for byte.
TEST(ReplaceAddressText, FoldsOnlySingleByteLettersNeverASecondByte) {
  // A zone may hold any characters; 81 41 and 81 61 are two of them.
  const HostCase cases[] = {
      {"another zone", "# fe80::1%\x81" "a", "# fe80::1%\x81" "a"},
      {"the address itself, its hex in any case", "# FE80::1%\x81" "A", "# NEWPC"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReplaceAddressText(c.text, "fe80::1%\x81" "A", "NEWPC"), c.expected) << c.name;
}

// With the fourth argument true, a dot joined to another label no longer ends a name, so a label
// inside a dotted full name stays. A dot followed by a line end or a space still ends a sentence,
// and the name before it is replaced.
TEST(ReplaceHostName, WithDotsJoiningNamesReplacesOnlyALabelStandingAlone) {
  const HostCase cases[] = {
      {"alone", "(HOST = DBSRV)", "(HOST = NEWPC)"},
      {"first label of a full name", "dbsrv.corp.example", "dbsrv.corp.example"},
      {"last label of a full name", "app.dbsrv", "app.dbsrv"},
      {"a full stop ends it", "# on DBSRV.\r\n# DBSRV. Then", "# on NEWPC.\r\n# NEWPC. Then"},
      {"inside a longer name", "DBSRV9 DBSRV_A", "DBSRV9 DBSRV_A"},
      {"beside double-byte characters", "库 DBSRV,DBSRV库", "库 NEWPC,DBSRV库"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReplaceHostName(c.text, "DBSRV", "NEWPC", true), c.expected) << c.name;
}

// Text and expected are std::string so that fixture contents and computed strings can sit in the
// table beside plain literals.
struct RewriteCase {
  const char* name;
  std::string text;
  const char* oldHost;
  std::string expected;
};

// Alias names, SERVICE_NAME, SID, GLOBAL_DBNAME, listener names and paths keep the old name. In a
// HOST value a short old name replaces only the first label of a dotted name and keeps its domain.
// A full dotted old name replaces the whole value in any case, and also its first label where that
// stands alone, but not another domain or a different first label.
TEST(RewriteOldHost, ReplacesTheOldHostInHostValuesAndCommentsOnly) {
  // One HOST value with a blank before its PORT and a second address that does not name the old
  // host. The expected text is computed with Replaced rather than written out.
  const std::string spacedDifferently =
      "(ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC) (PORT = 1521))\r\n(ADDRESS = (PROTOCOL = TCP)(HOST = X)(PORT = 1))";
  const RewriteCase cases[] = {
      {"typical listener.ora", Fixture("listener_typical.ora"), "OLDPC", Fixture("listener_typical.newpc.ora")},
      {"tnsnames.ora with aliases and the host in a comment", Fixture("tnsnames_aliases.ora"), "OLDPC",
       Fixture("tnsnames_aliases.newpc.ora")},
      {"DBSRV beside DBSRV9", Fixture("tnsnames_neighbours.ora"), "DBSRV", Fixture("tnsnames_neighbours.newpc.ora")},
      {"longer than one read buffer", Fixture("tnsnames_long.ora"), "OLDPC", Fixture("tnsnames_long.newpc.ora")},
      {"spaced differently", spacedDifferently, "OLDPC", Replaced(spacedDifferently, "OLDPC", "NEWPC")},
      {"no blanks", "(PROTOCOL=TCP)(HOST=OLDPC)(PORT=1521)", "oldpc", "(PROTOCOL=TCP)(HOST=NEWPC)(PORT=1521)"},
      {"names, services and other values stay",
       "OLDPC =\n  (DESCRIPTION =\n    (ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC)(PORT = 1521))\n"
       "    (CONNECT_DATA = (SERVICE_NAME = OLDPC)(SID = OLDPC)(GLOBAL_DBNAME = orcl.OLDPC)))\n"
       "LISTENER_OLDPC = (ADDRESS = (PROTOCOL = TCP)(HOST = OLDPC)(PORT = 1521))\n"
       "SID_LIST_LISTENER_OLDPC = (SID_LIST = (SID_DESC = (ORACLE_HOME = C:\\OLDPC\\db)(SID_NAME = OLDPC)))\n",
       "OLDPC",
       "OLDPC =\n  (DESCRIPTION =\n    (ADDRESS = (PROTOCOL = TCP)(HOST = NEWPC)(PORT = 1521))\n"
       "    (CONNECT_DATA = (SERVICE_NAME = OLDPC)(SID = OLDPC)(GLOBAL_DBNAME = orcl.OLDPC)))\n"
       "LISTENER_OLDPC = (ADDRESS = (PROTOCOL = TCP)(HOST = NEWPC)(PORT = 1521))\n"
       "SID_LIST_LISTENER_OLDPC = (SID_LIST = (SID_DESC = (ORACLE_HOME = C:\\OLDPC\\db)(SID_NAME = OLDPC)))\n"},
      {"every HOST value, IPC and quoted ones too, and comments",
       "# OLDPC's listener, moved from oldpc.\n(ADDRESS = (PROTOCOL = IPC)(HOST = OLDPC)(KEY = K))\n"
       "(ADDRESS = (PROTOCOL = TCP)(HOST = \"OLDPC\")(PORT = 1)) # on OLDPC\n(HOST = OLDPC9)(HOST = OLDPC-2)",
       "OLDPC",
       "# NEWPC's listener, moved from NEWPC.\n(ADDRESS = (PROTOCOL = IPC)(HOST = NEWPC)(KEY = K))\n"
       "(ADDRESS = (PROTOCOL = TCP)(HOST = \"NEWPC\")(PORT = 1)) # on NEWPC\n(HOST = OLDPC9)(HOST = OLDPC-2)"},
      {"a short old host keeps the domain of a full name",
       "(HOST = OLDPC.corp.example)(HOST = oldpc.other.example)", "OLDPC",
       "(HOST = NEWPC.corp.example)(HOST = NEWPC.other.example)"},
      {"a full old host and its first label standing alone",
       "# OLDPC.corp.example, OLDPC, OLDPC.\n(HOST = OLDPC.CORP.EXAMPLE)(HOST = OLDPC)(HOST = OLDPC.other.example)"
       "(HOST = app.OLDPC)",
       "OLDPC.corp.example",
       "# NEWPC, NEWPC, NEWPC.\n(HOST = NEWPC)(HOST = NEWPC)(HOST = OLDPC.other.example)(HOST = app.OLDPC)"},
      {"line ends, tabs and no final line end kept",
       "L =\r\n\t(ADDRESS =\n\t\t(PROTOCOL = TCP)\r\n\t\t(HOST =\tOLDPC\t)\r\n\t)", "OLDPC",
       "L =\r\n\t(ADDRESS =\n\t\t(PROTOCOL = TCP)\r\n\t\t(HOST =\tNEWPC\t)\r\n\t)"},
      {"double-byte comments", "# 旧服务器OLDPC 旧服务器 OLDPC\n(HOST = OLDPC)", "OLDPC",
       "# 旧服务器OLDPC 旧服务器 NEWPC\n(HOST = NEWPC)"},
      {"no old host", Fixture("listener_typical.ora"), "", Fixture("listener_typical.ora")},
  };
  // The old host is matched in any letter case (see oldpc in the no-blanks row), and an empty old
  // host returns the text unchanged.
  for (const auto& c : cases) EXPECT_EQ(RewriteOldHost(c.text, c.oldHost, "NEWPC"), c.expected) << c.name;
}

// In HOST values an address old host is compared as an address, so its IPv4-mapped, hex, bracketed
// and zoned writings all match 198.51.100.23. In comments only the text as written is replaced,
// and only where it stands whole. A trailing port, brackets, a zone, a mapped prefix, a longer
// number or a final dot keep the address, while a double-byte character before it does not.
TEST(RewriteOldHost, ReplacesAnAddressWhereverAHostValueHoldsItAndInCommentsWhereItStandsWhole) {
  const RewriteCase cases[] = {
      {"every writing of the address in HOST values, brackets and zone included",
       "(HOST = 198.51.100.23)(host=::ffff:198.51.100.23)(HOST = [::FFFF:C633:6417%3])(HOST = \"198.51.100.23\")",
       "198.51.100.23", "(HOST = NEWPC)(host=NEWPC)(HOST = NEWPC)(HOST = \"NEWPC\")"},
      {"neighbouring addresses and another server's stay",
       "A = (ADDRESS = (PROTOCOL = TCP)(HOST = 198.51.100.230)(PORT = 1521))\n"
       "B = (ADDRESS = (PROTOCOL = TCP)(HOST = 1198.51.100.23)(PORT = 1521))\n"
       "C = (ADDRESS = (PROTOCOL = TCP)(HOST = 203.0.113.9)(PORT = 1521))\n"
       "D = (ADDRESS = (PROTOCOL = TCP)(HOST = 198.51.100.23:1521)(PORT = 1521))\n"
       "E = (ADDRESS = (PROTOCOL = TCP)(HOST = 198.51.100.23)(PORT = 1521))\n",
       "198.51.100.23",
       "A = (ADDRESS = (PROTOCOL = TCP)(HOST = 198.51.100.230)(PORT = 1521))\n"
       "B = (ADDRESS = (PROTOCOL = TCP)(HOST = 1198.51.100.23)(PORT = 1521))\n"
       "C = (ADDRESS = (PROTOCOL = TCP)(HOST = 203.0.113.9)(PORT = 1521))\n"
       "D = (ADDRESS = (PROTOCOL = TCP)(HOST = 198.51.100.23:1521)(PORT = 1521))\n"
       "E = (ADDRESS = (PROTOCOL = TCP)(HOST = NEWPC)(PORT = 1521))\n"},
      {"comments: only the address as written, standing whole",
       "# on 198.51.100.23, not 198.51.100.230 nor 1198.51.100.23 nor 198.51.100.23:1521 nor [198.51.100.23]\n"
       "# (198.51.100.23) 旧地址198.51.100.23 ::ffff:198.51.100.23 198.51.100.23%1 198.51.100.23.\n",
       "198.51.100.23",
       "# on NEWPC, not 198.51.100.230 nor 1198.51.100.23 nor 198.51.100.23:1521 nor [198.51.100.23]\n"
       "# (NEWPC) 旧地址NEWPC ::ffff:198.51.100.23 198.51.100.23%1 198.51.100.23.\n"},
      {"an IPv6 old host as written, in any letter case",
       "# [2001:db8::99] and [2001:DB8::99], not 2001:db8::99\n(HOST = 2001:db8:0::99)(HOST = 2001:db8::990)",
       "[2001:db8::99]", "# NEWPC and NEWPC, not 2001:db8::99\n(HOST = NEWPC)(HOST = 2001:db8::990)"},
      {"names that look like the address stay", "(HOST = 198-51-100-23.example)(SERVICE_NAME = 198.51.100.23)",
       "198.51.100.23", "(HOST = 198-51-100-23.example)(SERVICE_NAME = 198.51.100.23)"},
  };
  // A host name that only resembles the address is not replaced, and neither is a non-HOST value
  // that holds it.
  for (const auto& c : cases) EXPECT_EQ(RewriteOldHost(c.text, c.oldHost, "NEWPC"), c.expected) << c.name;
}

// An empty new host returns the text as given, so the old host is never replaced by nothing.
TEST(RewriteOldHost, AnEmptyNewHostChangesNothing) {
  const std::string text = Fixture("listener_typical.ora");
  EXPECT_EQ(RewriteOldHost(text, "OLDPC", ""), text);
}

// Both a short and a dotted full old host that start with a lead byte fail to match HOST values
// whose next byte differs only in letter case, so the text comes back unchanged.
TEST(RewriteOldHost, NeverFoldsTheSecondByteOfTheOldHost) {
  const std::string text = "A = (ADDRESS = (PROTOCOL = TCP)(HOST = \x81" "aPC)(PORT = 1521))\r\n"
                           "B = (ADDRESS = (PROTOCOL = TCP)(HOST = \x81" "apc.corp.example)(PORT = 1521))\r\n";
  EXPECT_EQ(RewriteOldHost(text, "\x81" "APC", "NEWPC"), text);
  EXPECT_EQ(RewriteOldHost(text, "\x81" "APC.corp.example", "NEWPC"), text);
}

// Spans as a reader that went wrong might give them: the merge ends the
// process with the fatal report before a byte reaches a file.
TEST(RewriteSpans, SpansThatOverlapOrRunBackwardsEndInTheFatalReport) {
  const std::string text = "(HOST = OLDPC) # OLDPC";  // HOST value at 8, comment at 15
  struct Case {
    const char* name;
    std::vector<RewrittenSpan> spans;
  };
  // Against the 22-byte text: {10,12} starts inside the HOST span 8 to 13, the backwards row lists
  // the comment first, and {15,8} would end at 23, one byte past the end.
  const Case cases[] = {
      {"overlapping", {{{8, 5}, true}, {{10, 12}, false}}},
      {"backwards", {{{15, 7}, false}, {{8, 5}, true}}},
      {"the same span twice", {{{8, 5}, true}, {{8, 5}, true}}},
      {"past the end", {{{15, 8}, false}}},
      {"a negative length", {{{8, -1}, true}}},
  };
  // Only the two host fields are set, and the same rewrite serves every case.
  OldHostRewrite rewrite;
  rewrite.oldHost = "OLDPC";
  rewrite.newHost = "NEWPC";
  for (const Case& c : cases) {
    // A fresh SimulatedWindows for each case, so fatalBoxes holds only that case's report.
    SimulatedWindows windows;
    bool ended = false;
    try {
      RewriteSpans(text, c.spans, rewrite);
    } catch (const ProcessEnded& end) {
      // Only exit code -1 counts. A ProcessEnded with any other code leaves ended false and fails
      // the case.
      ended = end.exitCode == -1;
    }
    EXPECT_TRUE(ended) << c.name;
    // ASSERT stops at the first case with no box or with several, because fatalBoxes[0] is read on
    // the next line.
    ASSERT_EQ(windows.fatalBoxes.size(), 1u) << c.name;
    // The expected message is searched for inside the box text, so other wording around it does
    // not fail the case.
    EXPECT_NE(windows.fatalBoxes[0].text.find("改写监听配置文件时位置出错，配置文件未修改"), std::string::npos) << c.name;
  }
  // In order and apart, they are rewritten and the bytes between kept.
  EXPECT_EQ(RewriteSpans(text, {{{8, 5}, true}, {{15, 7}, false}}, rewrite), "(HOST = NEWPC) # NEWPC");
  // A zero-length span at the offset where the next one starts is accepted and changes nothing, so
  // spans may touch. No comment span is given, so the comment's OLDPC stays.
  EXPECT_EQ(RewriteSpans(text, {{{8, 0}, true}, {{8, 5}, true}}, rewrite), "(HOST = NEWPC) # OLDPC");
}

}  // namespace
