// The defaults of a request, of the parameter table and of a fresh barcode
// object are one set: a request that names nothing draws the object as it
// starts.
#include "render/parameters.h"

#include <gtest/gtest.h>

#include "pdf417/barcode.h"
#include "render/barcode_image.h"

namespace {

namespace param = render::param;

TEST(ParameterDefaults, SettingsTableAndBarcodeObjectAgree) {
  const render::BarcodeSettings s;
  const pdf417::Pdf417Barcode b;

  EXPECT_EQ(s.PictureWidth, param::kPictureWidth.Default);
  EXPECT_EQ(s.PictureHeight, param::kPictureHeight.Default);
  EXPECT_EQ(s.ModuleWidth, param::kModuleWidth.Default);
  EXPECT_FALSE(s.SizeGiven);

  EXPECT_EQ(s.Data, b.DataToEncode());
  EXPECT_EQ(s.Data, param::kData.Default);
  EXPECT_EQ(s.CompactionMode, b.CompactionMode());
  EXPECT_EQ(s.CompactionMode, param::kCompactionMode.Default);
  EXPECT_EQ(s.ErrorCorrectionLevel, b.ErrorCorrectionLevel());
  EXPECT_EQ(s.ErrorCorrectionLevel, param::kErrorCorrectionLevel.Default);
  EXPECT_EQ(s.DataColumns, b.DataColumns());
  EXPECT_EQ(s.DataColumns, param::kDataColumns.Default);
  EXPECT_EQ(s.DataRows, b.DataRows());
  EXPECT_EQ(s.DataRows, param::kDataRows.Default);
  EXPECT_EQ(s.CompactPDF, b.CompactPDF());
  EXPECT_EQ(s.CompactPDF, param::kCompactPDF.Default != 0);
  EXPECT_EQ(s.Orientation, b.Orientation());
  EXPECT_EQ(s.Orientation, param::kOrientation.Default);
  EXPECT_EQ(s.QuietZone, b.QuietZone());
  EXPECT_EQ(s.QuietZone, param::kQuietZone.Default != 0);
  EXPECT_EQ(s.AlignH, b.AlignH());
  EXPECT_EQ(s.AlignH, param::kAlignH.Default);
  EXPECT_EQ(s.AlignV, b.AlignV());
  EXPECT_EQ(s.AlignV, param::kAlignV.Default);
  EXPECT_EQ(s.BackColor, b.BackColor());
  EXPECT_EQ(s.BackColor, param::kBackColor.Default);
  EXPECT_EQ(s.ForeColor, b.ForeColor());
  EXPECT_EQ(s.ForeColor, param::kForeColor.Default);
  EXPECT_EQ(s.Y2XRatio, b.Y2XRatio());
  EXPECT_EQ(s.Y2XRatio, param::kY2XRatio.Default);

  EXPECT_EQ(b.MacroSegmentIndex(), param::kMacroSegmentIndex.Default);
  EXPECT_EQ(b.MacroSegmentCount(), param::kMacroSegmentCount.Default);
  EXPECT_EQ(b.MacroFileId(), param::kMacroFileId.Default);
  EXPECT_EQ(b.MacroFileName(), param::kMacroFileName.Default);
  EXPECT_EQ(b.MacroTimeStamp(), param::kMacroTimeStamp.Default);
  EXPECT_EQ(b.MacroSender(), param::kMacroSender.Default);
  EXPECT_EQ(b.MacroAddressee(), param::kMacroAddressee.Default);
  EXPECT_EQ(b.MacroFileSize(), param::kMacroFileSize.Default);
  EXPECT_EQ(b.MacroChecksum(), param::kMacroChecksum.Default);
}

// Every default but the absent Macro fields is itself an accepted value, so
// that giving it explicitly changes nothing.
TEST(ParameterDefaults, AreAcceptedValues) {
  for (const param::IntegerParameter* p :
       {&param::kPictureWidth, &param::kPictureHeight, &param::kModuleWidth,
        &param::kCompactionMode, &param::kErrorCorrectionLevel, &param::kDataColumns,
        &param::kDataRows, &param::kCompactPDF, &param::kOrientation, &param::kQuietZone,
        &param::kAlignH, &param::kAlignV, &param::kMacroSegmentIndex,
        &param::kMacroSegmentCount}) {
    EXPECT_TRUE(p->Accepts(p->Default)) << p->Option;
  }
  EXPECT_TRUE(param::kY2XRatio.Accepts(param::kY2XRatio.Default));
}

}  // namespace
