// The message box: what the built form holds (icon, buttons, their captions, default and
// places, the check box, the size and the place on the screen), inspected in OnCustomize,
// and how it answers: a posted Esc, Enter and Esc from the keyboard, a posted click, the Help
// button that keeps it open, and the framework's message-box hook.
#include "library_fixture.h"
#include "media_testing/wave_writer.h"
#include "property_stream.h"

#include "widgets/buttons/vesk_check_box.h"
#include "widgets/buttons/vesk_custom_button.h"
#include "widgets/controls/vesk_message_box_dlg.h"
#include "widgets/controls/vesk_simple_panel.h"
#include "widgets/foundation/vesk_bitmap_draw.h"
#include "widgets/foundation/vesk_window_utils.h"
#include "widgets/labels/vesk_glyph_label.h"
#include "widgets/lists/vesk_bitmap_list.h"
#include "widgets/lists/vesk_cont.h"
#include "widgets/lists/vesk_wave_list.h"

#include "os/log.h"
#include "vcl/dialogs.h"
#include "vcl/filer.h"
#include "vcl/forms.h"
#include "vcl/messages.h"
#include "vcl/streams.h"
#include "vcl/system_icons.h"
#include "vcl/system_metrics.h"
#include "vcl/virtual_keys.h"
#include "vcl/window_functions.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <string>
#include <vector>

using namespace widgets;
using vcl::TMsgDlgBtn;
using vcl::TMsgDlgButtons;
using vcl::TMsgDlgType;

namespace {

// Walks the form's owned components in index order, and that order is what the tests rely on when
// they index the result with [0] or [1]. Ownership counts, not the parent, so buttons on a panel
// inside the form are found too. The dynamic_cast also accepts classes derived from T. The
// pointers stay the form's and are good only while it lives.
template <class T> std::vector<T*> Parts(vcl::TComponent* Form) {
    std::vector<T*> found;
    for (int i = 0; i < Form->ComponentCount(); ++i)
        if (auto* part = dynamic_cast<T*>(Form->Components(i)))
            found.push_back(part);
    return found;
}

// The key is posted, not sent: it waits in the queue while OnCustomize is still running and is
// handled once the box pumps messages.
void PostEsc(vcl::TWinControl* Control) {
    vcl::PostMessage(Control->Handle(), vcl::WM_KEYDOWN, vcl::VK_ESCAPE, 0);
}

// A click needs both messages in this order. The point (3, 3) is in the control's client
// coordinates, just inside its top left corner, and the button state is MK_LBUTTON on the press
// and 0 on the release.
void PostClick(vcl::TWinControl* Control) {
    vcl::PostMessage(Control->Handle(), vcl::WM_LBUTTONDOWN, vcl::MK_LBUTTON, vcl::MakeLParam(3, 3));
    vcl::PostMessage(Control->Handle(), vcl::WM_LBUTTONUP, 0, vcl::MakeLParam(3, 3));
}

class MessageBoxTest : public widgets::testing::LibraryTest {
protected:
    void TearDown() override {
        // The hook is set through a free function, not on dlg, so it outlasts the test.
        // HookAnswersTheBuiltBox installs a lambda that refers to its own locals, and a later test
        // must not run into it.
        vcl::SetMessageBoxHook(nullptr);
        LibraryTest::TearDown();
    }
    // Shows the box; Inspect sees the built form and answers it.
    int Ask(TMsgDlgButtons Buttons, TMsgDlgType Type, std::function<void(vcl::TForm*)> Inspect,
            const std::string& Msg = "Start a new game?") {
        // Inspect is copied into the handler, which stays on dlg after the call until the next Ask
        // replaces it. Inspect has to post something that closes the box, because ShowMessageDlg
        // returns only with the answer.
        dlg.OnCustomize = [Inspect](vcl::TObject* Sender) { Inspect(dynamic_cast<vcl::TForm*>(Sender)); };
        return dlg.ShowMessageDlg(Msg, Type, Buttons);
    }
    static std::vector<std::string> Captions(vcl::TForm* Form) {
        std::vector<std::string> captions;
        for (TVeskButton* b : Parts<TVeskButton>(Form))
            captions.push_back(b->Caption());
        return captions;
    }

    // GoogleTest builds a new fixture for each test, so settings such as BoxWidth or ShowAgainBox
    // do not carry over from one test to the next.
    TVeskMessageBoxDlg dlg{nullptr};
};

const TMsgDlgButtons kYesNo{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo};

TEST_F(MessageBoxTest, ConfirmationAsksYesOrNo) {
    TVeskButton* no = nullptr;
    const int answer = Ask(kYesNo, TMsgDlgType::mtConfirmation, [&](vcl::TForm* form) {
        // CaptionTitle is not set here, so the box takes the application's title;
        // HookAnswersTheBuiltBox covers the other case.
        EXPECT_EQ(form->Caption(), vcl::Application->Title);
        EXPECT_EQ(Captions(form), (std::vector<std::string>{"&Ja", "&Nein"}));
        const auto buttons = Parts<TVeskButton>(form);
        EXPECT_TRUE(buttons[0]->Default);
        EXPECT_EQ(form->ActiveControl(), buttons[0]);
        EXPECT_EQ(buttons[0]->ModalResult, vcl::mrYes);
        EXPECT_EQ(buttons[1]->ModalResult, vcl::mrNo);
        const auto labels = Parts<TVeskGlyphLabel>(form);
        // An ASSERT inside the lambda leaves only the lambda, not the test, and it compiles
        // because the lambda returns void.
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0]->Caption(), "Start a new game?");
        EXPECT_FALSE(labels[0]->IsImageMissing());
        // The question icon on the box's colour.
        auto* icons = dynamic_cast<TVeskBitmapList*>(labels[0]->ImageList());
        ASSERT_NE(icons, nullptr);
        vcl::TBitmap question;
        // The icon is drawn over the form's own colour, since the pixels around its shape take
        // that colour and would otherwise differ from the picture in the label.
        IconToBitmap(&question, vcl::LoadIcon(0, vcl::IDI_QUESTION), form->Color());
        // Both pictures are brought to one format without alpha first, so the comparison is about
        // colours and not about how each bitmap stores them.
        EXPECT_EQ(icons->Items(0)->Bitmap()->Image().convertToFormat(QImage::Format_RGB32),
                  question.Image().convertToFormat(QImage::Format_RGB32));
        no = buttons[1];
        PostClick(no);
    });
    EXPECT_EQ(answer, vcl::mrNo);
    // Esc goes to the Yes button here and the answer is still No: the key presses the box's cancel
    // button, not the control that receives it.
    EXPECT_EQ(Ask(kYesNo, TMsgDlgType::mtConfirmation,
                  [](vcl::TForm* form) { PostEsc(Parts<TVeskButton>(form)[0]); }),
              vcl::mrNo);
}

// Enter presses the default button and Esc the cancel button, as the keys come from the
// keyboard: to the focused button, through the framework's key handling.
TEST_F(MessageBoxTest, EnterAndEscPressTheDefaultAndTheCancelButton) {
    struct Case {
        const char* name;
        TMsgDlgButtons buttons;
        int key;
        int answer;
    };
    // The Esc rows show which button serves as cancel: Cancel if the box has one, otherwise No,
    // otherwise OK. Abort, Retry and Ignore include none of these, so Esc then gives mrCancel
    // although no button carries that result.
    const Case cases[] = {
        {"yes/no, Enter", kYesNo, Qt::Key_Return, vcl::mrYes},
        {"yes/no, keypad Enter", kYesNo, Qt::Key_Enter, vcl::mrYes},
        {"yes/no, Esc", kYesNo, Qt::Key_Escape, vcl::mrNo},
        {"yes/no/cancel, Esc",
         {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel},
         Qt::Key_Escape,
         vcl::mrCancel},
        {"ok, Enter", {TMsgDlgBtn::mbOK}, Qt::Key_Return, vcl::mrOk},
        {"ok, Esc", {TMsgDlgBtn::mbOK}, Qt::Key_Escape, vcl::mrOk},
        {"abort/retry/ignore, Esc",
         {TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbRetry, TMsgDlgBtn::mbIgnore},
         Qt::Key_Escape,
         vcl::mrCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int answer = Ask(c.buttons, TMsgDlgType::mtConfirmation, [&](vcl::TForm* form) {
            // The event goes to the widget of the active control through Qt's own queue, unlike
            // PostEsc, which posts a window message. postEvent takes ownership of the event, so it
            // has to come from new and must not be deleted here.
            QCoreApplication::postEvent(form->ActiveControl()->Widget(),
                                        new QKeyEvent(QEvent::KeyPress, c.key, Qt::NoModifier));
        });
        EXPECT_EQ(answer, c.answer);
    }
}

TEST_F(MessageBoxTest, HookAnswersTheBuiltBox) {
    vcl::TMessageRequest asked;
    vcl::SetMessageBoxHook([&](const vcl::TMessageRequest& r) {
        // The request is copied out so that its fields can be checked after the call has returned.
        asked = r;
        return vcl::mrYes;
    });
    int customized = 0;
    dlg.CaptionTitle = "Brastel question";
    // This handler posts no answer. The box is still built and customized once, and the result
    // comes from the hook's mrYes.
    dlg.OnCustomize = [&](vcl::TObject*) { ++customized; };
    EXPECT_EQ(dlg.ShowMessageDlgEx("", "Quit %s?", {"Brastel"}, kYesNo, -1), vcl::mrYes);
    EXPECT_EQ(customized, 1);
    EXPECT_EQ(asked.Caption, "Brastel question");
    EXPECT_EQ(asked.Text, "Quit Brastel?");
    // ShowMessageDlgEx is given no dialog type, and the hook sees mtCustom.
    EXPECT_EQ(asked.Type, TMsgDlgType::mtCustom);
    EXPECT_EQ(asked.Buttons, kYesNo);
}

TEST_F(MessageBoxTest, ThreeButtonsAreCentredOnTheRow) {
    Ask(
        {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel}, TMsgDlgType::mtWarning,
        [](vcl::TForm* form) {
            // Each button takes 80 pixels, 75 for itself and 5 for the gap after it. Three take
            // 240, and (266 - 240) / 2 = 13 is the left edge of the first; the others follow at 93
            // and 173.
            EXPECT_EQ(form->Width(), 266);
            const auto buttons = Parts<TVeskButton>(form);
            ASSERT_EQ(buttons.size(), 3u);
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(buttons[i]->Left(), 13 + 80 * i);
                // The place is relative to the button's parent, the row's panel, not to the form.
                EXPECT_EQ(buttons[i]->Top(), 10);
                EXPECT_EQ(buttons[i]->Width(), 75);
            }
            PostEsc(buttons[0]);
        },
        "Hi");
}

TEST_F(MessageBoxTest, BoxWidthFixesTheWidth) {
    dlg.BoxWidth = 300;
    Ask(kYesNo, TMsgDlgType::mtInformation, [](vcl::TForm* form) {
        // The form comes out 4 pixels wider than BoxWidth.
        EXPECT_EQ(form->Width(), 304);
        const auto buttons = Parts<TVeskButton>(form);
        EXPECT_EQ(buttons[0]->Left(), (304 - 160) / 2);
        // Two buttons take 160, so the first starts at 72 and the second at 152, ending at 227.
        // That leaves 77 pixels on the right: the same 72 plus the gap counted after the last
        // button.
        EXPECT_EQ(304 - buttons[1]->BoundsRect().Right, buttons[0]->Left() + 5);
        PostEsc(buttons[0]);
    });
}

// A long reason wraps and the box stays within the main form and the screen, its OK button
// in the middle; a word too long for a line is cut by the box rather than widen it.
TEST_F(MessageBoxTest, LongMessagesWrapWithinTheMainFormAndTheScreen) {
    const std::string reason =
        "The saved game could not be read: its moves are no game the notation can read: Invalid FEN "
        "\"8/8/8/8/8/1k6/P7/4K3 b - - 0 1\": Black's king is in check from the pawn on a2, which no last "
        "move can have given. The game on show stays as it was, and the log keeps the whole reason with "
        "the name of the file.";
    vcl::TBitmap probe;
    // The probe measures with the font of the message, so the line height below fits the label's
    // text and not the bitmap's default font.
    probe.Canvas()->Font()->Assign(dlg.MessageFont());
    const int32_t line = probe.Canvas()->TextHeight("Ag");
    vcl::TForm main(nullptr);
    main.SetBounds(0, 0, 420, 300);
    struct Case {
        const char* name;
        std::string text;
        bool mainForm;
        bool mainFormShows;
        bool wraps;
    };
    const Case cases[] = {
        {"long reason, on the screen", reason, false, false, true},
        {"long reason, within the main form", reason, true, true, true},
        {"long reason, the main form hidden", reason, true, false, true},
        {"one long word", std::string(400, 'x'), true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // MainForm points to a local form here, so it has to be reset at the end of the test,
        // before that form is destroyed.
        vcl::Application->MainForm = c.mainForm ? &main : nullptr;
        main.SetVisible(c.mainFormShows);
        // Only a main form that shows limits the box. With a hidden one, or none, the limit is the
        // width of the screen.
        const int32_t limit = c.mainFormShows ? 420 : widgets::ScreenRect().Width();
        Ask(
            {TMsgDlgBtn::mbOK}, TMsgDlgType::mtInformation,
            [&](vcl::TForm* form) {
                EXPECT_LE(form->Width(), limit);
                // Without a lower bound a very narrow box would pass as well. Within the main form
                // the width has to lie above 210 and at most at 420.
                EXPECT_GT(form->Width(), limit / 2) << "the lines use the room there is";
                const auto buttons = Parts<TVeskButton>(form);
                ASSERT_EQ(buttons.size(), 1u);
                // The word of 400 letters has no place to break, so its label may be larger than
                // the box; only the width of the box and the place of the button are checked for
                // it.
                if (c.wraps) {
                    // Every line shows: the label lies inside the box, above the button row.
                    const vcl::TRect text = Parts<TVeskGlyphLabel>(form)[0]->BoundsRect();
                    EXPECT_GE(text.Height(), 3 * line);
                    EXPECT_LE(text.Right, form->ClientWidth());
                    // The label lies on the form and the button on its row, so the label is
                    // compared with the top of the row, which is in the form's coordinates too.
                    EXPECT_LE(text.Bottom, buttons[0]->Parent()->Top());
                }
                // With 75 of its 80 pixels drawn, the button's middle lies 2.5 pixels left of the
                // form's middle. In a box 300 wide it starts at 110 and its middle is 147.5
                // against 150, which the tolerance of 3 allows.
                const vcl::TRect ok = buttons[0]->BoundsRect();
                // The button row counts 80 pixels a button, 5 of them the gap after it.
                EXPECT_NEAR(ok.Left + ok.Width() / 2.0, form->Width() / 2.0, 3.0);
                PostEsc(form);
            },
            c.text);
    }
    vcl::Application->MainForm = nullptr;
}

TEST_F(MessageBoxTest, WithoutButtonsThereIsNoPanel) {
    int withButton = 0;
    Ask({TMsgDlgBtn::mbOK}, TMsgDlgType::mtError, [&](vcl::TForm* form) {
        // Both boxes show the same message and type, so their heights differ only by the button
        // row.
        withButton = form->Height();
        PostEsc(form);
    });
    // The component's own button set is emptied as well as the argument below, so neither can
    // supply a button.
    dlg.Buttons = {};
    const int answer = Ask({}, TMsgDlgType::mtError, [&](vcl::TForm* form) {
        EXPECT_TRUE(Parts<TVeskButton>(form).empty());
        EXPECT_TRUE(Parts<TVeskSimplePanel>(form).empty());
        // Only the caption and the message: the 47 pixels of the button row are missing.
        EXPECT_EQ(form->Height(), withButton - 47);
        PostEsc(form);
    });
    // There is no button to press, yet Esc still closes the box and gives mrCancel.
    EXPECT_EQ(answer, vcl::mrCancel);
}

TEST_F(MessageBoxTest, EmptyTitleLinesKeepTheDefaults) {
    // The text holds two lines. The empty first one leaves Yes at "&Ja", the second renames No,
    // and OK and Help have no line and keep their own captions.
    dlg.ButtonTitles()->SetText("\n&No\n");
    Ask({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbOK, TMsgDlgBtn::mbHelp}, TMsgDlgType::mtCustom,
        [](vcl::TForm* form) {
            EXPECT_EQ(Captions(form), (std::vector<std::string>{"&Ja", "&No", "OK", "&Hilfe"}));
            // mtCustom shows no icon.
            EXPECT_TRUE(Parts<TVeskGlyphLabel>(form)[0]->IsImageMissing());
            PostEsc(form);
        });
}

TEST_F(MessageBoxTest, ShowAgainChangesAtOnce) {
    dlg.ShowAgainBox = true;
    // Starts as true so that the false checked below can only come from reading ShowAgain while
    // the box is open.
    bool during = true;
    Ask(kYesNo, TMsgDlgType::mtConfirmation, [&](vcl::TForm* form) {
        const auto boxes = Parts<TVeskCheckBox>(form);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0]->Caption(), "Don't show again");
        EXPECT_FALSE(boxes[0]->Checked());
        EXPECT_TRUE(boxes[0]->Flat());
        // Click is called directly and not posted, so its effect can be read on the next line,
        // before the box is answered.
        boxes[0]->Click();
        during = dlg.ShowAgain;
        PostEsc(form);
    });
    EXPECT_FALSE(during);
    // Leaving the box with Esc does not take the tick back. The tick is the inverse of ShowAgain:
    // ticked means false.
    EXPECT_FALSE(dlg.ShowAgain);
    // The next box starts ticked.
    Ask(kYesNo, TMsgDlgType::mtConfirmation, [](vcl::TForm* form) {
        EXPECT_TRUE(Parts<TVeskCheckBox>(form)[0]->Checked());
        PostEsc(form);
    });
}

TEST_F(MessageBoxTest, HelpFiresAndStaysOpen) {
    vcl::TObject* helped = nullptr;
    dlg.OnHelpClick = [&](vcl::TObject* Sender) { helped = Sender; };
    TVeskButton* help = nullptr;
    const int answer =
        Ask({TMsgDlgBtn::mbOK, TMsgDlgBtn::mbHelp}, TMsgDlgType::mtInformation, [&](vcl::TForm* form) {
            help = Parts<TVeskButton>(form)[1];
            // The click is queued before the Esc, so Help is handled first and the box must still
            // be open for the Esc to press OK.
            PostClick(help);
            PostEsc(form);
        });
    // Only the addresses are compared; nothing is read through the pointers once the box has
    // closed.
    EXPECT_EQ(helped, help);
    EXPECT_EQ(answer, vcl::mrOk) << "Esc presses OK, the box's cancel button";
}

TEST_F(MessageBoxTest, BottomRightOfTheWorkArea) {
    dlg.RelatePos = brScreenWorkArea;
    dlg.Position = bpBottomRight;
    Ask(kYesNo, TMsgDlgType::mtConfirmation, [](vcl::TForm* form) {
        const vcl::TRect area = vcl::Screen->WorkAreaRect();
        vcl::TRect bounds;
        // GetWindowRect gives the outer edges of the window in screen coordinates, the same as the
        // work area, so both can be compared directly.
        vcl::GetWindowRect(form->Handle(), bounds);
        EXPECT_EQ(bounds.Right, area.Right);
        EXPECT_EQ(bounds.Bottom, area.Bottom);
        PostEsc(form);
    });
}

TEST_F(MessageBoxTest, RefusedSoundIsLoggedAndTheBoxShows) {
    TVeskWaveList waves(nullptr);
    media::testing::WaveSpec spec;
    spec.Bits = 24; // no format the output takes
    const std::vector<uint8_t> bytes = media::testing::MakeWave(spec);
    vcl::TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    // Writing leaves the position at the end of the stream; without going back the list item would
    // find nothing to read.
    stream.SetPosition(0);
    waves.GetItem(waves.Add(nullptr))->Wave()->LoadFromStream(stream);
    dlg.SetWaveList(&waves);
    dlg.PlayWave = true;
    std::vector<std::string> notices;
    // The sink gets a string_view, which owns no text, so each line is copied into a string.
    os::SetLogSink([&](std::string_view line) { notices.emplace_back(line); });
    const int answer = Ask(kYesNo, TMsgDlgType::mtWarning, [](vcl::TForm* form) { PostEsc(form); });
    // The sink refers to the local vector. It is removed before the assertions, so a failing
    // ASSERT cannot leave it installed.
    os::SetLogSink(nullptr);
    EXPECT_EQ(answer, vcl::mrNo);
    ASSERT_FALSE(notices.empty());
    EXPECT_NE(notices.back().find("sound of the box was refused"), std::string::npos) << notices.back();
    // dlg belongs to the fixture and outlives the local wave list, so the link is cut before the
    // list is destroyed.
    dlg.SetWaveList(nullptr);
}

TEST_F(MessageBoxTest, GlobalListsAndOlderForms) {
    TVeskCustomImageList* background = GlobalContainer()->BitmapList();
    TVeskCustomImageList* glyphs = GlobalContainer()->ImageList();
    dlg.SetImageList(background);
    dlg.SetCustomGlyphImageList(glyphs);
    dlg.ButtonTitles()->SetText("&Yes\n&No\n");
    TVeskMessageBoxDlg copy(nullptr);
    widgets::testing::CopyThroughStream(dlg, copy);
    EXPECT_EQ(copy.ImageList(), background);
    EXPECT_EQ(copy.CustomGlyphImageList(), glyphs);
    // The newline at the end closes the second title and does not add an empty third one.
    EXPECT_EQ(copy.ButtonTitles()->Count(), 2);

    // An older form: two "Internal" entries, the second the glyphs', and the first version's
    // button style.
    vcl::TMemoryStream stream;
    {
        // The writer lives in its own scope so that it is finished, with its buffer flushed,
        // before the stream is rewound and read.
        vcl::TWriter writer(stream);
        writer.WritePropName("Internal");
        WriteGlobalListRef(writer, background);
        writer.WritePropName("Internal");
        WriteGlobalListRef(writer, glyphs);
        writer.WritePropName("ButtonStyle");
        writer.WriteIdent("nbsWin40");
        // The end mark stops ReadProperties, which reads name and value pairs until it finds one.
        writer.WriteListEnd();
    }
    stream.SetPosition(0);
    TVeskMessageBoxDlg older(nullptr);
    vcl::TReader reader(stream);
    reader.ReadProperties(&older);
    EXPECT_EQ(older.ImageList(), background);
    EXPECT_EQ(older.CustomGlyphImageList(), glyphs);
    // The old identifier "nbsWin40" is accepted and turned into a value of the present style type.
    EXPECT_EQ(older.ButtonsStyle, ubsCorvane);
    dlg.SetImageList(nullptr);
    dlg.SetCustomGlyphImageList(nullptr);
}

TEST(MessageBoxFormat, ArgumentsAndErrors) {
    // Each %s takes the next argument and %% becomes a single percent sign.
    EXPECT_EQ(FormatMessageArgs("%s takes %s (100%%)", {"Knight", "e5"}), "Knight takes e5 (100%)");
    // A single % at the end of the text, with no letter after it, is kept as it stands.
    EXPECT_EQ(FormatMessageArgs("100%", {}), "100%");
    // Two places and one argument: the missing one raises an error and is not left blank.
    EXPECT_THROW(FormatMessageArgs("%s and %s", {"one"}), vcl::EConvertError);
}

} // namespace
