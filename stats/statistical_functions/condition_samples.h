#pragma once
// Repeated measurements in two forms. Long form: one column names each row's condition,
// another holds the measured value; subjects carry no identifier, so the k-th row of one
// condition belongs to the same subject as the k-th row of every other condition. Wide form
// (before/after data as most people keep it): one column per condition, one row per
// subject.

#include <optional>
#include <string>
#include <vector>

#include "data/column.h"
#include "data/value.h"

namespace morvane {

// The values of each condition in row order, conditions in order of first appearance, those
// of the condition column's chosen order of categories first when it has one.
struct ConditionSamples {
  std::vector<Value> conditions;             // distinct present condition values
  std::vector<std::vector<double>> samples;  // NaN where the value is missing
};

// Rows with a missing condition are left out; the value column pairs with the condition
// column by row label (a row the value column lacks counts as a missing value). Throws
// std::invalid_argument "{value name} must be a numeric variable." for a non-numeric value
// column.
ConditionSamples split_by_condition(const Column& condition, const Column& value, const std::string& value_name);

// The two samples of a paired test: the first two conditions, both cut to the shorter
// length, then every position where either value is missing dropped.
struct PairedSamples {
  Value first_condition, second_condition;
  std::vector<double> first, second;
};

// Throws std::invalid_argument "{condition name} must have at least two distinct values."
// when the condition column has fewer; further conditions are ignored.
PairedSamples pair_first_two_conditions(const Column& condition, const std::string& condition_name,
                                        const Column& value, const std::string& value_name);

// The subjects of the k-condition tests: missing values dropped within each condition, then
// only the subjects (positions) that every condition reaches are kept, so each kept subject
// has one value per condition. Conditions keep the order of split_by_condition.
struct SubjectsByCondition {
  std::vector<Value> conditions;
  std::vector<std::vector<double>> values;  // values[condition][subject]

  size_t subject_count() const { return values.empty() ? 0 : values.front().size(); }
};

SubjectsByCondition complete_subjects(const Column& condition, const Column& value, const std::string& value_name);

// The wide form: each column a condition named by `names`, rows paired by row label and kept
// only where every column holds a value. Throws std::invalid_argument "{name} must be a
// numeric variable." for a non-numeric column and for columns and names of unequal number.
SubjectsByCondition subjects_of_columns(const std::vector<Column>& columns, const std::vector<std::string>& names);

// How the texts name the conditions of a wide design: "the conditions A, B and C".
std::string wide_condition_phrase(const std::vector<std::string>& names);

// The failure line of a wide design with fewer than 2 complete rows, else nothing.
std::optional<std::string> too_few_complete_rows(const SubjectsByCondition& subjects,
                                                 const std::vector<std::string>& names);

}  // namespace morvane
