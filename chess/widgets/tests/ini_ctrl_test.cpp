// The INI control: the string scrambling and its text form, the file name, the limits of
// MaxEntries and the memory INI file of the itMemIniFile target.
#include "widgets/foundation/vesk_ini_ctrl.h"
#include "widgets/foundation/vesk_string_cipher.h"

#include "os/paths.h"
#include "vcl/application.h"

#include <gtest/gtest.h>

using namespace widgets;

namespace {

// Exercises the INI control from its string scrambling up to its choice of target. Values go
// through EncodeValue and DecodeValue, whose result depends on CryptMode and EncKey, while
// EncodeString and the text form functions are also called directly. The later tests change one
// setting at a time on a single control, so each expectation rests on the setters called before
// it.
std::string EveryByteValue() {
    std::string bytes;
    for (int b = 255; b >= 0; --b)
        bytes += static_cast<char>(b);
    return bytes;
}

TEST(IniCipher, EncodedValuesDecodeToWhatWasGiven) {
    // The explicit length of 3 keeps the zero bytes, since a plain C string would end at the first
    // one.
    const std::string values[] = {
        "", "a", "Brastel", std::string("\0\xff\0", 3), EveryByteValue(), std::string(1000, 'x')};
    TVeskIniCtrl control(nullptr);
    for (TVeskIniCryptMode mode : {icmKey, icmTextKey}) {
        control.CryptMode = mode;
        for (uint16_t key : {uint16_t(0), uint16_t(40317), uint16_t(0xFFFF), uint16_t(0x1234)}) {
            control.EncKey = key;
            for (const std::string& value : values) {
                const std::string encoded = control.EncodeValue(value);
                EXPECT_EQ(control.DecodeValue(encoded), value) << "mode " << mode << " key " << key;
                // Only the text mode promises printable output; icmKey is checked by the round
                // trip alone.
                if (mode != icmTextKey)
                    continue;
                // The decimal count and its colon come first, so the check starts after the colon.
                for (char c : encoded.substr(encoded.find(':') + 1)) {
                    // The range '0' to 'o' is 64 characters, so each character carries six bits.
                    EXPECT_TRUE(c >= '0' && c <= 'o') << int(c);
                }
            }
        }
    }
}

TEST(IniCipher, TheFirstByteDependsOnlyOnTheKeysHighByte) {
    const std::string a = EncodeString("hello", 0x4100);
    const std::string b = EncodeString("hello", 0x41FF);
    EXPECT_EQ(a[0], b[0]);
    // With key 0x4100 the first byte is 0x68 xor 0x41, which is 0x29; the low key byte matters
    // from the second byte on.
    EXPECT_EQ(a[0], static_cast<char>('h' ^ 0x41));
    EXPECT_NE(a.substr(1), b.substr(1));
    EXPECT_EQ(EncodeString("", 7), "");
}

TEST(IniCipher, TextForm) {
    const std::string four = ToTextForm("abcd");
    EXPECT_EQ(four.substr(0, 2), "4:");
    // Three bytes become four characters, so four bytes need two groups, eight characters after
    // the "4:".
    EXPECT_EQ(four.size(), 2u + 8u);
    // Empty text still writes one group, the same as for two spaces and a zero byte; substr(2)
    // drops the "3:" of that comparison text.
    EXPECT_EQ(ToTextForm(""), "0:" + ToTextForm(std::string("  \0", 3)).substr(2));
    EXPECT_EQ(FromTextForm("0:"), "");
    EXPECT_EQ(FromTextForm(four + "xyz"), "abcd"); // an incomplete last group is ignored
    EXPECT_THROW(FromTextForm("abc"), vcl::EConvertError);
    // The count must be present and all digits; an empty count is refused just like "x4".
    EXPECT_THROW(FromTextForm(":0000"), vcl::EConvertError);
    EXPECT_THROW(FromTextForm("x4:0000"), vcl::EConvertError);
}

TEST(IniCipher, CustomModeUsesTheHandlers) {
    TVeskIniCtrl control(nullptr);
    control.CryptMode = icmCustom;
    // Without a handler the custom mode passes the value through unchanged.
    EXPECT_EQ(control.EncodeValue("plain"), "plain");
    control.OnEncodeString = [](vcl::TObject*, std::string& data) { data = "<" + data + ">"; };
    control.OnDecodeString = [](vcl::TObject*, std::string& data) { data = data.substr(1, data.size() - 2); };
    EXPECT_EQ(control.EncodeValue("x"), "<x>");
    EXPECT_EQ(control.DecodeValue("<x>"), "x");
}

TEST(IniCtrl, EntriesAndCounter) {
    TVeskIniCtrl control(nullptr);
    EXPECT_EQ(control.MaxEntries(), 16);
    control.SetMaxEntries(40);
    // Switching the letter counter on cuts the 40 already set to 26, and later values are capped
    // as well.
    control.SetAlphaCounter(true);
    EXPECT_EQ(control.MaxEntries(), 26);
    control.SetMaxEntries(30);
    EXPECT_EQ(control.MaxEntries(), 26);
    control.SetMaxEntries(20);
    EXPECT_EQ(control.MaxEntries(), 20);
    control.SetNetUser(true);
    EXPECT_EQ(control.User, control.NetUserName());
}

TEST(IniCtrl, FileNames) {
    TVeskIniCtrl control(nullptr);
    control.IniPrefix = ppProgram;
    control.SetIniFile("C:\\Settings\\brastel");
    EXPECT_EQ(control.IniFile(), "C:\\Settings\\brastel.INI");
    // ppProgram replaces the folder but keeps the name, while IniFile() still returns the full
    // path with the added extension.
    EXPECT_EQ(control.IniFileName(), os::ProgramFolder() + "\\brastel.INI");
    control.SetIniFile("options.cfg");
    EXPECT_EQ(control.IniFile(), "options.cfg");
    control.IniPrefix = ppFixed;
    EXPECT_EQ(control.IniFileName(), "options.cfg");

    TVeskIniCtrl fresh(nullptr);
    fresh.IniPrefix = ppFixed;
    const std::string exe = vcl::Application->ExeName();
    EXPECT_EQ(fresh.IniFileName(), exe + ".INI"); // the test program has no extension
}

TEST(IniCtrl, MemoryIniFileLivesWithItsTarget) {
    TVeskIniCtrl control(nullptr);
    EXPECT_EQ(control.EffectiveTarget(), itRegistry);
    control.IniPrefix = ppFixed;
    control.SetIniFile("/nonexistent/settings.ini");
    control.SetTarget(itMemIniFile);
    ASSERT_NE(control.MemIniFile(), nullptr);
    EXPECT_EQ(control.MemIniFile()->FileName(), "/nonexistent/settings.ini");
    // Renaming the file while the memory target is active must leave MemIniFile() with the new
    // name.
    control.SetIniFile("/nonexistent/other.ini");
    EXPECT_EQ(control.MemIniFile()->FileName(), "/nonexistent/other.ini");
    // Leaving itMemIniFile makes MemIniFile() null, so callers must ask for it again after a
    // change of target.
    control.SetTarget(itAuto);
    EXPECT_EQ(control.MemIniFile(), nullptr);
    EXPECT_EQ(control.EffectiveTarget(), itRegistry);
    control.SetTarget(itIniFile);
    EXPECT_EQ(control.EffectiveTarget(), itIniFile);
}

} // namespace
