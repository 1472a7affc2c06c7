#pragma once
// Variable names made fit for model term labels ("C(name)", "a:b") and the texts built from
// them.

#include <string>

namespace morvane {

// Every character that is not a letter, a digit or "_" becomes "_". Letters and digits of
// any script count: the name is read as UTF-8 and every code point outside ASCII counts as a
// letter except those of the punctuation and symbol blocks (Latin-1 punctuation and signs
// other than ª µ º and the superscript digits, × and ÷, U+2000 to U+2BFF, CJK punctuation,
// the small, fullwidth and halfwidth punctuation forms, and the emoji and pictograph blocks).
// A byte that is not valid UTF-8 becomes "_".
std::string replace_non_word_characters(const std::string& name);

// The full cleaning of a factor, covariate or outcome name: non-word characters replaced,
// runs of "_" made one, "var_" put before a leading digit, leading and trailing "_" removed,
// and "_var" appended to a word that the model's tables reserve ("Intercept", "Residual").
// "2nd dose" gives "var_2nd_dose", "_score_" gives "score".
std::string sanitise_model_name(const std::string& name);

// The name as the report texts show it: every "_" a space.
std::string report_name(std::string name);

// A model term as a reader names the effect: "C(supp)" gives "supp", "C(supp):C(dose)" and
// "supp:dose" give "supp × dose".
std::string effect_name(const std::string& term);

}  // namespace morvane
