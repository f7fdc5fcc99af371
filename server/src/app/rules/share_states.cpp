/*
 * Works out the next sharing state from the present one without storing or notifying; the returned
 * outcome tells the caller whether the state changed, stayed as it was or the step was refused.
 */
#include "app/rules/share_states.h"

namespace vellumdesk {
namespace {

bool awaits_decision(const ShareState& state) {
  return state.status == "shared_for_review" && !state.decision;
}

}  // namespace

ShareStep share(const ShareState& state, const std::string& intent) {
  // An empty step means refused, and its `next` is empty too, not the old state.
  if (!state.status) return {};
  if (intent == "review") {
    if (awaits_decision(state)) return {ShareOutcome::reshared, state};
    return {ShareOutcome::changed, {"shared_for_review", std::nullopt}};
  }
  if (intent == "delivery") {
    if (state.status == "shared") return {ShareOutcome::reshared, state};
    // An approved review becomes `shared` and stays `approved`.
    return {ShareOutcome::changed, {"shared", state.decision}};
  }
  return {};
}

ShareStep withdraw(const ShareState& state) {
  if (state.status == "shared" || awaits_decision(state)) {
    return {ShareOutcome::changed, {"draft", std::nullopt}};
  }
  return {};
}

ShareStep decide(const ShareState& state, const std::string& decision) {
  if (!awaits_decision(state)) return {};
  return {ShareOutcome::changed, {state.status, decision}};
}

}  // namespace vellumdesk
