#pragma once
// What users expect of a desktop program around its main window: it comes back where they
// left it, File > Open Recent and the welcome screen list what they opened lately, File exports
// the results as an HTML or PDF report, and F1 opens the help of the view on screen.

#include <QString>

class QSettings;

namespace morvane {

class VarnelGUI;
enum class NavOption;

// The help page of a view ("views.html#quick"), or of opening data on the welcome screen.
QString help_page_for(bool navigating, NavOption view);

// Gives `window` those habits; what they remember is kept in `settings`, which must outlive it.
void adopt_desktop_habits(VarnelGUI& window, QSettings& settings);

}  // namespace morvane
