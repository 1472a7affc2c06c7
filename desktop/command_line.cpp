/*
 * Handles the command line in two stages around the creation of the widget application. Help and
 * version requests are answered first under a core application, and the remaining arguments are
 * parsed later into a file or an error text. Both stages declare the same options, so the help
 * describes what the later parse accepts.
 */
#include "desktop/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstring>

#include "app/config.h"

namespace morvane {
namespace {

// Needs to run before the parser processes the arguments, because the version text is taken from
// the application's name and version.
void describe_program() {
  QCoreApplication::setApplicationName(QStringLiteral("morvane"));
  QCoreApplication::setApplicationVersion(QString::fromStdString(Config::defaults().at("VERSION")));
}

void declare(QCommandLineParser& parser) {
  parser.setApplicationDescription(QStringLiteral(
      "Morvane, the statistics workbench: opens FILE (CSV, TSV, XLS, XLSX, ODS, RTF, SPSS, Stata or SAS\n"
      "data, or a project ending in .tavrel), or the welcome screen without one.\n"
      "The toolkit's own options (-platform NAME, -style NAME, ...) are taken as well."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("the data file or project to open"),
                               QStringLiteral("[FILE]"));
}

// A plain scan, so that no application object is created unless an answer is due. Arguments after
// "--" are file names: in "-- --help" the second is a file.
bool asks_for_information(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) return false;
    for (const char* option : {"--help", "-h", "-?", "--help-all", "--version", "-v"})
      if (std::strcmp(argv[i], option) == 0) return true;
  }
  return false;
}

}  // namespace

std::optional<int> answer_informational_options(int argc, char** argv) {
  if (!asks_for_information(argc, argv)) return std::nullopt;
  QCoreApplication app(argc, argv);
  describe_program();
  QCommandLineParser parser;
  declare(parser);
  parser.process(app);  // prints the help or the version and ends the process with status 0
  return 0;
}

DesktopArguments parse_desktop_arguments(const std::vector<std::string>& arguments) {
  // The parser skips the first entry as the program name, so one is put in front; otherwise FILE
  // would be lost.
  QStringList list{QStringLiteral("morvane")};
  for (const auto& argument : arguments) list << QString::fromStdString(argument);
  QCommandLineParser parser;
  declare(parser);
  DesktopArguments out;
  // Unlike process(), parse() neither prints nor exits, which leaves reporting to the caller. When
  // an error is set, files stays empty.
  if (!parser.parse(list)) {
    out.error = parser.errorText().toStdString();
  } else if (parser.positionalArguments().size() > 1) {
    out.error = "only one FILE can be opened, not " + std::to_string(parser.positionalArguments().size());
  } else {
    for (const auto& file : parser.positionalArguments()) out.files.push_back(file.toStdString());
  }
  return out;
}

}  // namespace morvane
