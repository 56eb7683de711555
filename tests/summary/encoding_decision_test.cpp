// encoding_decision_test.cpp -- the pieces of the decision: the Windows-1252 plausibility test,
// the code pages' own tables, and converters that keep no state from one text to the next.
#include <gtest/gtest.h>

#include <string>

#include "legacy_text.hpp"
#include "text/code_page_tables.hpp"
#include "text/legacy_decoding.hpp"
#include "text/single_byte_decoding.hpp"
#include "text/western_plausibility.hpp"

using namespace mp3s_impl;
using mp3e2e::decodeLegacy;
using mp3e2e::encodeLegacy;

namespace {

// Texts whose letters another Latin page reads as common letters of its own languages (ç, ã,
// ð, œ) are settled word by word (the next test), or by the guess, which reads them right too
// (see the library's decoding tests).
TEST(WesternPlausibility, AccentedWesternTextIsPlausibleAndOtherCodePagesAreNot) {
    const struct {
        const char *text;      // UTF-8
        const char *encoding;  // what the bytes are written in
        bool plausible;        // as Windows-1252
    } cases[] = {
        {"Æther river", "CP1252", true},
        {"night Señor love", "CP1252", true},
        {"Über den Fluß", "CP1252", true},
        {"Sigur Rós – Ágætis byrjun", "CP1252", true},
        {"«Été indien» ¿Qué?", "CP1252", true},
        {"Col·lecció d’estiu", "CP1252", true},
        {"ÉTÉ À MÜNCHEN", "CP1252", true},
        {"Nº 5 – 2ª edición", "CP1252", true},
        {"Smörgåsbord för två", "CP1252", true},
        {"Калинка", "CP1251", false},
        {"Подмосковные вечера", "CP1251", false},
        {"Καλημέρα", "CP1253", false},
        {"Święty Łódź", "CP1250", false},
        {"Pięć dni", "CP1250", false},
        {"Dvořák Šťastný", "CP1250", false},
        {"Güzel İstanbul şarkısı", "CP1254", false},
        {"שלום", "CP1255", false},
        {"مرحبا", "CP1256", false},
        {"สวัสดี", "CP874", false},
        {"上を向いて歩こう", "SHIFT_JIS", false},
        {"我们的歌", "GBK", false},
        {"月亮代表我的心", "BIG5", false},
        {"아리랑", "CP949", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + c.encoding);
        EXPECT_EQ(isPlausibleWindows1252(encodeLegacy(c.text, c.encoding)), c.plausible);
    }
    // Bytes Windows-1252 leaves undefined.
    EXPECT_FALSE(isPlausibleWindows1252("a\x81z"));
    EXPECT_TRUE(isPlausibleWindows1252(""));
    EXPECT_TRUE(isPlausibleWindows1252("plain ascii"));
}

// A pair the Western table leaves out, because another Latin page writes the same bytes as
// often (ë ė, ð ğ š, ø ř, ã ă, â ā), is settled by the word around it: Western words stay
// Western, the other pages' words go on to the guess.
TEST(WesternPlausibility, ADoubtedPairIsSettledByItsWord) {
    const struct {
        const char *text;      // UTF-8
        const char *encoding;  // what the bytes are written in
        bool plausible;        // as Windows-1252
    } cases[] = {
        {"Cliëntoverleg en patiënten", "CP1252", true},
        {"Afgreiðsluborði", "CP1252", true},
        {"Þjóðbúningi", "CP1252", true},
        {"Forsøgspersons kommunaldirektør", "CP1252", true},
        {"Suspeitarão", "CP1252", true},
        {"Côtoyât", "CP1252", true},
        {"Tamañito", "CP1252", true},
        {"Infirmières", "CP1252", true},
        {"Třeba", "CP1250", false},
        {"Doğumhane", "CP1254", false},
        {"Doğan Ağaoğlu", "CP1254", false},
        {"Românească", "CP1250", false},
        {"Haičman", "ISO-8859-2", false},
        {"Příliš", "ISO-8859-2", false},
        {"Māte un tēvs", "CP1257", false},
        {"Piršliauti", "CP1257", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + c.encoding);
        EXPECT_EQ(isPlausibleWindows1252(encodeLegacy(c.text, c.encoding)), c.plausible);
    }
}

TEST(SingleByteTables, EveryByteDecodesAsIconvDecodesIt) {
    for (size_t index = 0; index < kSingleByteCodePageCount; ++index) {
        const SingleByteCodePage &page = kSingleByteCodePages[index];
        SCOPED_TRACE(page.name);
        // Windows-1255 composes its points, and is left to iconv.
        if (singleByteCodePage(page.name) == nullptr) continue;
        for (int byte = 0x80; byte < 0x100; ++byte) {
            const std::string one(1, static_cast<char>(byte));
            const std::string expected = decodeLegacy(one, page.name);
            const std::string got = decodeSingleByte(page, one);
            EXPECT_EQ(got, expected.empty() ? "\xEF\xBF\xBD" : expected) << "byte " << byte;
        }
    }
    EXPECT_NE(singleByteCodePage("cp1251"), nullptr);
    EXPECT_NE(singleByteCodePage("WINDOWS-1250"), nullptr);
    EXPECT_EQ(singleByteCodePage("CP12510"), nullptr);
}

TEST(LegacyDecoding, AByteOrderMarkBindsOnlyItsOwnText) {
    // A text without a mark reads the same whichever mark the text before it had.
    const std::string unmarked("\x00\x41\x00\x42", 4);
    const std::string alone = decodeToUtf8(unmarked, "UTF-16");
    EXPECT_EQ(decodeToUtf8(std::string("\xFF\xFE\x41\x00", 4), "UTF-16"), "A");
    EXPECT_EQ(decodeToUtf8(unmarked, "UTF-16"), alone);
    EXPECT_EQ(decodeToUtf8(std::string("\xFE\xFF\x00\x41", 4), "utf-16"), "A");
    EXPECT_EQ(decodeToUtf8(unmarked, "utf-16"), alone);
    EXPECT_FALSE(isResettable("UTF-16"));
    EXPECT_FALSE(isResettable("UCS-2"));
    EXPECT_FALSE(isResettable("BIG5-HKSCS"));
    EXPECT_TRUE(isResettable("CP949"));
    EXPECT_TRUE(isResettable("SHIFT_JIS"));
}

}  // namespace
