// The user guide quotes every text the tool can show. A change that adds or
// changes a message updates docs/使用说明.md in the same commit.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "docs/shown_texts.h"

namespace {

using guide::Collection;
using guide::Kind;
using guide::SourceFile;

// Reads the file as raw bytes. A file that cannot be opened gives an empty string, which is how
// the guide tests notice a missing guide.
std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Gathers every .cpp and .h file under src, with paths relative to the tree root in forward-slash
// form. They are sorted by path so the collector sees them, and reports problems, in the same
// order on every platform.
std::vector<SourceFile> ProductSources() {
  const std::filesystem::path root(KORVANE_SOURCE_TREE);
  std::vector<SourceFile> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "src")) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    files.push_back({std::filesystem::relative(entry.path(), root).generic_string(), ReadWhole(entry.path())});
  }
  std::sort(files.begin(), files.end(), [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
  return files;
}

std::string Guide() {
  // u8: the file name must stay UTF-8 whatever the execution character set.
  return ReadWhole(std::filesystem::path(KORVANE_SOURCE_TREE) / std::filesystem::u8path(u8"docs/使用说明.md"));
}

// Lists each text of one kind in the guide's notation, one per line. An empty result means no text
// of that kind was found.
std::string Listing(const Collection& collection, Kind kind) {
  std::string out;
  for (const auto& text : collection.texts)
    if (text.kind == kind) out += "  " + guide::InGuideNotation(text.form) + "\n";
  return out;
}

TEST(UserGuide, TheCollectorFindsEveryKindOfText) {
  const Collection collection = guide::CollectShownTexts(ProductSources());
  // Each problem is a text the collector could not follow back to its parts, and each one fails
  // the test on its own.
  for (const std::string& problem : collection.problems) ADD_FAILURE() << problem;
  // An empty kind means the collector no longer understands the code: it
  // must fail here, not pass for want of texts.
  for (Kind kind : {Kind::Message, Kind::Caption, Kind::FatalReport, Kind::FatalMessage, Kind::StatusLine,
                    Kind::StateWord, Kind::ButtonCaption})
    EXPECT_FALSE(Listing(collection, kind).empty()) << "no " << guide::KindName(kind) << " found in src/";
  // On any failure, prints every text found with its kind and place, so the cause can be read from
  // the test output.
  if (HasFailure()) {
    for (const auto& text : collection.texts)
      std::cerr << guide::KindName(text.kind) << " (" << text.where << "): " << guide::InGuideNotation(text.form) << "\n";
  }
}

// Each placeholder the guide uses must be among those it defines, and the line-break mark must be
// defined too.
TEST(UserGuide, DefinesItsNotationOnce) {
  const std::string text = Guide();
  ASSERT_FALSE(text.empty()) << u8"docs/使用说明.md is missing";
  const auto defined = guide::DefinedPlaceholders(text);
  EXPECT_FALSE(defined.empty()) << "the guide defines no placeholder";
  for (const std::string& used : guide::UsedPlaceholders(text))
    EXPECT_EQ(defined.count(used), 1u) << u8"placeholder 〈" << used << u8"〉 is used but not defined at a line start";
  // The mark's definition is looked for as a list line that starts with "- ↙".
  EXPECT_NE(text.find(u8"\n- ↙"), std::string::npos) << u8"the guide does not define the line-break mark ↙";
}

TEST(UserGuide, QuotesEveryTextTheToolCanShow) {
  const Collection collection = guide::CollectShownTexts(ProductSources());
  ASSERT_FALSE(collection.texts.empty()) << "no text found in src/: the collector is broken";
  const std::string text = Guide();
  const auto placeholders = guide::DefinedPlaceholders(text);
  int missing = 0;
  for (const auto& shown : collection.texts) {
    // A text counts as quoted when its literal bytes appear in the guide and each run-time hole is
    // covered by a defined placeholder.
    if (guide::GuideQuotes(text, shown.form, placeholders)) continue;
    ++missing;
    ADD_FAILURE() << guide::KindName(shown.kind) << " from " << shown.where << u8" is not in docs/使用说明.md:\n  "
                  << guide::InGuideNotation(shown.form);
  }
  EXPECT_EQ(missing, 0) << u8"write each text as the tool shows it: line breaks as ↙, run-time parts as a "
                           u8"placeholder 〈…〉 defined in the guide";
}

// ---------------------------------------------------------- the collector

std::vector<std::string> Sorted(std::vector<std::string> texts) {
  std::sort(texts.begin(), texts.end());
  return texts;
}

// Runs the collector over one in-memory file named fixture.cpp, so problems point at that name and
// the fixture's own line numbers.
Collection CollectFrom(const char* source) { return guide::CollectShownTexts({{"fixture.cpp", source}}); }

// Sorted, so the expected lists do not depend on the order in which the collector finds texts.
std::vector<std::string> Texts(const Collection& c, Kind kind) {
  std::vector<std::string> out;
  for (const auto& text : c.texts)
    if (text.kind == kind) out.push_back(guide::InGuideNotation(text.form));
  std::sort(out.begin(), out.end());
  return out;
}

// The fixture covers each way a text reaches a box: a named constant, a wrapper, a helper that
// returns joined text, string concatenation, a list built in a loop, a conditional, c_str, a
// lambda, an out parameter and a buffer built with strcat. Each run-time part becomes 〈…〉, and
// each \r\n becomes ↙.
TEST(ShownTextCollector, FollowsTextsToTheirBoxes) {
  const Collection c = CollectFrom(u8R"cpp(
    constexpr const char* kCaption = "提示";
    constexpr const char* kFailed = "创建文件失败!";
    void Refuse(TextView why) { ShowMessage(why, 16, "失败"); }  // a wrapper
    Text Suffix(TextView path) { return JoinTexts("，路径为\r\n", path); }
    void Repair(const Paths& paths) {
      ShowMessage("是否继续？", 49, "询问？");
      ShowMessage(kFailed, 0);
      ShowMessage(JoinTexts("备份在【", GetRunDirectory(), "\\备份】"), 0, kCaption);
      ShowMessage("路径：" + paths.one, 0, kCaption);
      Refuse(JoinTexts("无法读取", Suffix(paths.two)));
      Text list;
      for (const Text& name : names) list = JoinTexts(list, name, "\r\n");
      ShowMessage(JoinTexts("以下服务：\r\n", list), 49, "询问？");
      const Text chosen = many ? JoinTexts("多个", count) : Text("一个");
      ShowMessage(chosen.c_str(), 0);
      const auto warn = [&](TextView service) { ShowMessage(JoinTexts(service, "无法停止。"), 16, "警告"); };
      warn(paths.one);
      Text folder;
      if (!Save(&folder)) ShowMessage(JoinTexts("未能写入【", folder, "】"), 0);
    }
    void Fail(std::size_t bytes) {
      char message[64] = "分配 ";
      std::strcat(message, ToDecimal(bytes).digits);
      std::strcat(message, " 字节失败");
      FatalRuntimeError(0, message);
    }
  )cpp");
  EXPECT_TRUE(c.problems.empty()) << c.problems.front();
  // Refuse forwards its argument, so the caller's literal and Suffix's literal join into one
  // message with a single hole for the path.
  EXPECT_EQ(Texts(c, Kind::Message),
            Sorted({u8"一个", u8"以下服务：↙〈…〉", u8"创建文件失败!", u8"多个〈…〉",
                                      u8"备份在【〈…〉\\备份】", u8"无法读取，路径为↙〈…〉", u8"是否继续？", u8"〈…〉无法停止。",
                                      u8"路径：〈…〉", u8"未能写入【〈…〉】"}));
  EXPECT_EQ(Texts(c, Kind::Caption), Sorted({u8"失败", u8"提示", u8"警告", u8"询问？"}));
  // The strcat pieces join in order into one fatal message, with the decimal in the middle as a
  // hole.
  EXPECT_EQ(Texts(c, Kind::FatalMessage), Sorted({u8"分配 〈…〉 字节失败"}));
}

// The status text is split at its line breaks into separate lines. The array that Word indexes is
// read as the table of state words. Only the push button's caption is collected, not the edit
// box's empty one.
TEST(ShownTextCollector, ReadsTheStatusBoxLineByLineAndItsWordTable) {
  const Collection c = CollectFrom(u8R"cpp(
    const char* const kWords[] = {"无服务", "已停止", "已启动",};
    const char* Word(int state) { return kWords[state]; }
    Text Entry(int state) {
      if (state == 3) return JoinTexts("\r\nSQL——A", Word(state), "\r\n\r\n");
      return JoinTexts("\r\nSQL——A-", Word(state), "\r\n\r\n");
    }
    void Refresh() { Ui().SetStatusText(JoinTexts(Entry(Query("A")), "Oracle——", name, "-", Word(Query(name)))); }
    constexpr Control kControls[] = {
        {"按钮1", ControlKind::PushButton, 8, 8, "启动SQL服务", Event::One},
        {"编辑框1", ControlKind::EditBox, 0, 0, "", std::nullopt},
    };
  )cpp");
  EXPECT_TRUE(c.problems.empty()) << c.problems.front();
  // Each branch of Entry gives its own line, one with a dash and one without, and the part joined
  // in Refresh gives a third line with two holes.
  EXPECT_EQ(Texts(c, Kind::StatusLine),
            Sorted({u8"Oracle——〈…〉-〈…〉", u8"SQL——A-〈…〉", u8"SQL——A〈…〉"}));
  EXPECT_EQ(Texts(c, Kind::StateWord), Sorted({u8"已启动", u8"已停止", u8"无服务"}));
  EXPECT_EQ(Texts(c, Kind::ButtonCaption), Sorted({u8"启动SQL服务"}));
}

TEST(ShownTextCollector, SaysWhatItCannotRead) {
  const Collection c = CollectFrom(u8R"cpp(
    void Warn() { ShowMessage(BuildSomewhereElse(), 48, "警告"); }
  )cpp");
  ASSERT_EQ(c.problems.size(), 1u);
  EXPECT_NE(c.problems[0].find("fixture.cpp:2"), std::string::npos) << c.problems[0];
}

// Declarations and definitions of ShowMessage itself yield no message. A literal caption passed
// inside one of them to Ui().ShowMessage is still collected.
TEST(ShownTextCollector, DeclarationsAndTheBoxesOwnDefinitionsAreNoCalls) {
  const Collection c = CollectFrom(u8R"cpp(
    std::int32_t ShowMessage(TextView text, std::int32_t flags);
    std::int32_t ShowMessage(TextView text, std::int32_t flags) { return Ui().ShowMessage(text, flags, "信息：", 0); }
    int Win32Ui::ShowMessage(TextView text, int flags, TextView caption) {
      const Text shown(text);
      return MessageBoxA(nullptr, shown.c_str(), caption.data(), flags);
    }
  )cpp");
  EXPECT_TRUE(c.problems.empty()) << c.problems.front();
  EXPECT_TRUE(Texts(c, Kind::Message).empty());
  EXPECT_EQ(Texts(c, Kind::Caption), Sorted({u8"信息："}));
}

TEST(GuideMatching, LiteralBytesExactlyAndHolesAsDefinedPlaceholders) {
  const std::string text = u8"记号：\n- 〈路径〉：文件的完整路径\n- 〈服务名〉：服务的名称\n- ↙：换行\n\n"
                           u8"提示框：无法读取，路径为↙〈路径〉\n状态：Oracle——〈服务名〉-已启动\n坏：〈未定义〉结尾\n";
  const auto placeholders = guide::DefinedPlaceholders(text);
  // Only names defined at a line start count; 〈未定义〉 is used but never defined, so it is left out.
  EXPECT_EQ(placeholders, (std::set<std::string>{u8"路径", u8"服务名"}));
  using guide::Piece;
  const auto literal = [](const char* s) { return Piece{false, s, -1}; };
  const Piece hole{true, "", -1};
  // The forms are pieces in order: literal bytes and holes. Each \r\n in a literal must match ↙ in
  // the guide, and a form that is only the leading part of a quoted text also matches.
  const struct {
    guide::Form form;
    bool quoted;
  } cases[] = {
      {{literal(u8"无法读取，路径为\r\n"), hole}, true},
      {{literal(u8"无法读取，路径为"), hole}, false},  // the line break is missing
      {{literal(u8"无法读取，路径为\r\n")}, true},     // a leading part of a quoted text
      {{literal(u8"Oracle——"), hole, literal(u8"-已启动")}, true},
      {{literal(u8"Oracle——"), hole, literal(u8"-已停止")}, false},
      {{hole, literal(u8"结尾")}, false},  // only a defined placeholder stands for a hole
      {{literal(u8"无法读取")}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(guide::GuideQuotes(text, c.form, placeholders), c.quoted) << guide::InGuideNotation(c.form);
  // Used placeholders include undefined ones, which is how the notation test can catch them.
  EXPECT_EQ(guide::UsedPlaceholders(text), (std::set<std::string>{u8"路径", u8"服务名", u8"未定义"}));
}

}  // namespace
