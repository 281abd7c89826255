// Numbers in the editor's fields: either decimal separator, and what is refused.
#include "scene/editor/edit_numbers.h"

#include "vcl/forms.h"
#include "vcl/std_ctrls.h"

#include <gtest/gtest.h>

#include <clocale>

namespace scene {
namespace {

TEST(EditNumbers, FloatsReadWithEitherSeparatorAndRefuseTheRest) {
    // A locale whose own separator is "," must not change what is read.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    struct Case {
        const char* Text;
        bool Ok;
        float Value;
    };
    // "1e99" does not fit a float and "1.2.3" stops at its second point. "inf" and "nan" do parse
    // and are refused for not being finite.
    const Case cases[] = {{"1.5", true, 1.5f}, {"1,5", true, 1.5f}, {" -2 ", true, -2}, {"+3", true, 3},
                          {"1e3", true, 1000}, {"", false, 0},      {"abc", false, 0},  {"1.5x", false, 0},
                          {"1.2.3", false, 0}, {"inf", false, 0},   {"nan", false, 0},  {"1e99", false, 0}};
    for (const Case& c : cases) {
        // No case expects 99, so finding it afterwards proves that a refusal left the value alone.
        float value = 99;
        EXPECT_EQ(ParseFloat(c.Text, value), c.Ok) << c.Text;
        EXPECT_FLOAT_EQ(value, c.Ok ? c.Value : 99) << c.Text;
    }
    // The locale belongs to the whole process and would otherwise reach later tests.
    std::setlocale(LC_NUMERIC, "C");
}

TEST(EditNumbers, WholeNumbersRefuseFractionsAndOverflow) {
    int32_t value = 7;
    EXPECT_TRUE(ParseInt(" 255 ", value));
    EXPECT_EQ(value, 255);
    // "2,0" is refused although it is whole: it becomes "2.0" and the integer parser stops at the
    // point. 99999999999 is above the int32_t limit of 2147483647.
    for (const char* text : {"2.5", "2,0", "99999999999", "", "x"})
        EXPECT_FALSE(ParseInt(text, value)) << text;
    EXPECT_EQ(value, 255);
}

TEST(EditNumbers, ShownFloatsReadBackExactly) {
    for (float v : {0.1f, -2.5f, 1e-5f, 123456.7f, 0.0f}) {
        float back = 0;
        ASSERT_TRUE(ParseFloat(FloatText(v), back)) << FloatText(v);
        // Compared exactly, since EXPECT_FLOAT_EQ would let a difference in the last digits pass.
        EXPECT_EQ(back, v);
    }
    EXPECT_EQ(FloatText(0.1f), "0.1");
}

TEST(EditNumbers, TheReaderNamesTheFirstRefusedFieldAndZeroesTheRest) {
    vcl::TForm form(nullptr);
    vcl::TEdit good(&form), bad(&form), later(&form);
    good.SetText("1");
    bad.SetText("zwei");
    later.SetText("3");
    TFieldReader read;
    EXPECT_FLOAT_EQ(read.Float(&good, "A"), 1);
    EXPECT_TRUE(read.Ok());
    read.Float(&bad, "B");
    // The field holds a valid 3, so the 0 can only come from the refusal of B.
    EXPECT_FLOAT_EQ(read.Float(&later, "C"), 0);
    EXPECT_FALSE(read.Ok());
    EXPECT_EQ(read.Error(), "B: \"zwei\" is not a number");

    // A refusal stays in its reader, so the range check needs a new one.
    TFieldReader range;
    later.SetText("300");
    range.Int(&later, "Feldanzahl x", 1, 255);
    EXPECT_EQ(range.Error(), "Feldanzahl x: \"300\" is out of range (1 to 255)");
}

} // namespace
} // namespace scene
