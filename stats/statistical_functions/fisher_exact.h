#pragma once
// Fisher's exact test of independence in a 2 x 2 table.

namespace morvane {

// The table [[a, b], [c, d]] of non-negative counts. With its margins fixed, the count a is
// hypergeometric; the two-sided p sums the probabilities of every table no more likely
// than the observed one (within a relative 1e-7, as R's fisher.test). Probabilities are
// summed from their logarithms (lgamma), exact to about 1e-12 relative. Returns NaN for
// a negative count or an empty margin.
double fisher_exact_p(double a, double b, double c, double d);

}  // namespace morvane
