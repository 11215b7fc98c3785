// Text-to-number conversions of request values, in the manner of the C
// library's atoi and atof but without undefined behaviour on overflow, and the
// colour text of the bcolor and fcolor parameters.
#pragma once

#include <cstdint>

namespace cgi {

// Optional leading white space (" \t\n\v\f\r"), an optional sign, then decimal
// digits up to the first other character; no digits give 0. Values beyond the
// range saturate at its ends.
std::int64_t AtoiSaturating64(const char* text);
std::int32_t AtoiSaturating(const char* text);

// The C library's atof: the longest decimal floating-point number at the start
// (after white space); no number gives 0.
double Atof(const char* text);

// Leading hexadecimal digits read as 0xRRGGBB (digits above the sixth drop the
// high ones), returned as a colour with red in the low byte: 0x00BBGGRR. An
// empty text, or one that starts with any other character, gives 0 (black).
std::uint32_t ParseColour(const char* text);

}  // namespace cgi
