#pragma once
// The process-wide settings registry. Values live from process start to exit and are
// reached only through these functions.

#include <cstdint>
#include <string>

namespace morvane::global_settings {

int get_docs_port();
void set_docs_port(int port);

std::string get_docs_dir();

std::string get_icon_path();
void set_icon_path(const std::string& path);
std::string get_icon_png_path();
void set_icon_png_path(const std::string& path);
std::string get_image_path();
void set_image_path(const std::string& path);

int get_min_nr_categ();
void set_min_nr_categ(int limit);
int get_max_nr_categ();
void set_max_nr_categ(int limit);

// The paper the reports are written on: chosen by the user, or (Automatic) after the locale.
enum class ReportPaper { Automatic, A4, Letter };
ReportPaper get_report_paper();
void set_report_paper(ReportPaper paper);

// The seed every analysis derives its random draws from; projects keep it.
inline constexpr uint64_t kDefaultRandomSeed = 20261215;
uint64_t get_random_seed();
void set_random_seed(uint64_t seed);

// At most one window of each kind is open at a time.
bool is_editor_window_open();
void open_editor_window();
void close_editor_window();
bool is_custom_stat_window_open();
void open_custom_stat_window();
void close_custom_stat_window();
bool is_find_predictor_window_open();
void open_find_predictor_window();
void close_find_predictor_window();

}  // namespace morvane::global_settings
