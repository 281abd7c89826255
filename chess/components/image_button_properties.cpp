// The image button's streamed properties.
#include "image_button.h"

#include "published_properties.h"

namespace components {

namespace {

// The names stand in the same order as kKinds, so position 1 is the OK button in both tables. A
// new kind needs an entry at the same place in each.
constexpr std::array<const char*, 11> kKindNames{"bkCustom", "bkOK",     "bkCancel", "bkHelp",
                                                 "bkYes",    "bkNo",     "bkClose",  "bkAbort",
                                                 "bkRetry",  "bkIgnore", "bkAll"};
constexpr std::array<const char*, 2> kLayoutNames{"blImageLeft", "blImageRight"};
// Reader and writer share this table, so an option added here is both stored and recognised again.
constexpr std::array<std::pair<THotTrackFontOption, const char*>, 7> kHotTrackOptionNames{{
    {THotTrackFontOption::hoFollowFont, "hoFollowFont"},
    {THotTrackFontOption::hoPreserveCharSet, "hoPreserveCharSet"},
    {THotTrackFontOption::hoPreserveColor, "hoPreserveColor"},
    {THotTrackFontOption::hoPreserveHeight, "hoPreserveHeight"},
    {THotTrackFontOption::hoPreserveName, "hoPreserveName"},
    {THotTrackFontOption::hoPreservePitch, "hoPreservePitch"},
    {THotTrackFontOption::hoPreserveStyle, "hoPreserveStyle"},
}};

} // namespace

// Each entry joins a stored name with the current value, the default and the way to set it. Names
// and defaults belong to the saved form format, so changing either alters how existing forms load.
// Most values go through their setter; DotNetHighlighting, HotTrack and HintColor are assigned
// directly.
void TOxImgBtn::DefineProperties(vcl::TFiler& Filer) {
    TOxCustomImageButton::DefineProperties(Filer);
    DefineEnum<vcl::TAlignment>(Filer, "Alignment", Alignment(), vcl::TAlignment::taCenter, kAlignmentNames,
                                [this](vcl::TAlignment v) { SetAlignment(v); });
    DefineBoolean(Filer, "Animate", Animate(), false, [this](bool v) { SetAnimate(v); });
    DefineInteger<int32_t>(Filer, "AnimateFrames", AnimateFrames(), 0,
                           [this](int32_t v) { SetAnimateFrames(v); });
    DefineInteger<uint32_t>(Filer, "AnimateInterval", AnimateInterval(), 200,
                            [this](uint32_t v) { SetAnimateInterval(v); });
    DefineBoolean(Filer, "DotNetHighlighting", DotNetHighlighting, false,
                  [this](bool v) { DotNetHighlighting = v; });
    DefineBoolean(Filer, "DropArrow", DropArrow(), false, [this](bool v) { SetDropArrow(v); });
    DefineBoolean(Filer, "Flat", Flat(), false, [this](bool v) { SetFlat(v); });
    DefineBoolean(Filer, "HotTrack", HotTrack, false, [this](bool v) { HotTrack = v; });
    // The font object itself is handed over, so there is no setter and no default here.
    Filer.DefineObject("HotTrackFont", HotTrackFont());
    // The writer below captures this copy, and the same copy decides whether there is anything to
    // write.
    const THotTrackFontOptions options = HotTrackFontOptions();
    // A set needs its own reader and writer. The last argument is false while the options equal
    // the default of hoFollowFont, hoPreserveColor and hoPreserveStyle, so that combination is not
    // stored.
    Filer.DefineProperty(
        "HotTrackFontOptions",
        [this](vcl::TReader& r) {
            // Starts empty, so the stored names replace the current options instead of adding to
            // them. Case is ignored, and a name missing from the table is skipped.
            THotTrackFontOptions read;
            for (const std::string& name : r.ReadSet())
                for (const auto& [flag, flagName] : kHotTrackOptionNames)
                    if (vcl::SameText(name, flagName))
                        read.Include(flag);
            SetHotTrackFontOptions(read);
        },
        [options](vcl::TWriter& w) {
            // Names come out in table order, whatever order the options were set in.
            std::vector<std::string> names;
            for (const auto& [flag, flagName] : kHotTrackOptionNames)
                if (options.Contains(flag))
                    names.emplace_back(flagName);
            w.WriteSet(names);
        },
        !(options == THotTrackFontOptions{THotTrackFontOption::hoFollowFont,
                                          THotTrackFontOption::hoPreserveColor,
                                          THotTrackFontOption::hoPreserveStyle}));
    DefineColor(Filer, "HintColor", HintColor, vcl::clDefault, [this](vcl::TColor v) { HintColor = v; });
    // The default -1 is the value for which DrawItem shows no image.
    DefineInteger<int>(Filer, "ImageIndex", ImageIndex(), -1, [this](int v) { SetImageIndex(v); });
    DefineBoolean(Filer, "ImageVisible", ImageVisible(), true, [this](bool v) { SetImageVisible(v); });
    DefineEnum<TOxImgBtnKind>(Filer, "Kind", Kind(), TOxImgBtnKind::bkCustom, kKindNames,
                              [this](TOxImgBtnKind v) { SetKind(v); });
    DefineEnum<TOxImgBtnLayout>(Filer, "Layout", Layout(), TOxImgBtnLayout::blImageLeft, kLayoutNames,
                                [this](TOxImgBtnLayout v) { SetLayout(v); });
    // The default -1 makes LayOut centre image and caption as a block, whatever the alignment is.
    DefineInteger<int32_t>(Filer, "Margin", Margin(), -1, [this](int32_t v) { SetMargin(v); });
    DefineBoolean(Filer, "OwnerDraw", OwnerDraw(), false, [this](bool v) { SetOwnerDraw(v); });
    // The gap between image and caption, which LayOut counts only when an image is shown.
    DefineInteger<int32_t>(Filer, "Spacing", Spacing(), 4, [this](int32_t v) { SetSpacing(v); });
    DefineBoolean(Filer, "WordWrap", WordWrap(), true, [this](bool v) { SetWordWrap(v); });
}

} // namespace components
