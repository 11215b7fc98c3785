/*
 * Carries the Macro fields and the settings into a barcode in a chain where the first failure
 * skips the steps after it, and tests an encoded symbol against a requested picture size.
 * FitsPicture reads the barcode as it stands, so EncodeSymbol has to succeed on it first.
 */
#include "cli/symbol_setup.h"

#include "render/geometry.h"

namespace cli {

pdf417::ErrorCode EncodeSymbol(const render::BarcodeSettings& settings, const MacroOptions* macro,
                               pdf417::Pdf417Barcode& barcode) {
  pdf417::ErrorCode e = barcode.SetLocked(true);
  // Set in both cases, so that a barcode used again does not keep the control block of an earlier
  // call.
  if (e == pdf417::kOk) e = barcode.SetMacroPDF(macro != nullptr);
  if (macro) {
    if (e == pdf417::kOk && macro->SegmentCount)
      e = barcode.SetMacroSegmentCount(*macro->SegmentCount);
    if (e == pdf417::kOk && macro->SegmentIndex)
      e = barcode.SetMacroSegmentIndex(*macro->SegmentIndex);
    if (e == pdf417::kOk && macro->FileId) e = barcode.SetMacroFileId(*macro->FileId);
    // Unlike the three optional fields above, these are set unconditionally, replacing what an
    // earlier use left.
    if (e == pdf417::kOk) e = barcode.SetMacroFileName(macro->FileName);
    if (e == pdf417::kOk) e = barcode.SetMacroTimeStamp(macro->TimeStamp);
    if (e == pdf417::kOk) e = barcode.SetMacroSender(macro->Sender);
    if (e == pdf417::kOk) e = barcode.SetMacroAddressee(macro->Addressee);
    if (e == pdf417::kOk) e = barcode.SetMacroFileSize(macro->FileSize);
    if (e == pdf417::kOk) e = barcode.SetMacroChecksum(macro->Checksum);
  }
  // ApplySettings keeps the lock while it sets the rest and then encodes once.
  if (e == pdf417::kOk) e = render::ApplySettings(settings, barcode);
  return e;
}

pdf417::ErrorCode FitsPicture(const render::BarcodeSettings& settings,
                              const pdf417::Pdf417Barcode& barcode) {
  if (!settings.SizeGiven) return pdf417::kOk;
  const render::FitResult fit = render::FitSymbol(
      barcode,
      render::PixelRect::FromLtrb(0, 0, settings.PictureWidth, settings.PictureHeight));
  return fit.Error;
}

}  // namespace cli
