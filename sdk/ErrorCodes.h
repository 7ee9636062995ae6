#pragma once
// The codes every SDK error action and OnApiError receive, besides the backend's own HTTP statuses
// (400, 404, 500, ...), which are passed on as they came.
//
// When error actions run: always after the call that started the request has returned (never
// inside it), on the main thread, and at most once per request. OnApiError is raised on the main
// thread too, just before the error action, with the request's address masked as the SDK's log
// masks it (gift codes and mail inputs are left out).
//
// Requests in flight at quit: the core's destruction gives batches of events on the worker
// VornCoreBase::kQuitGraceSeconds to finish, then aborts every transfer; a quit never takes more
// than a second however silent the network is. Aborted batches go back to the kept-events file and
// are sent at the next start (the backend drops the ones it had already stored, by event id).
// Main-thread requests still in flight are dropped with the core: their actions never run.
#include <cstdint>

namespace vorn::ErrorCode {

// A request refused by the backend for its token (the SDK logs in again and sends it once more
// before reporting this).
inline constexpr int64_t Unauthorized = 401;
// A call that needs a session made while there is none; nothing was sent.
inline constexpr int64_t NotLoggedIn = 403;
// The answer arrived but could not be handled (an action threw, or it could not be read).
inline constexpr int64_t ClientFailure = 500;
// No connection to the backend could be made, or it ended without an answer.
inline constexpr int64_t ConnectionError = 502;
// The device is offline; nothing was sent.
inline constexpr int64_t NoNetwork = 504;
// The backend is in maintenance: the session ends and OnMaintain announces the message.
inline constexpr int64_t Maintenance = 600;

}  // namespace vorn::ErrorCode
