/*
 * Checks the string list as plain data: splitting and joining text, sorting, name=value pairs,
 * comma text, change events, copying and streams. Most checks flatten a list with Lines and
 * compare whole vectors, so a wrong order shows up as well as a wrong entry.
 */
#include "vcl/streams.h"
#include "vcl/string_list.h"

#include <gtest/gtest.h>

using namespace vcl;

namespace {

// Reads through the TStrings base by count and index, so it compares contents without relying on
// Text or its line ends.
std::vector<std::string> Lines(const TStrings& s) {
    std::vector<std::string> lines;
    for (int i = 0; i < s.Count(); ++i)
        lines.push_back(s[i]);
    return lines;
}

TEST(StringList, TextSplitsAtEveryLineEndAndJoinsWithCrLf) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // A line end closes a line and doesn't open another: "a\r\nb\r\n" is two lines, and a lone
    // "\n" is one empty line. CR LF counts as a single end, so only a doubled one leaves an empty
    // line between.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"\n", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TStringList list;
        list.SetText(c.text);
        EXPECT_EQ(Lines(list), c.lines);
    }
    TStringList list;
    list.SetText("x\ny");
    // Text ends every line with CR LF, also the last one, which had no line end in the input.
    EXPECT_EQ(list.Text(), "x\r\ny\r\n");
}

TEST(StringList, SortedListsKeepOrderAndHonourDuplicates) {
    TStringList list;
    list.SetSorted(true);
    for (const char* s : {"pear", "Apple", "fig", "apple"})
        list.Add(s);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"Apple", "fig", "pear"})); // dupIgnore, no case
    EXPECT_EQ(list.IndexOf("PEAR"), 2);
    int index = -1;
    EXPECT_FALSE(list.Find("grape", index));
    // When nothing matches, Find gives the place where the string would go: after "Apple" and
    // "fig", before "pear".
    EXPECT_EQ(index, 2);
    // A caller may not choose the position in a sorted list, as that could break the order.
    EXPECT_THROW(list.Insert(0, "x"), EStringListError);

    list.Duplicates = TDuplicates::dupError;
    EXPECT_THROW(list.Add("FIG"), EStringListError);
    list.Duplicates = TDuplicates::dupAccept;
    list.Add("FIG");
    EXPECT_EQ(list.Count(), 4);
    list.SetCaseSensitive(true);
    // Switching the comparison sorts the list again: upper case now comes before lower case, and
    // "Fig" matches neither spelling.
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"Apple", "FIG", "fig", "pear"}));
    EXPECT_EQ(list.IndexOf("Fig"), -1);
}

TEST(StringList, NamesValuesAndCommaText) {
    TStringList list;
    list.SetValue("Depth", "4");
    list.SetValue("Name", "Quendel Varlo");
    // Names match without regard to case, so this replaces the value of "Depth" and the count
    // stays at 2. An empty value, as below, removes the entry.
    list.SetValue("depth", "6");
    EXPECT_EQ(list.Values("DEPTH"), "6");
    EXPECT_EQ(list.Count(), 2);
    list.SetValue("Depth", "");
    EXPECT_EQ(list.IndexOfName("Depth"), -1);

    TStringList words;
    words.SetCommaText("a, \"b c\",\"say \"\"hi\"\"\",,d");
    // Quotes protect blanks, a doubled quote stands for one, and two commas in a row give an empty
    // string.
    EXPECT_EQ(Lines(words), (std::vector<std::string>{"a", "b c", "say \"hi\"", "", "d"}));
    TStringList again;
    again.SetCommaText(words.CommaText());
    EXPECT_EQ(Lines(again), Lines(words));
}

TEST(StringList, ChangeEventsFireOnceForAnUpdateBlock) {
    TStringList list;
    int changes = 0;
    int changing = 0;
    list.OnChange = [&](TObject*) { ++changes; };
    list.OnChanging = [&](TObject*) { ++changing; };
    list.Add("a");
    EXPECT_EQ(changes, 1);
    list.BeginUpdate();
    list.Add("b");
    list.Add("c");
    list.Delete(0);
    EXPECT_EQ(changes, 1);
    list.EndUpdate();
    EXPECT_EQ(changes, 2);
    // One call for the first Add and one for the whole block, however many edits it holds.
    EXPECT_EQ(changing, 2);
}

TEST(StringList, AssignCopiesLinesAndObjectsAndIndexErrorsNameTheIndex) {
    TStringList a;
    TStringList b;
    TComponent marker(nullptr);
    a.AddObject("one", &marker);
    a.Add("two");
    b.Add("old");
    b.Assign(&a);
    EXPECT_EQ(Lines(b), Lines(a));
    // The object pointer is copied along with its line; the marker remains a local of the test.
    EXPECT_EQ(b.Objects(0), &marker);
    try {
        b.Get(5);
        FAIL();
    } catch (const EStringListError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (5)");
    }
}

TEST(StringList, SavesAndLoadsThroughStreams) {
    TStringList list;
    list.SetText("first\r\nzweite Zeile äöü\r\n");
    TMemoryStream stream;
    list.SaveToStream(stream);
    // Saving leaves the position at the end, so it goes back to the start before loading.
    stream.SetPosition(0);
    TStringList back;
    back.LoadFromStream(stream);
    EXPECT_EQ(Lines(back), Lines(list));
}

} // namespace
