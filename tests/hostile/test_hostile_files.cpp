// Every hostile file of the fuzz corpus through morvane-cli, as a user would meet it: the run
// ends with the expected exit and message, within a CPU-time bound and a peak-memory bound
// measured by the kernel for the child process.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the command-line program as a child process on damaged or oversized input and checks its
// exit code, output, CPU time and peak memory. Each entry of kCases becomes one parameterized
// test, which builds the arguments, passes them to run_cli and compares the returned CliRun. Two
// further tests call run_cli on tables for the quick statistics, and the last one holds the corpus
// folder against kCases. run_cli reads the output file into memory before it returns, so a test
// may delete its working folder straight afterwards.
const fs::path kCorpus = fs::path(MORVANE_FIXTURES) / ".." / "fuzz" / "corpus";

struct CliRun {
  int exit_code = -1;  // -1 when killed
  std::string output;  // stdout and stderr
  double cpu_seconds = 0;
  double peak_mb = 0;
};

// Runs the CLI with `args`; a run past `wall_limit` seconds is killed.
CliRun run_cli(const std::vector<std::string>& args, const fs::path& workdir, double wall_limit = 30) {
  const fs::path out_path = workdir / "output.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    // The child changes folder before it starts the program, so a relative path among the
    // arguments would be looked up in the working folder. Failures in the child leave through
    // _exit, which skips the exit handlers and buffered output inherited from the test program.
    if (chdir(workdir.c_str()) != 0) _exit(126);
    // Descriptor 2 becomes a duplicate of stdout's, so both share one file position and neither
    // stream overwrites the other.
    if (!freopen(out_path.c_str(), "w", stdout) || dup2(fileno(stdout), 2) < 0) _exit(126);
    std::vector<char*> argv{const_cast<char*>(MORVANE_CLI)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    // The offscreen platform lets Qt run without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    execv(MORVANE_CLI, argv.data());
    // Reached only when execv failed, as a successful call never returns; 127 then stands out from
    // the expected codes 0 and 1.
    _exit(127);
  }
  CliRun run;
  const auto start = std::chrono::steady_clock::now();
  int status = 0;
  rusage usage{};
  // With WNOHANG wait4 returns 0 while the child runs. Once it has ended, the call fills in the
  // status and the usage of this child alone; getrusage for all children would report the largest
  // peak of any earlier run.
  while (wait4(pid, &status, WNOHANG, &usage) == 0) {
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > wall_limit) {
      kill(pid, SIGKILL);
      // This wait blocks until the killed child is gone, which collects its usage and leaves no
      // zombie process.
      wait4(pid, &status, 0, &usage);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A child ended by a signal, whether a crash or the kill above, has not exited in this sense.
  // The code stays -1 and matches no case.
  if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  // User and system time are added, seconds and microseconds apart: 1 s and 0 s with 300000 and
  // 200000 microseconds give 1.5.
  run.cpu_seconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  run.peak_mb = usage.ru_maxrss / 1024.0;  // kilobytes on Linux
  std::ifstream in(out_path);
  run.output.assign(std::istreambuf_iterator<char>(in), {});
  return run;
}

struct HostileCase {
  std::string file;      // folder/name within the corpus
  std::string command;   // load, project or render
  int exit_code;
  std::string expected;  // part of the output
  bool figures = false;  // also draws the figures (--figures)
};

// GoogleTest finds this overload by argument type and prints the file's name as the parameter, not
// the raw bytes of the struct.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.file; }

// `expected` is matched as a substring, so the text around it may vary. Exit 1 stands for input
// that is refused with a message, 0 for input that is still read or drawn. Each hostile file has
// exactly one entry, because the last test compares the number of files with the size of this
// list.
const std::vector<HostileCase> kCases{
    {"xls/xls-asan-freexl-segv.xls", "load", 1, "The workbook cannot be read: "},
    {"xls/xls-asan-freexl-iconv-stack-overread.xls", "load", 1, "The workbook cannot be read: "},
    {"xls/xls-asan-freexl-memcpy-heap-overread.xls", "load", 1, "The workbook cannot be read: "},
    {"xls/xls-oom-freexl-malloc-4g.xls", "load", 1, "The workbook cannot be read: "},
    {"xls/xls-ubsan-date-cell-overflow.xls", "load", 0, "\"rows\":4"},
    {"xlsx/xlsx-ubsan-date-serial-overflow.xlsx", "load", 0, "\"rows\":4"},
    {"xlsx/xlsx-mem-xml-node-bomb.xlsx", "load", 1, "The worksheet has a column past Excel's last column."},
    {"xlsx/xlsx-mem-sparse-far-column.xlsx", "load", 1,
     "The worksheet is too large: its used range spans more than 25000000 cells."},
    {"project/tavrel-mem-gzip-1g.tavrel", "project", 1, "its content is not a project record"},
    {"project/tavrel-mem-cbor-64m-values.tavrel", "project", 1, "its content is not a project record"},
    {"project/tavrel-stack-overflow-nested-indef-bytestring-50k.tavrel", "project", 1,
     "a chunk of an indefinite-length string is no definite-length string of the same kind"},
    {"project/tavrel-stack-overflow-nested-indef-textstring-1m.tavrel", "project", 1,
     "a chunk of an indefinite-length string is no definite-length string of the same kind"},
    {"render/render-hang-log-ticks-few-decades.json", "render", 0, "\"written\""},
    {"render/render-hang-log-ticks-dtick.json", "render", 0, "\"written\""},
    {"render/render-hang-linear-ticks-inf-span.json", "render", 0, "\"written\""},
    {"render/render-ubsan-histogram-nan-bin-index.json", "render", 0, "\"written\""},
    {"render/render-ubsan-marker-symbol-float-to-int.json", "render", 0, "\"written\""},
    {"render/render-ubsan-zero-tick-spacing.json", "render", 0, "\"written\""},
    {"render/render-stack-overflow-deep-array-90k.json", "render", 1,
     "cannot be drawn: the JSON text nests arrays and objects deeper than 512 levels"},
    {"render/render-mem-20000x20000.json", "render", 1,
     "the figure's width of 20000 pixels is more than the 8000 a figure may have"},
    {"csv/csv-slow-duplicate-header-20000.csv", "load", 0, "\"a.19999\""},
    {"csv/csv-unclosed-quote.csv", "load", 1,
     "A quote opened in line 2 of the file csv-unclosed-quote.csv is never closed: the rest of the file would be one "
     "cell."},
    {"csv/csv-inf-values.csv", "describe", 0, "\"Variable x: 2 infinite values were read as missing.\""},
    {"csv/csv-extreme-values-histogram.csv", "describe", 0, "\"fig_type\":\"Histogram\"", true},
    {"text/csv-mem-gzip-bomb.csv.gz", "load", 1, "inflates to more than 64 MiB, over a hundred times its size"},
    {"ods/ods-mem-repeated-cell-bomb.ods", "load", 1, "The sheet repeats its cells more than 2000000 times"},
    {"xlsx/fuzz-crash-1aebbaf5c041.xlsx", "load", 1, "The workbook part xl/worksheets/sheet1.xml cannot be read."},
    {"xlsx/fuzz-crash-376020de40c7.xlsx", "load", 1, "The workbook part xl/workbook.xml cannot be read."},
    {"xlsx/fuzz-crash-a078dd0f88c0.xlsx", "load", 1, "The workbook part xl/workbook.xml cannot be read."},
    {"statfile/sav-mem-20001-variables.sav", "describe", 1,
     "it has 20001 variables, more than the 20000 columns a table may have."},
    {"statfile/statfile-oom-sav-row-count-reserve.sav", "load", 1, "is truncated: it ends before all of its data."},
    {"statfile/statfile-oom-dta-row-count-reserve.dta", "load", 1, "is truncated: it ends before all of its data."},
    {"statfile/statfile-asan-dta114-label-name-overread.dta", "load", 1, "is damaged or truncated and cannot be read"},
    {"statfile/statfile-asan-dta114-label-name-overread-2.dta", "load", 1, "is damaged or truncated and cannot be read"},
    {"statfile/statfile-crash-dta-message-quotes-invalid-utf8.dta", "load", 1, "(Invalid timestamp string (length=17): 24 Dec"},
};

class HostileFile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFile, AnswersClearlyQuicklyAndInBoundedMemory) {
  const HostileCase& c = GetParam();
  // The cases of one process share this folder in turn, each deleting it at its end; the process
  // id keeps parallel processes apart.
  const fs::path dir = fs::temp_directory_path() / ("morvane_hostile_" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::vector<std::string> args{c.command, (kCorpus / c.file).string()};
  // The render command takes the picture's path as a second argument.
  if (c.command == "render") args.push_back((dir / "figure.png").string());
  if (c.figures) args.insert(args.end(), {"--figures", (dir / "figures").string()});
  const CliRun run = run_cli(args, dir);
  fs::remove_all(dir);

  // Only the first 500 characters are shown, as the output for a large table can be very long.
  EXPECT_EQ(run.exit_code, c.exit_code) << run.output.substr(0, 500);
  EXPECT_NE(run.output.find(c.expected), std::string::npos) << run.output.substr(0, 500);
  // CPU time is bounded, not elapsed time, so a busy machine does not fail the test. The elapsed
  // limit in run_cli only ends a run that hangs.
  EXPECT_LT(run.cpu_seconds, 2.0);
  EXPECT_LT(run.peak_mb, 300.0);
}

INSTANTIATE_TEST_SUITE_P(Corpus, HostileFile, ::testing::ValuesIn(kCases), [](const auto& info) {
  // The stem drops the folder and the last extension, so csv-mem-gzip-bomb.csv.gz becomes
  // csv_mem_gzip_bomb_csv. GoogleTest needs distinct names, so two files with the same stem in
  // different folders would clash.
  std::string name = fs::path(info.param.file).stem().string();
  // GoogleTest accepts only letters, digits and underscores here. The cast matters because isalnum
  // is undefined for negative char values.
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

// A figure that cannot be written (its file's place taken by a folder) fails only its own entry:
// the other figures are written, and the run ends normally with the failure listed.
TEST(HostileFigures, QuickFiguresGoOnPastOneThatFails) {
  const fs::path dir = fs::temp_directory_path() / ("morvane_quick_figures_" + std::to_string(getpid()));
  // This creates a folder with the picture's name, along with its parents. Unlike a removed write
  // permission, it also stops a process running as root.
  fs::create_directories(dir / "figures" / "001_x_y.png");
  // x is a measurement, not the row numbers (which would be left out as an identifier).
  std::ofstream(dir / "pairs.csv") << "x,y,g\n3,2,a\n1,3,b\n4,5,a\n1,4,b\n5,7,a\n9,8,b\n2,9,a\n6,9,b\n";
  // The temporary stream above is closed at the end of its own statement, so the table is complete
  // before the program reads it.
  const CliRun run = run_cli({"quick", (dir / "pairs.csv").string(), "--figures", (dir / "figures").string()}, dir);
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("\"Figure 001_x_y.png: cannot write"), std::string::npos) << run.output;
  // Three columns make three pairs. The failed one keeps its number, so the others are still 002
  // and 003.
  EXPECT_TRUE(fs::is_regular_file(dir / "figures" / "002_x_g.png"));
  EXPECT_TRUE(fs::is_regular_file(dir / "figures" / "003_y_g.png"));
  fs::remove_all(dir);
}

// Infinite values reached the quick statistics, which failed with "An unknown error occurred.";
// read as missing, they leave the finite values, tested as R tests them
// (fixtures/hostile/inf_welch_reference.R).
TEST(HostileFigures, QuickStatisticsLeaveInfiniteValuesOut) {
  const fs::path fixtures = fs::path(MORVANE_FIXTURES) / "hostile";
  const auto reference = nlohmann::json::parse(std::ifstream(fixtures / "inf_welch_reference.json"));
  const fs::path dir = fs::temp_directory_path() / ("morvane_quick_inf_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const CliRun run = run_cli({"quick", (fixtures / "inf_values.csv").string()}, dir);
  fs::remove_all(dir);
  // This check is fatal because the next line parses the output and would throw on an error
  // message. The output includes stderr, so a stray warning there would break the parse too.
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const auto out = nlohmann::json::parse(run.output);
  // Also fatal, since the lines below index the first analysis.
  ASSERT_EQ(out["analyses"].size(), 1u) << run.output;
  EXPECT_EQ(out["analyses"][0]["test"], "T-Test");
  EXPECT_NEAR(out["analyses"][0]["statistic"].get<double>(), reference["statistic"].get<double>(), 1e-9);
  EXPECT_NEAR(out["analyses"][0]["p_value"].get<double>(), reference["p_value"].get<double>(), 1e-9);
}

// A hostile file's name says how it misbehaved; the fuzz seeds beside them say nothing of it.
bool is_hostile(const std::string& name) {
  // The hyphens on both sides make a mark match a whole word within the name: -inf- matches
  // csv-inf-values.csv but would not match a name with -info-.
  static const std::vector<std::string> marks{"-mem-", "-asan-", "-ubsan-", "-hang-", "-oom-", "-slow-",
                                              "-crash-", "-stack-overflow-", "-unclosed-", "-inf-", "-extreme-"};
  return std::any_of(marks.begin(), marks.end(), [&](const std::string& m) { return name.find(m) != std::string::npos; });
}

// Every hostile file of the corpus has its case above.
TEST(HostileCorpus, EveryHostileFileIsChecked) {
  size_t hostile = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kCorpus)) {
    const std::string name = entry.path().filename().string();
    if (!is_hostile(name)) continue;
    ++hostile;
    // Rebuilds the form used in kCases from the last folder and the file name, such as
    // xls/xls-oom-freexl-malloc-4g.xls. It fits files lying one folder below the corpus.
    const std::string relative = entry.path().parent_path().filename().string() + "/" + name;
    EXPECT_TRUE(std::any_of(kCases.begin(), kCases.end(), [&](const HostileCase& c) { return c.file == relative; }))
        << relative;
  }
  // The loop finds files without a case; this count finds the reverse, a case whose file is gone,
  // is listed twice or carries no mark in its name.
  EXPECT_EQ(hostile, kCases.size());
}

}  // namespace
