/*
 * Carries out shell requests by starting a program directly or handing a document or folder to
 * xdg-open. ShellExecuteRequest passes the request to the installed hook or, without one, to
 * SystemShell, which chooses the route by verb and file type. Both routes end in Run, which turns
 * a failed start into a shell error code.
 */
#include "starter_shell.h"

#include "os/os_error.h"
#include "os/paths.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace widgets {

namespace {

// A function-local static is built on first use, so the hook can be set even during the
// initialisation of other static objects.
TShellExecuteHook& Hook() {
    static TShellExecuteHook hook;
    return hook;
}

int CodeOfErrno(int Error) {
    switch (Error) {
    case EACCES:
    case EPERM:
        return SE_ERR_ACCESSDENIED;
    case ENOMEM:
        return SE_ERR_OOM;
    case ENOTDIR:
        return SE_ERR_PNF;
    default:
        return SE_ERR_FNF;
    }
}

// Only os::OsError becomes a result code; any other exception reaches the caller. On failure
// Process stays null.
TShellResult Run(const os::ProcessOptions& Options) {
    TShellResult result;
    try {
        result.Process = os::ChildProcess::Start(Options);
        result.InstanceCode = kShellStarted;
    } catch (const os::OsError& e) {
        result.InstanceCode = CodeOfErrno(e.Code());
    }
    return result;
}

// Success means that xdg-open itself started; whether it found an application for Target is not
// reported. Process is then xdg-open, not the application.
TShellResult OpenWithDesktop(const std::string& Target) {
    os::ProcessOptions options;
    options.program = "xdg-open";
    options.arguments = {Target};
    options.redirect = false;
    return Run(options);
}

// A name written with "\" or in another case is found through the resolver; a bare name
// stays as it is (the process start looks it up in PATH).
std::string Located(const std::string& Name) {
    if (Name.find_first_of("\\/") == std::string::npos)
        return Name;
    return os::FindPath(Name).value_or(os::NormalizeSeparators(Name));
}

bool IsExecutableFile(const std::string& Path) {
    std::error_code error;
    // The regular-file test is needed because directories usually carry the execute bit too and
    // would pass access().
    return std::filesystem::is_regular_file(Path, error) && ::access(Path.c_str(), X_OK) == 0;
}

TShellResult SystemShell(const TShellRequest& Request) {
    if (Request.Verb == "explore") {
        const std::string folder = Located(Request.File);
        std::error_code error;
        if (!std::filesystem::is_directory(folder, error))
            return TShellResult{SE_ERR_PNF, nullptr};
        return OpenWithDesktop(folder);
    }
    if (Request.Verb != "open" && Request.Verb != "edit")
        return TShellResult{SE_ERR_NOASSOC, nullptr};
    const std::string file = Located(Request.File);
    const bool bareName = file.find('/') == std::string::npos;
    // A bare name is started without a file check, because its place in PATH is not known here; if
    // it is not found, the start fails and Run reports that.
    if (bareName || IsExecutableFile(file)) {
        os::ProcessOptions options;
        options.program = file;
        options.arguments = os::SplitCommandLine(Request.Parameters);
        options.workingFolder = Request.Directory.empty() ? "" : Located(Request.Directory);
        options.redirect = false;
        return Run(options);
    }
    std::error_code error;
    // Checked here so that a missing file yields SE_ERR_FNF, since a started xdg-open would count
    // as success.
    if (!std::filesystem::exists(file, error))
        return TShellResult{SE_ERR_FNF, nullptr};
    return OpenWithDesktop(file);
}

} // namespace

TShellResult ShellExecuteRequest(const TShellRequest& Request) {
    // The first pair of parentheses fetches the stored function, the second calls it.
    return Hook() ? Hook()(Request) : SystemShell(Request);
}

// The parameter's trailing underscore keeps it from hiding the function Hook().
void SetShellExecuteHook(TShellExecuteHook Hook_) {
    Hook() = std::move(Hook_);
}

} // namespace widgets
