// Builds real encoded symbols for the renderer tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "pdf417/barcode.h"

namespace rendertest {

struct SymbolShape {
  int rows = 6;  // 0: as many as the data needs
  int columns = 3;
  int orientation = 0;
  bool quiet = true;
  bool compact = false;
  double y2x = 4.0;
  std::string data = "1234567";
};

// A symbol of exactly shape.columns x shape.rows (rows chosen by the encoder
// when shape.rows is 0), with the drawing properties of `shape`; the encode
// must succeed.
inline std::unique_ptr<pdf417::Pdf417Barcode> MakeSymbol(const SymbolShape& shape) {
  auto barcode = std::make_unique<pdf417::Pdf417Barcode>();
  barcode->SetLocked(true);
  barcode->SetDataToEncode(shape.data);
  barcode->SetDataColumns(shape.columns);
  barcode->SetDataRows(shape.rows);
  barcode->SetCompactPDF(shape.compact);
  barcode->SetOrientation(shape.orientation);
  barcode->SetQuietZone(shape.quiet);
  barcode->SetY2XRatio(shape.y2x);
  EXPECT_EQ(barcode->SetLocked(false), pdf417::kOk);
  EXPECT_EQ(barcode->UsedColumns(), shape.columns);
  if (shape.rows != 0) {
    EXPECT_EQ(barcode->UsedRows(), shape.rows);
  }
  return barcode;
}

}  // namespace rendertest
