// The lobby calls of the main window and the network threads, run one after the other on a
// worker of their own, so that no lobby, however slow or strange, holds up the window or a
// connection. Their order is kept: a withdraw queued after an announce finds its identifier.
// Any thread may queue.
#pragma once

#include "vcl/messages.h"

#include <string>

namespace shell {

// To the window of QueueAnnounce: the announce has run; LastAnnounceReply holds its reply.
constexpr vcl::UINT WM_LOBBY_ANNOUNCED = vcl::WM_APP + 1600;

// AnnounceOpenGame(Nick) on the worker; then WM_LOBBY_ANNOUNCED is posted to Window
// (0: no message).
void QueueAnnounce(const std::string& Nick, vcl::HWND Window);
// WithdrawOpenGame on the worker.
void QueueWithdraw();
// ReportError(Text) on the worker.
void QueueReport(const std::string& Text);

// The reply of the last announce that ran, as one short line.
std::string LastAnnounceReply();

// Waits until every queued call has run (each ends within the lobby's time-out). The
// program's close and the tests.
void WaitForLobbyCalls();

} // namespace shell
