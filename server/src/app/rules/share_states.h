#pragma once

#include <optional>
#include <string>

namespace vellumdesk {

// A version's sharing: `draft`, `shared` or `shared_for_review` (null for client uploads),
// and the client's decision on a review (`approved`, `changes_requested` or null).
struct ShareState {
  std::optional<std::string> status;
  std::optional<std::string> decision;
  bool operator==(const ShareState&) const = default;
};

enum class ShareOutcome { changed, reshared, refused };

struct ShareStep {
  ShareOutcome outcome = ShareOutcome::refused;
  ShareState next;
};

// Sharing with intent `review` asks the client for a fresh decision; `delivery` hands over a
// final file and keeps any earlier decision on record. Sharing again what the client already
// has only notifies them again. Client uploads cannot be shared.
ShareStep share(const ShareState& state, const std::string& intent);
// Back to draft from `shared`, or from `shared_for_review` while no decision was taken.
ShareStep withdraw(const ShareState& state);
// A client's decision, only on a review awaiting one.
ShareStep decide(const ShareState& state, const std::string& decision);

}  // namespace vellumdesk
