/*
 * Starts a command through the shell, either directly by Execute or from a one-second timer that
 * compares the clock with StartTime. Execute drops the previous program, builds a request from the
 * current settings, and keeps the process that the shell returns. When OnFinished is set, a second
 * timer polls that process and reports its end once. The clock is shared by all starters, while
 * timers, process and last error belong to each one.
 */
#include "vesk_starter.h"

#include "stream_properties.h"

#include "vcl/filer.h"

namespace widgets {

namespace {

// The function-local static is built on first use, so the clock can be set or read during static
// initialization of other files too.
std::function<os::TDateTime()>& Clock() {
    static std::function<os::TDateTime()> clock;
    return clock;
}

os::TDateTime CurrentTime() {
    return Clock() ? Clock()() : os::Now();
}

// Compares calendar fields down to the second, because the tick rarely falls on the exact instant
// of StartTime and a direct comparison would miss it.
bool SameSecond(os::TDateTime A, os::TDateTime B) {
    const os::DateTimeParts a = os::DecodeDateTime(A);
    const os::DateTimeParts b = os::DecodeDateTime(B);
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second;
}

bool IsShellError(int Code) {
    return Code == SE_ERR_FNF || Code == SE_ERR_PNF || Code == SE_ERR_ACCESSDENIED || Code == SE_ERR_OOM ||
           (Code >= 26 && Code <= 32);
}

const char* VerbOf(TVeskStarterOperation Operation) {
    switch (Operation) {
    case smPrint:
        return "print";
    case smExplore:
        return "explore";
    case smEdit:
        return "edit";
    case smProperties:
        return "properties";
    default:
        return "open";
    }
}

// The folder part of a path written with "\" or "/", with a trailing "\".
std::string FolderOf(const std::string& Path) {
    // The last separator of either kind is cut off and a backslash added: "C:\Games\play.exe"
    // gives "C:\Games\".
    const auto slash = Path.find_last_of("\\/");
    return (slash == std::string::npos ? std::string() : Path.substr(0, slash)) + "\\";
}

} // namespace

int ShowStateOf(TVeskStarterOptions Option) {
    // Indexed by the enum's order, so reordering TVeskStarterOptions means reordering this table:
    // soSW_MINIMIZE is entry 2 and gives 6, soSW_SHOW is entry 4 and gives 5. A value past the end
    // gives 1.
    static constexpr int kShowStates[] = {0, 3, 6, 9, 5, 3, 2, 7, 8, 1};
    return Option <= soSW_SHOWNORMAL ? kShowStates[Option] : 1;
}

void SetStarterClock(std::function<os::TDateTime()> Clock_) {
    Clock() = std::move(Clock_);
}

TVeskStarter::TVeskStarter(vcl::TComponent* AOwner)
    : TVeskCustomComponent(AOwner), startTime_(std::make_unique<TVeskDateTime>()),
      startTimer_(std::make_unique<TVeskTimer>(
          1000, [this](vcl::TObject* s) { StartTick(s); }, false, false)) {}

// Members are destroyed in reverse order of declaration, so startTimer_ goes before the startTime_
// that its tick reads.
TVeskStarter::~TVeskStarter() = default;

bool TVeskStarter::Designing() const {
    return ComponentState().Contains(vcl::TComponentStateFlag::csDesigning);
}

void TVeskStarter::SetString(int Index, const std::string& Value) {
    if (Index >= 0 && Index < 3 && strings_[Index] != Value)
        strings_[Index] = Value;
}

void TVeskStarter::SetAutoStart(bool Value) {
    if (autoStart_ == Value)
        return;
    autoStart_ = Value;
    startTimer_->SetInterval(1000);
    startTimer_->SetEnabled(Value);
}

void TVeskStarter::SetStartTime(TVeskDateTime* Value) {
    startTime_->Assign(Value);
}

void TVeskStarter::SetUseGlobalTimer(bool Value) {
    if (useGlobalTimer_ == Value)
        return;
    useGlobalTimer_ = Value;
    startTimer_->SetGlobal(Value);
}

// At design time the timer may run with AutoStart set, but its ticks start nothing. The seconds
// must be equal, so a StartTime already past does not start the command late.
void TVeskStarter::StartTick(vcl::TObject*) {
    if (!Designing() && SameSecond(CurrentTime(), startTime_->Value()))
        Execute();
}

void TVeskStarter::Execute() {
    process_.reset();
    StopWatching();
    retiredTimer_.reset();
    // Fired before the request is built, so a handler can still change the command, parameters or
    // options of this start.
    if (OnBeforeStart)
        OnBeforeStart(this);

    TShellRequest request;
    request.Verb = VerbOf(StartOperation);
    if (StartOperation == smProperties) {
        request.File = Command();
        request.ShowCmd = 1;
    } else {
        // Exploring shows the folder that contains Command, and passes neither parameters nor a
        // start directory.
        request.File = StartOperation == smExplore ? FolderOf(Command()) : Command();
        if (StartOperation != smExplore) {
            request.Parameters = Parameters();
            request.Directory = DefaultDir();
        }
        request.ShowCmd = ShowStateOf(StartOption);
    }
    TShellResult result = ShellExecuteRequest(request);
    process_ = std::move(result.Process);

    // Only a failure writes lastError_, so a later successful start leaves the old code in place.
    if (IsShellError(result.InstanceCode)) {
        lastError_ = result.InstanceCode;
        if (OnError)
            OnError(nullptr);
    } else {
        // The handler is checked at this moment: one installed later, even in OnAfterStart, gets
        // no report for this start. With Wait set, OnFinished still comes from a watch tick, not
        // from Execute itself.
        if (OnFinished)
            watchTimer_ = std::make_unique<TVeskTimer>(
                500, [this](vcl::TObject* s) { WatchTick(s); }, true, useGlobalTimer_);
        if (Wait && process_)
            process_->Wait(-1);
    }
    if (OnAfterStart)
        OnAfterStart(this);
}

void TVeskStarter::WatchTick(vcl::TObject*) {
    // Wait(0) only asks and does not block. If the shell returned no process, there is nothing to
    // wait for and the first tick reports the end.
    if (process_ && !process_->Wait(0))
        return; // still running
    // Process and timer are cleared before the event, so a handler of OnFinished already sees
    // Watching() as False.
    process_.reset();
    StopWatching();
    if (OnFinished)
        OnFinished(this);
}

void TVeskStarter::StopWatching() {
    if (!watchTimer_)
        return;
    // The tick that stops the timer runs inside it: disable it now, free it later.
    watchTimer_->SetEnabled(false);
    // The move leaves watchTimer_ null, so Watching() turns False at once, and it frees any timer
    // retired earlier.
    retiredTimer_ = std::move(watchTimer_);
}

void TVeskStarter::DefineProperties(vcl::TFiler& Filer) {
    TVeskCustomComponent::DefineProperties(Filer);
    DefineAboutProperty(Filer, About);
    // Reading uses the setter because storing the flag alone would leave the timer off. The last
    // argument tells whether to write the property; its tests must match the initial values in the
    // header, since an omitted property keeps those on loading.
    Filer.DefineProperty(
        "AutoStart", [this](vcl::TReader& r) { SetAutoStart(r.ReadBoolean()); },
        [this](vcl::TWriter& w) { w.WriteBoolean(autoStart_); }, autoStart_);
    Filer.DefineProperty(
        "Command", [this](vcl::TReader& r) { SetCommand(r.ReadString()); },
        [this](vcl::TWriter& w) { w.WriteString(Command()); }, !Command().empty());
    Filer.DefineProperty(
        "DefaultDir", [this](vcl::TReader& r) { SetDefaultDir(r.ReadString()); },
        [this](vcl::TWriter& w) { w.WriteString(DefaultDir()); }, !DefaultDir().empty());
    Filer.DefineProperty(
        "Parameters", [this](vcl::TReader& r) { SetParameters(r.ReadString()); },
        [this](vcl::TWriter& w) { w.WriteString(Parameters()); }, !Parameters().empty());
    Filer.DefineProperty(
        "StartOperation", [this](vcl::TReader& r) { StartOperation = ReadEnumValue(r, smProperties); },
        [this](vcl::TWriter& w) { w.WriteInteger(StartOperation); }, StartOperation != smOpen);
    Filer.DefineProperty(
        "StartOption", [this](vcl::TReader& r) { StartOption = ReadEnumValue(r, soSW_SHOWNORMAL); },
        [this](vcl::TWriter& w) { w.WriteInteger(StartOption); }, StartOption != soSW_SHOW);
    Filer.DefineObject("StartTime", startTime_.get());
    Filer.DefineProperty(
        "UseGlobalTimer", [this](vcl::TReader& r) { SetUseGlobalTimer(r.ReadBoolean()); },
        [this](vcl::TWriter& w) { w.WriteBoolean(useGlobalTimer_); }, useGlobalTimer_);
    Filer.DefineProperty(
        "Wait", [this](vcl::TReader& r) { Wait = r.ReadBoolean(); },
        [this](vcl::TWriter& w) { w.WriteBoolean(Wait); }, Wait);
}

} // namespace widgets
