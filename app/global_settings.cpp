/*
 * Keeps the process-wide settings in one object behind free functions that each read or write a
 * single field. The values that workers read are atomic; the port, the paths and the window flags
 * are plain, so they must not be changed while another thread uses them. Start-up replaces the
 * initial port and paths with configured ones.
 */
#include "app/global_settings.h"

#include <atomic>

#include "app/config.h"

namespace morvane::global_settings {
namespace {

struct Registry {
  // Holds until start-up stores DOCS_PORT; with the unchanged defaults table that turns 8081 into
  // 8082.
  int docs_port = 8081;
  std::string docs_dir = "docs";
  // These begin as relative paths, and start_up replaces them with paths resolved against the
  // application directory. The key must stay in the defaults table, or at() throws while the
  // registry is being built.
  std::string icon_path = Config::defaults().at("ICON_PATH");
  std::string icon_png_path = Config::defaults().at("ICON_PNG_PATH");
  std::string image_path = Config::defaults().at("IMAGE_PATH");
  // Read by workers while the user-interface thread may change them.
  std::atomic<int> min_nr_categ = 5;
  std::atomic<int> max_nr_categ = 20;
  std::atomic<uint64_t> random_seed = kDefaultRandomSeed;
  std::atomic<ReportPaper> report_paper = ReportPaper::Automatic;
  bool editor_open = false;
  bool custom_stat_open = false;
  bool find_predictor_open = false;
};

// Built at the first call, which C++ makes thread-safe, so the order of static initialisation does
// not matter.
Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

int get_docs_port() { return registry().docs_port; }
void set_docs_port(int port) { registry().docs_port = port; }
std::string get_docs_dir() { return registry().docs_dir; }

std::string get_icon_path() { return registry().icon_path; }
void set_icon_path(const std::string& path) { registry().icon_path = path; }
std::string get_icon_png_path() { return registry().icon_png_path; }
void set_icon_png_path(const std::string& path) { registry().icon_png_path = path; }
std::string get_image_path() { return registry().image_path; }
void set_image_path(const std::string& path) { registry().image_path = path; }

int get_min_nr_categ() { return registry().min_nr_categ; }
// Stores the limit unchecked; the range and the order of the two limits are checked in
// user_settings.cpp.
void set_min_nr_categ(int limit) { registry().min_nr_categ = limit; }
int get_max_nr_categ() { return registry().max_nr_categ; }
void set_max_nr_categ(int limit) { registry().max_nr_categ = limit; }

ReportPaper get_report_paper() { return registry().report_paper; }
void set_report_paper(ReportPaper paper) { registry().report_paper = paper; }

uint64_t get_random_seed() { return registry().random_seed; }
void set_random_seed(uint64_t seed) { registry().random_seed = seed; }

bool is_editor_window_open() { return registry().editor_open; }
// This just sets the flag. Keeping to one window depends on callers asking is_editor_window_open
// first and calling close_editor_window afterwards.
void open_editor_window() { registry().editor_open = true; }
void close_editor_window() { registry().editor_open = false; }
bool is_custom_stat_window_open() { return registry().custom_stat_open; }
void open_custom_stat_window() { registry().custom_stat_open = true; }
void close_custom_stat_window() { registry().custom_stat_open = false; }
bool is_find_predictor_window_open() { return registry().find_predictor_open; }
void open_find_predictor_window() { registry().find_predictor_open = true; }
void close_find_predictor_window() { registry().find_predictor_open = false; }

}  // namespace morvane::global_settings
