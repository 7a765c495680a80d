// The session file's switches: its faults, the rules of macOS it follows and its timing.

#include <string>

#include "platform/sim/model/session_file_reading.h"
#include "platform/sim/model/sim_answered_names.h"
#include "platform/sim/model/sim_mac_rules.h"
#include "platform/sim/model/sim_timing_keys.h"
#include "platform/window_server_private.h"

namespace brellow::session_file_reading {

namespace {

// The name is looked up in kSimFaultErrors, and the same table writes the list in the error line,
// so an entry added there is accepted and shown with no change here. fail never returns, so the
// dereference is reached only with a value.
AXError readAXError(const Field& f) {
  const auto error = simFaultErrorNamed(f.text());
  if (!error) f.fail("expected one of " + simFaultErrorNames());
  return *error;
}

// Seconds of the session's clock, from 0 to a minute.
double readSeconds(const Field& f) {
  const double seconds = f.number();
  // Written as a negated range so that a NaN, for which both comparisons are false, is refused
  // too.
  if (!(seconds >= 0 && seconds <= kSimTimingMaximum))
    f.fail("expected seconds from 0 to " + std::to_string(static_cast<int>(kSimTimingMaximum)));
  return seconds;
}

}  // namespace

// Switches left out are set to false here, unlike the rules in readMacRules, which keep their
// value. Lists are appended to, so a second call on the same faults would keep the earlier
// entries. A FieldError part of the way through leaves faults half filled.
void readFaults(const Field& f, SimFaultSpec& faults) {
  // A key read below must also be listed here, or the session file that uses it is refused as
  // having an unknown key.
  f.expectObject({"noDock", "frameworkMissing", "missingFrameworkEntries", "windowListUnavailable",
                  "privateCaptureFails", "publicCaptureFails", "sizedCaptureUnavailable",
                  "readFailures", "windowKeys", "loginItemNeedsApproval", "activationDeclined",
                  "quitAfterCalls"});
  faults.loginItemNeedsApproval = f.boolean("loginItemNeedsApproval", false);
  if (f.has("activationDeclined"))
    for (const Field& app : f.member("activationDeclined").elements())
      faults.activationDeclined.push_back(app.text());
  faults.noDock = f.boolean("noDock", false);
  faults.frameworkMissing = f.boolean("frameworkMissing", false);
  if (f.has("missingFrameworkEntries")) {
    for (const Field& entry : f.member("missingFrameworkEntries").elements()) {
      const std::string name = entry.text();
      if (name != kSetFrontProcessWithOptionsSymbol && name != kPostEventRecordToSymbol)
        entry.fail(std::string("expected ") + kSetFrontProcessWithOptionsSymbol + " or " +
                   kPostEventRecordToSymbol);
      faults.missingFrameworkEntries.push_back(name);
    }
  }
  faults.windowListUnavailable = f.boolean("windowListUnavailable", false);
  faults.publicCaptureFails = f.boolean("publicCaptureFails", false);
  faults.sizedCaptureUnavailable = f.boolean("sizedCaptureUnavailable", false);
  if (f.has("privateCaptureFails")) {
    const Field p = f.member("privateCaptureFails");
    // Two forms: a boolean sets the flag for the whole capture, while an array leaves that flag
    // alone and lists single options, so [1, 8] adds 1 and 8 and an empty array adds nothing.
    if (p.json().is_boolean()) {
      faults.privateCaptureFails = p.boolean();
    } else if (p.json().is_array()) {
      for (const Field& option : p.elements()) {
        const long long v = option.integer();
        // Checked while still a long long, because the cast below would quietly turn 4294967296
        // into option 0.
        if (v < 0 || v > 0xFFFFFFFFLL) option.fail("expected a capture option");
        faults.failingCaptureOptions.push_back(static_cast<std::uint32_t>(v));
      }
    } else {
      p.fail("expected true, false or an array of capture options");
    }
  }
  if (f.has("readFailures")) {
    for (const Field& r : f.member("readFailures").elements()) {
      r.expectObject({"app", "window", "attribute", "action", "call", "error"});
      SimAXFault fault;
      // The call is read before anything else because it decides which other keys the entry needs
      // and which list of names applies. An entry without one keeps the default of SimAXFault.
      if (r.has("call")) {
        const std::string call = r.member("call").text();
        if (call == "read") {
          fault.call = SimAXCall::read;
        } else if (call == "write") {
          fault.call = SimAXCall::write;
        } else if (call == "action") {
          fault.call = SimAXCall::action;
        } else if (call == "windowNumber") {
          fault.call = SimAXCall::windowNumber;
        } else {
          r.member("call").fail("expected read, write, action or windowNumber");
        }
      }
      // An action fault gives its name under "action", a read or write under "attribute", and a
      // windowNumber fault needs no name. So {"app": "a", "call": "action"} fails with "needs app
      // and action".
      const char* nameKey = fault.call == SimAXCall::action ? "action" : "attribute";
      const bool named = fault.call != SimAXCall::windowNumber;
      if (!r.has("app") || (named && !r.has(nameKey)))
        r.fail(std::string("needs app and ") + nameKey);
      fault.bundleId = r.member("app").text();
      if (r.has("window")) fault.windowTitle = r.member("window").text();
      fault.attribute = named ? r.member(nameKey).text() : "*";
      // A name the session does not answer would never fail a call.
      if (fault.call == SimAXCall::action && !isSimAnsweredAction(fault.attribute))
        r.member(nameKey).fail(unknownActionMessage(shown(fault.attribute)));
      // Each name is checked against the list of its own kind: "AXRaise" passes as an action but
      // is refused for a read, and "*" passes for both. shown() shortens and escapes the name for
      // the error line only; the fault keeps the full text.
      if (fault.call != SimAXCall::action && named && !isSimAnsweredAttribute(fault.attribute))
        r.member(nameKey).fail(unknownAttributeMessage(shown(fault.attribute)));
      if (r.has("error")) fault.error = readAXError(r.member("error"));
      faults.readFaults.push_back(std::move(fault));
    }
  }
  if (f.has("windowKeys")) {
    for (const Field& k : f.member("windowKeys").elements()) {
      k.expectObject({"app", "window", "key", "fault"});
      // Tested before member() is used on these keys, since at() on a missing key throws the JSON
      // library's own exception, not a FieldError with the path.
      if (!k.has("app") || !k.has("window") || !k.has("key")) k.fail("needs app, window and key");
      SimWindowKeyFault fault;
      fault.bundleId = k.member("app").text();
      fault.windowTitle = k.member("window").text();
      fault.key = k.member("key").text();
      if (!isSimWindowListKey(fault.key))
        k.member("key").fail(unknownWindowListKeyMessage(shown(fault.key)));
      const std::string kind = k.text("fault", "missing");
      if (kind == "missing")
        fault.fault = SimKeyFault::missing;
      else if (kind == "wrongType")
        fault.fault = SimKeyFault::wrongType;
      else
        k.member("fault").fail("expected \"missing\" or \"wrongType\"");
      faults.windowKeyFaults.push_back(std::move(fault));
    }
  }
  if (f.has("quitAfterCalls")) {
    // {"BUNDLE_ID": N}: the application quits after N more accessibility calls to it.
    const Field q = f.member("quitAfterCalls");
    // The keys are bundle identifiers, so there is no fixed list for expectObject to check and
    // only the type is tested.
    if (!q.json().is_object()) q.fail("expected an object of bundle identifiers and call counts");
    for (const auto& [bundleId, v] : q.json().items()) {
      // Read through member() and not from v, so that an error names the application in its path.
      // The limit also keeps the count within an int for the cast below.
      const long long calls = q.member(bundleId).integer();
      if (calls < 0 || calls > 1000000) q.member(bundleId).fail("expected a count from 0");
      faults.quitAfterCalls.push_back({bundleId, static_cast<int>(calls)});
    }
  }
}

// Each key is turned into a pointer to a member of SimTiming, so one loop serves every time value.
// A key left out keeps what config.timing already holds.
void readTiming(const Field& f, SimSessionConfig& config) {
  if (!f.json().is_object()) f.fail("expected an object");
  for (const auto& [key, v] : f.json().items()) {
    // This one holds an object and not seconds, so it waits until after the loop.
    if (key == "busy") continue;
    double SimTiming::*member = simTimingKey(key);
    if (!member) f.member(key).fail("unknown key (known: " + simTimingKeyNames() + ", busy)");
    config.timing.*member = readSeconds(f.member(key));
  }
  if (!f.has("busy")) return;
  const Field busy = f.member("busy");
  if (!busy.json().is_object()) busy.fail("expected an object of bundle identifiers and seconds");
  for (const auto& [bundleId, v] : busy.json().items())
    config.busy.push_back({bundleId, readSeconds(busy.member(bundleId))});
}

// Each rule by its name; a rule the object leaves out keeps its value.
void readMacRules(const Field& f, SimMacBehaviour& rules) {
  // The accepted keys come from the table that the assignment loop walks, so a rule added to
  // kSimMacRules is both allowed and read.
  std::vector<std::string_view> names;
  for (const auto& [name, member] : kSimMacRules) names.push_back(name);
  f.expectObject(names);
  for (const auto& [name, member] : kSimMacRules)
    rules.*member = f.boolean(std::string(name), rules.*member);
}

}  // namespace brellow::session_file_reading
