/*
 * Forwards window list, capture and permission calls to the session and keeps no state of its own.
 * Arguments and results pass through unchanged, so option handling and failures are decided by the
 * session.
 */
#include "platform/sim/seams/sim_window_server.h"

namespace brellow {

CFDictionaryList SimWindowServer::copyWindowInfo(std::uint32_t option,
                                                 std::uint32_t relativeToWindow) {
  return session_.windowList(option, relativeToWindow);
}

// A constant, so repeated calls give the same connection.
std::int32_t SimWindowServer::mainConnectionID() {
  return SimSession::kConnectionId;
}

// The caller's connection is handed on rather than replaced by mainConnectionID's value.
std::optional<std::vector<ImageRef>> SimWindowServer::hwCaptureWindowList(std::int32_t connection,
                                                                          std::uint32_t windowId,
                                                                          std::uint32_t options) {
  return session_.capturePrivate(connection, windowId, options);
}

ImageRef SimWindowServer::captureWindowImage(std::uint32_t windowId, int width, int height) {
  return session_.captureAtSize(windowId, width, height);
}

ImageRef SimWindowServer::createWindowListImage(const GlobalRect& frame, std::uint32_t listOption,
                                                std::uint32_t windowId, std::uint32_t imageOption) {
  return session_.capturePublic(frame, listOption, windowId, imageOption);
}

// Queries the current grant, whereas requestScreenCaptureAccess goes through the session's request
// path.
bool SimWindowServer::preflightScreenCaptureAccess() {
  return session_.screenRecordingGranted();
}

bool SimWindowServer::requestScreenCaptureAccess() {
  return session_.requestScreenRecording();
}

}  // namespace brellow
