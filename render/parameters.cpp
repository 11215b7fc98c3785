/*
 * Turns numbers and the limits of a setting into the phrases shown to users. AcceptedValues picks
 * the wording from the setting's choices, bounds and automatic value, and builds it from the
 * number formatters here. Nothing keeps state between calls.
 */
#include "render/parameters.h"

#include <charconv>
#include <cstddef>

namespace render::param {

namespace {

// "a, b or c" (`last` between the last two).
std::string JoinChoices(const IntegerParameter& p, std::string_view last) {
  std::string out;
  for (std::size_t i = 0; i < p.Choices.size(); ++i) {
    const NamedValue& choice = p.Choices[i];
    // With two choices only `last` is used: kQuietChoices gives "0 (hide) or 1 (show)".
    if (i > 0) out += i + 1 == p.Choices.size() ? last : ", ";
    out += Decimal(choice.Value);
    if (!choice.Label.empty()) {
      out += " (";
      out += choice.Label;
      out += ')';
    }
  }
  return out;
}

std::string Automatic(std::int32_t value) { return Decimal(value) + " (automatic)"; }

}  // namespace

std::string Decimal(std::int64_t value) {
  // A 64-bit number needs at most 20 characters with its minus, so to_chars cannot run out of
  // room. It writes no terminator, hence the length taken from ptr.
  char buf[24];
  const auto result = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, result.ptr);
}

std::string Number(double value) {
  char buf[64];
  const auto result = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, result.ptr);
}

std::string RatioText(double value) {
  char buf[64];
  const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 1);
  return std::string(buf, result.ptr);
}

std::string Labelled(const IntegerParameter& p, std::string_view label) {
  for (const NamedValue& choice : p.Choices) {
    if (choice.Label == label) return Decimal(choice.Value) + " (" + std::string(label) + ")";
  }
  // A label that no choice carries comes back alone, without a number.
  return std::string(label);
}

std::string AcceptedValues(const IntegerParameter& p) {
  // Choices go first, since settings that list them may leave Min and Max at 0.
  if (!p.Choices.empty()) return JoinChoices(p, " or ");
  if (p.Max == kUnbounded) {
    std::string out = "a whole number";
    if (!p.Unit.empty()) out += " of " + std::string(p.Unit);
    return out + ", " + Decimal(p.Min) + " or more";
  }
  const std::string range = Decimal(p.Min) + " to " + Decimal(p.Max);
  if (!p.Automatic) return range;
  const std::int32_t automatic = *p.Automatic;
  if (automatic > p.Max) return range + ", or " + Automatic(automatic);
  // An automatic value just below Min joins the range: 0 with 1 to 30 gives "0 (automatic) to 30",
  // while 0 with 3 to 90 gives "0 (automatic) or 3 to 90".
  if (automatic == p.Min - 1) return Automatic(automatic) + " to " + Decimal(p.Max);
  return Automatic(automatic) + " or " + range;
}

std::string AcceptedValues(const RatioParameter& p) { return "a number above " + Number(p.Above); }

}  // namespace render::param
