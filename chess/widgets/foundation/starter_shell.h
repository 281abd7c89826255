// What the program starter asks of the desktop shell: run a program, open a document or a
// folder. "open" and "edit" run an executable Command directly (its Parameters split by
// the command-line rules, in Directory); other files and "explore"d folders go to
// xdg-open; "print" and "properties" have no association here.
#pragma once

#include "os/process.h"

#include <functional>
#include <memory>
#include <string>

namespace widgets {

// Shell error codes, as the starter reports them (a start succeeded above 32).
enum : int {
    SE_ERR_FNF = 2,
    SE_ERR_PNF = 3,
    SE_ERR_ACCESSDENIED = 5,
    SE_ERR_OOM = 8,
    SE_ERR_NOASSOC = 31,
    kShellStarted = 33,
};

struct TShellRequest {
    std::string Verb; // "open", "print", "explore", "edit", "properties"
    std::string File;
    std::string Parameters;
    std::string Directory;
    int ShowCmd = 1;
};

struct TShellResult {
    int InstanceCode = SE_ERR_FNF;
    std::unique_ptr<os::ChildProcess> Process; // what was started, when anything was
};

using TShellExecuteHook = std::function<TShellResult(const TShellRequest& Request)>;

// Carries out Request through the hook when one is installed, else through the system.
TShellResult ShellExecuteRequest(const TShellRequest& Request);
// Replaces the shell (tests); an empty function restores it.
void SetShellExecuteHook(TShellExecuteHook Hook);

} // namespace widgets
