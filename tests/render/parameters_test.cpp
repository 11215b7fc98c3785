// The defaults of a request, of the parameter table and of a fresh barcode
// object are one set: a request that names nothing draws the object as it
// starts.
#include "render/parameters.h"

#include <gtest/gtest.h>

#include <utility>

#include "pdf417/barcode.h"
#include "render/barcode_image.h"

namespace {

namespace param = render::param;

TEST(ParameterDefaults, SettingsTableAndBarcodeObjectAgree) {
  const render::BarcodeSettings s;
  const pdf417::Pdf417Barcode b;

  // Every number (whole, flag, colour or ratio) is exact as a double.
  const auto N = [](auto value) { return static_cast<double>(value); };
  struct Row {
    const char* name;
    double settings;
    double object;
    double table;
  };
  const Row rows[] = {
      {"cmode", N(s.CompactionMode), N(b.CompactionMode()), N(param::kCompactionMode.Default)},
      {"ecl", N(s.ErrorCorrectionLevel), N(b.ErrorCorrectionLevel()),
       N(param::kErrorCorrectionLevel.Default)},
      {"col", N(s.DataColumns), N(b.DataColumns()), N(param::kDataColumns.Default)},
      {"row", N(s.DataRows), N(b.DataRows()), N(param::kDataRows.Default)},
      {"cpdf", N(s.CompactPDF), N(b.CompactPDF()), N(param::kCompactPDF.Default)},
      {"angle", N(s.Orientation), N(b.Orientation()), N(param::kOrientation.Default)},
      {"quiet", N(s.QuietZone), N(b.QuietZone()), N(param::kQuietZone.Default)},
      {"alignh", N(s.AlignH), N(b.AlignH()), N(param::kAlignH.Default)},
      {"alignv", N(s.AlignV), N(b.AlignV()), N(param::kAlignV.Default)},
      {"bcolor", N(s.BackColor), N(b.BackColor()), N(param::kBackColor.Default)},
      {"fcolor", N(s.ForeColor), N(b.ForeColor()), N(param::kForeColor.Default)},
      {"y2x", s.Y2XRatio, b.Y2XRatio(), param::kY2XRatio.Default},
      // The picture and the Macro group live on one side only.
      {"w", N(s.PictureWidth), N(param::kPictureWidth.Default), N(param::kPictureWidth.Default)},
      {"h", N(s.PictureHeight), N(param::kPictureHeight.Default), N(param::kPictureHeight.Default)},
      {"xdim", N(s.ModuleWidth), N(param::kModuleWidth.Default), N(param::kModuleWidth.Default)},
      {"segment-index", N(param::kMacroSegmentIndex.Default), N(b.MacroSegmentIndex()),
       N(param::kMacroSegmentIndex.Default)},
      {"segment-count", N(param::kMacroSegmentCount.Default), N(b.MacroSegmentCount()),
       N(param::kMacroSegmentCount.Default)},
      {"file-size", N(param::kMacroFileSize.Default), N(b.MacroFileSize()),
       N(param::kMacroFileSize.Default)},
      {"checksum", N(param::kMacroChecksum.Default), N(b.MacroChecksum()),
       N(param::kMacroChecksum.Default)},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.settings, r.table) << r.name;
    EXPECT_EQ(r.object, r.table) << r.name;
  }
  EXPECT_FALSE(s.SizeGiven);

  EXPECT_EQ(s.Data, param::kData.Default);
  EXPECT_EQ(b.DataToEncode(), param::kData.Default);
  EXPECT_EQ(b.MacroFileId(), param::kMacroFileId.Default);
  for (const auto& [text, p] : {std::pair{b.MacroFileName(), param::kMacroFileName},
                                {b.MacroTimeStamp(), param::kMacroTimeStamp},
                                {b.MacroSender(), param::kMacroSender},
                                {b.MacroAddressee(), param::kMacroAddressee}}) {
    EXPECT_EQ(text, p.Default) << p.Option;
  }
}

// Every default but the absent Macro fields is itself an accepted value, so
// that giving it explicitly changes nothing.
TEST(ParameterDefaults, AreAcceptedValues) {
  for (const param::IntegerParameter* p :
       {&param::kPictureWidth, &param::kPictureHeight, &param::kModuleWidth,
        &param::kCompactionMode, &param::kErrorCorrectionLevel, &param::kDataColumns,
        &param::kDataRows, &param::kCompactPDF, &param::kOrientation, &param::kQuietZone,
        &param::kAlignH, &param::kAlignV, &param::kMacroSegmentIndex, &param::kMacroSegmentCount}) {
    EXPECT_TRUE(p->Accepts(p->Default)) << p->Option;
  }
  EXPECT_TRUE(param::kY2XRatio.Accepts(param::kY2XRatio.Default));
}

}  // namespace
