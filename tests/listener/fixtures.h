// The bytes of a file in tests/fixtures, and other helpers of the tests.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "missing " << path;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string Fixture(const std::string& name) { return ReadWholeFile(std::string(KORVANE_FIXTURES) + "/" + name); }

// The bytes of a file the demo machine puts in place (demo/files).
inline std::string DemoFile(const std::string& name) {
  return ReadWholeFile(std::string(KORVANE_DEMO_FILES) + "/" + name);
}

// `text` with every `from` replaced by `to`.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}
