// The character sets by ECI number: the names the command line takes for
// them (the first one as it is shown) and the form of their characters.
// www/docs/text.html lists the same; a test holds the two together.

#include "pdf417/character_sets.h"

namespace pdf417 {
namespace {

constexpr std::string_view kCp437[] = {"cp437", "ibm437"};
constexpr std::string_view kLatin1[] = {"iso-8859-1", "latin1"};
constexpr std::string_view kLatin2[] = {"iso-8859-2", "latin2"};
constexpr std::string_view kLatin3[] = {"iso-8859-3", "latin3"};
constexpr std::string_view kLatin4[] = {"iso-8859-4", "latin4"};
constexpr std::string_view kCyrillic[] = {"iso-8859-5", "cyrillic"};
constexpr std::string_view kArabic[] = {"iso-8859-6", "arabic"};
constexpr std::string_view kGreek[] = {"iso-8859-7", "greek"};
constexpr std::string_view kHebrew[] = {"iso-8859-8", "hebrew"};
constexpr std::string_view kLatin5[] = {"iso-8859-9", "latin5"};
constexpr std::string_view kLatin6[] = {"iso-8859-10", "latin6"};
constexpr std::string_view kThai[] = {"iso-8859-11", "thai"};
constexpr std::string_view kLatin7[] = {"iso-8859-13", "latin7"};
constexpr std::string_view kLatin8[] = {"iso-8859-14", "latin8"};
constexpr std::string_view kLatin9[] = {"iso-8859-15", "latin9"};
constexpr std::string_view kLatin10[] = {"iso-8859-16", "latin10"};
constexpr std::string_view kShiftJis[] = {"shift_jis", "sjis"};
constexpr std::string_view kCp1250[] = {"windows-1250", "cp1250"};
constexpr std::string_view kCp1251[] = {"windows-1251", "cp1251"};
constexpr std::string_view kCp1252[] = {"windows-1252", "cp1252"};
constexpr std::string_view kCp1256[] = {"windows-1256", "cp1256"};
constexpr std::string_view kUtf8[] = {"utf-8"};
constexpr std::string_view kAscii[] = {"us-ascii", "ascii"};
constexpr std::string_view kBig5[] = {"big5"};
constexpr std::string_view kGb2312[] = {"gb2312", "euc-cn"};
constexpr std::string_view kEucKr[] = {"euc-kr"};

constexpr CharacterSet Single(std::uint32_t eci, std::span<const std::string_view> names) {
  return {eci, names, CharacterForm::kSingleByte};
}

// Lead bytes: Shift JIS 81-9F and E0-FC (A1-DF are one-byte katakana);
// Big5 81-FE; the EUC forms A1-FE (GB 2312 uses A1-F7).
constexpr CharacterSet kCharacterSetTable[] = {
    Single(2, kCp437),
    Single(3, kLatin1),
    Single(4, kLatin2),
    Single(5, kLatin3),
    Single(6, kLatin4),
    Single(7, kCyrillic),
    Single(8, kArabic),
    Single(9, kGreek),
    Single(10, kHebrew),
    Single(11, kLatin5),
    Single(12, kLatin6),
    Single(13, kThai),
    Single(15, kLatin7),
    Single(16, kLatin8),
    Single(17, kLatin9),
    Single(18, kLatin10),
    {20, kShiftJis, CharacterForm::kDoubleByte, 0x81, 0x9F, 0xE0, 0xFC},
    Single(21, kCp1250),
    Single(22, kCp1251),
    Single(23, kCp1252),
    Single(24, kCp1256),
    {kUtf8Eci, kUtf8, CharacterForm::kUtf8},
    Single(27, kAscii),
    {28, kBig5, CharacterForm::kDoubleByte, 0x81, 0xFE},
    {29, kGb2312, CharacterForm::kDoubleByte, 0xA1, 0xF7},
    {30, kEucKr, CharacterForm::kDoubleByte, 0xA1, 0xFE},
};

}  // namespace

std::span<const CharacterSet> CharacterSets() { return kCharacterSetTable; }

}  // namespace pdf417
