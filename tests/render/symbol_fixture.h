// Builds real encoded symbols for the renderer tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "pdf417/barcode.h"

namespace rendertest {

struct SymbolSpec {
  int rows = 6;  // 0: as many as the data needs
  int columns = 3;
  int orientation = 0;
  bool quiet = true;
  bool compact = false;
  double y2x = 4.0;
  std::string data = "1234567";
};

// A symbol of exactly spec.columns x spec.rows (rows chosen by the encoder
// when spec.rows is 0), with the drawing properties of `spec`; the encode
// must succeed.
inline std::unique_ptr<pdf417::Pdf417Barcode> MakeSymbol(const SymbolSpec& spec) {
  auto barcode = std::make_unique<pdf417::Pdf417Barcode>();
  barcode->SetLocked(true);
  barcode->SetDataToEncode(spec.data);
  barcode->SetDataColumns(spec.columns);
  barcode->SetDataRows(spec.rows);
  barcode->SetCompactPDF(spec.compact);
  barcode->SetOrientation(spec.orientation);
  barcode->SetQuietZone(spec.quiet);
  barcode->SetY2XRatio(spec.y2x);
  EXPECT_EQ(barcode->SetLocked(false), pdf417::kOk);
  EXPECT_EQ(barcode->UsedColumns(), spec.columns);
  if (spec.rows != 0) {
    EXPECT_EQ(barcode->UsedRows(), spec.rows);
  }
  return barcode;
}

}  // namespace rendertest
