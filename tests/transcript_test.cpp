// Runs the built program on scripted standard input in a fresh temporary
// directory and compares what it prints and writes byte for byte.
//
// Each tests/transcripts/*.case file is one case, made of sections that
// start with a line "=== NAME [ARGUMENT]":
//   args           command-line arguments, split at blanks
//   stdin          the input lines
//   stdout         the exact output; "=== stdout noeol" drops the last line feed
//   contains       lines that must each appear somewhere in the output
//   lacks          lines that must appear nowhere in the output
//   given NAME     a file placed in the directory before the run
//   folder NAME    a folder made in the directory before the run
//   copy PATH      a project file (relative to the source tree) copied in
//   file NAME      the exact content of a file the run must leave ("noeol" as above)
//   absent NAME    a file the run must not leave
//   exit           the expected exit code (0 when not given)
//   timeout        seconds before the run counts as hung (default 60)
// Lines before the first section are comments. The time column of a
// thinking line depends on the machine's speed, so it is masked on both
// sides before standard output is compared.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace {

struct Section {
  std::string name;
  std::string argument;
  bool noeol = false;
  std::string body;
};

struct Case {
  std::string name;
  fs::path path;
  std::vector<Section> sections;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.path.filename().string(); }

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

Case parse_case(const fs::path& p) {
  Case c;
  c.path = p;
  c.name = p.stem().string();
  for (char& ch : c.name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  std::istringstream in(read_file(p));
  std::string line;
  Section* cur = nullptr;
  while (std::getline(in, line)) {
    if (line.rfind("=== ", 0) == 0) {
      Section s;
      std::istringstream words(line.substr(4));
      words >> s.name;
      std::string w;
      while (words >> w) {
        if (w == "noeol")
          s.noeol = true;
        else
          s.argument = w;
      }
      c.sections.push_back(s);
      cur = &c.sections.back();
    } else if (cur) {
      cur->body += line + "\n";
    }
  }
  for (Section& s : c.sections)
    if (s.noeol && !s.body.empty() && s.body.back() == '\n') s.body.pop_back();
  return c;
}

std::vector<Case> all_cases() {
  std::vector<Case> cases;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(VELDRANE_TRANSCRIPTS))
    if (e.path().extension() == ".case") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const auto& f : files) cases.push_back(parse_case(f));
  return cases;
}

// A thinking line is printf'd as "%2d%c  %5d %4ld %8ld   " and its moves,
// at the start of a line or after the console's prompt; its four time
// characters become "   t". THINKING_LAYOUT spells those 27 characters by
// class: d a digit, s a space or digit, n a space, digit or minus sign, k
// the iteration's mark; a space stands for itself.
constexpr char THINKING_LAYOUT[] = "sdk  nnnnd sssd sssssssd   ";

bool fits_layout(char c, char cls) {
  switch (cls) {
    case 'd': return c >= '0' && c <= '9';
    case 's': return c == ' ' || (c >= '0' && c <= '9');
    case 'n': return c == ' ' || c == '-' || (c >= '0' && c <= '9');
    case 'k': return c == '.' || c == '&' || c == '+' || c == '-';
    default: return c == cls;
  }
}

void mask_time_at(std::string& line, std::size_t p) {
  constexpr std::size_t width = sizeof THINKING_LAYOUT - 1;
  if (line.size() < p + width) return;
  for (std::size_t i = 0; i < width; ++i)
    if (!fits_layout(line[p + i], THINKING_LAYOUT[i])) return;
  line.replace(p + 11, 4, "   t");
}

std::string mask_thinking_times(const std::string& text) {
  std::istringstream in(text);
  std::string out, line;
  while (std::getline(in, line)) {
    mask_time_at(line, 0);
    for (std::size_t q = line.find("? "); q != std::string::npos; q = line.find("? ", q + 1))
      mask_time_at(line, q + 2);
    out += line + "\n";
  }
  if (!text.empty() && text.back() != '\n') out.pop_back();
  return out;
}

class Transcript : public ::testing::TestWithParam<Case> {};

TEST_P(Transcript, MatchesByteForByte) {
  const Case& c = GetParam();
  char tmpl[] = "/tmp/veldrane-transcript-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path dir = tmpl;

  std::vector<std::string> args;
  std::string input;
  int expected_exit = 0;
  int timeout_seconds = 60;
  for (const Section& s : c.sections) {
    if (s.name == "args") {
      std::istringstream words(s.body);
      std::string w;
      while (words >> w) args.push_back(w);
    } else if (s.name == "stdin") {
      input = s.body;
    } else if (s.name == "given") {
      std::ofstream f(dir / s.argument, std::ios::binary);
      f << s.body;
    } else if (s.name == "folder") {
      fs::create_directory(dir / s.argument);
    } else if (s.name == "copy") {
      const fs::path src = fs::path(VELDRANE_SOURCE_DIR) / s.argument;
      fs::copy_file(src, dir / src.filename());
    } else if (s.name == "exit") {
      expected_exit = std::atoi(s.body.c_str());
    } else if (s.name == "timeout") {
      timeout_seconds = std::atoi(s.body.c_str());
    }
  }

  const RunResult r = run_program(dir, args, input, timeout_seconds);
  EXPECT_FALSE(r.timed_out) << c.path << ": no end within " << timeout_seconds << " s";
  EXPECT_EQ(r.exit_code, expected_exit) << c.path;

  for (const Section& s : c.sections) {
    if (s.name == "stdout") {
      EXPECT_EQ(mask_thinking_times(r.out), mask_thinking_times(s.body))
          << c.path << ": standard output differs";
    } else if (s.name == "contains" || s.name == "lacks") {
      std::istringstream lines(s.body);
      std::string want;
      while (std::getline(lines, want)) {
        const bool found = r.out.find(want) != std::string::npos;
        if (s.name == "contains")
          EXPECT_TRUE(found) << c.path << ": output lacks \"" << want << "\"\n" << r.out;
        else
          EXPECT_FALSE(found) << c.path << ": output holds \"" << want << "\"\n" << r.out;
      }
    } else if (s.name == "file") {
      const fs::path f = dir / s.argument;
      ASSERT_TRUE(fs::exists(f)) << c.path << ": " << s.argument << " was not written";
      EXPECT_EQ(read_file(f), s.body) << c.path << ": " << s.argument << " differs";
    } else if (s.name == "absent") {
      EXPECT_FALSE(fs::exists(dir / s.argument)) << c.path << ": " << s.argument << " exists";
    }
  }
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Cases, Transcript, ::testing::ValuesIn(all_cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
