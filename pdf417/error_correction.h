// Error correction of a PDF417 symbol: the EC level chosen for a data
// region and the Reed-Solomon codewords over GF(929).
//
// The member Pdf417Barcode::SelectErrorCorrection (declared in barcode.h,
// defined in error_correction.cpp) turns ErrorCorrectionLevel into
// UsedEcLevel; level 9 means RecommendedEcLevel.
#pragma once

#include <cstdint>
#include <vector>

#include "pdf417/limits.h"

namespace pdf417 {

// Level 2..5 for a data region of dataCount codewords (descriptor and Macro
// block included, pad codewords not).
int RecommendedEcLevel(int dataCount);

// Reads the first n codewords of `codewords` (the data region, descriptor
// first) and appends their k EC codewords, highest-order first. k must be
// one of 2, 4, ..., 512; for any other k nothing is appended. Never reads
// past the stream: n is limited to its size.
void AppendReedSolomon(std::vector<std::uint16_t>& codewords, int n, int k);

}  // namespace pdf417
