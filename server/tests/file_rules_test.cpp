/*
 * Calls the file rules directly, with no server involved: entry names, file types, download
 * headers, signed access and the states of a share. Four of the tests hold a table of inputs and
 * expected results and run one loop over it, streaming the name or a label so that a failing row
 * can be told apart; a new case there is a new row. The signer test works the other way round,
 * signing one access and then altering a single part at a time.
 */
#include <gtest/gtest.h>

#include "app/rules/entry_names.h"
#include "app/rules/file_types.h"
#include "app/rules/share_states.h"
#include "object_storage/content_disposition.h"
#include "object_storage/url_signer.h"

namespace vellumdesk {
namespace {

TEST(EntryNames, FollowTheNameRule) {
  // The limit is 255 UTF-16 units. An emoji outside the basic plane is one code point but two
  // units, so 254 letters and an emoji make 256 and fail, though they are only 255 characters.
  const struct {
    std::string name;
    bool valid;
  } cases[] = {
      {"brief.pdf", true},
      {"  padded  ", true},  // sent as typed, valid once trimmed
      {"Überblick — 2026.docx", true},
      {std::string(255, 'a'), true},
      {std::string(256, 'a'), false},
      {std::string(127, 'a') + "\xF0\x9F\x8E\xA8", true},   // the emoji counts twice: 129
      {std::string(254, 'a') + "\xF0\x9F\x8E\xA8", false},  // 256 UTF-16 units
      {"", false},
      {"   ", false},
      {".", false},
      {" .. ", false},
      {"a/b", false},
      {std::string("a\0b", 3), false},
      {"line\nbreak", false},
      {"tab\there", false},
      {"evil\xE2\x80\xAEgpj.exe", false},   // right-to-left override
      {"two\xE2\x80\xA8lines", false},      // line separator
      {"c1\u0085control", false},           // next line, a C1 control
      {"\xE2\x80\x8B", false},              // only a zero-width space
      {"\xE3\x80\x80\xE2\x80\x8B", false},  // an ideographic space and a zero-width space
      {"\xE2\xA0\x80", false},              // a blank Braille pattern
      {"\xE2\x80\x8B.png", false},          // nothing shows before the extension
      {".env", true},                       // a hidden file: nothing before its dot
      {"\xC3\x28", false},                  // broken UTF-8
      {"\xC0\xAF", false},                  // overlong "/"
      {"trailing\xE2", false},              // cut-off sequence
      {"\xED\xA0\x80", false},              // an encoded surrogate
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_valid_entry_name(c.name), c.valid) << c.name;
  }
}

TEST(FileTypes, ExtensionAndTypeMustMeetInOneRow) {
  const struct {
    const char* name;
    const char* mime;
    // Empty when the pair is refused. Case does not matter in either part. A missing type is
    // accepted for cover.psd but not for brief.pdf, so that leniency depends on the extension.
    std::optional<std::string> category;
  } cases[] = {
      {"brief.PDF", "application/pdf", "document"},
      {"notes.md", "text/markdown", "document"},
      {"hero.png", "IMAGE/PNG", "image"},
      {"voice.mp3", "audio/mpeg", "audio"},
      {"teaser.mp4", "video/mp4", "video"},
      {"bundle.zip", "application/zip", "archive"},
      {"cover.psd", "", "design"},
      {"cover.psd", "application/octet-stream", "design"},
      {"brief.pdf", "", std::nullopt},
      {"hero.png", "application/pdf", std::nullopt},
      {"page.html", "text/html", std::nullopt},
      {"noextension", "text/plain", std::nullopt},
      {"trailingdot.", "text/plain", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(file_category(c.name, c.mime), c.category) << c.name << " " << c.mime;
  }
  // Parameters are cut off and the rest is lowered; an empty type becomes the generic binary one.
  EXPECT_EQ(stored_content_type("Text/Plain; charset=UTF-8"), "text/plain");
  EXPECT_EQ(stored_content_type(""), "application/octet-stream");
}

TEST(ContentDisposition, KeepsTheExactNameBesideASafeFallback) {
  // The plain filename is replaced byte by byte: "\xC3\xBC" is one letter but two bytes, so it
  // becomes "__". Quotes, backslashes and percent signs also turn into "_", while a semicolon may
  // stay inside the quotes. The filename* form loses nothing, because it percent-encodes the UTF-8
  // bytes, as in %C3%BC.
  const struct {
    const char* disposition;
    std::string name;
    const char* header;
  } cases[] = {
      {"attachment", "plan.pdf", "attachment; filename=\"plan.pdf\"; filename*=UTF-8''plan.pdf"},
      {"inline", "Brochure \xC3\xBC \"final\".pdf",
       "inline; filename=\"Brochure __ _final_.pdf\"; "
       "filename*=UTF-8''Brochure%20%C3%BC%20%22final%22.pdf"},
      {"attachment", "a\\b%c;d.txt",
       "attachment; filename=\"a_b_c;d.txt\"; filename*=UTF-8''a%5Cb%25c%3Bd.txt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(storage::content_disposition(c.disposition, c.name), c.header) << c.name;
  }
}

TEST(UrlSigner, BindsEveryPartAndTheExpiry) {
  const storage::UrlSigner signer("server key");
  // Filled by position, so the values must follow the order of the struct's fields. Each of the
  // seven is altered once below; a new field needs its own line there.
  const storage::SignedAccess access{"GET", std::string(32, 'a'), "image/png", "inline",
                                     5000,  "organisation",       "client"};
  const std::string signature = signer.sign(access);
  // The expiry is inclusive: 5000 still passes and 5001 does not.
  EXPECT_TRUE(signer.verify(access, signature, 5000));
  EXPECT_FALSE(signer.verify(access, signature, 5001));

  // Works on a copy, so changes do not add up, and verifies at time 0, long before the expiry, so
  // only the signature can cause the refusal.
  auto changed = [&](auto change) {
    auto other = access;
    change(other);
    return signer.verify(other, signature, 0);
  };
  EXPECT_FALSE(changed([](auto& a) { a.method = "PUT"; }));
  EXPECT_FALSE(changed([](auto& a) { a.storage_key = std::string(32, 'b'); }));
  EXPECT_FALSE(changed([](auto& a) { a.content_type = "text/html"; }));
  EXPECT_FALSE(changed([](auto& a) { a.disposition = "attachment"; }));
  // A later expiry must fail too, or a link could be prolonged by editing it.
  EXPECT_FALSE(changed([](auto& a) { a.expires_at = 999999; }));
  EXPECT_FALSE(changed([](auto& a) { a.organization_id = "another organisation"; }));
  EXPECT_FALSE(changed([](auto& a) { a.client_id = "another client"; }));
  EXPECT_FALSE(storage::UrlSigner("other key").verify(access, signature, 0));
}

TEST(ShareStates, FollowTheReviewLifecycle) {
  // The first part is the sharing state, the second the client's decision, if there is one. A
  // client upload has neither, which sets it apart from a draft.
  const ShareState draft{"draft", std::nullopt};
  const ShareState in_review{"shared_for_review", std::nullopt};
  const ShareState approved{"shared_for_review", "approved"};
  const ShareState changes{"shared_for_review", "changes_requested"};
  const ShareState delivered{"shared", std::nullopt};
  const ShareState client_upload{std::nullopt, std::nullopt};
  using O = ShareOutcome;

  // Each step starts from one of the constants above, so the order of rows does not matter. Asking
  // for review again clears a decision, while delivery keeps it. Withdrawing is refused once a
  // decision stands, and a decision is taken only in review and only once.
  const struct {
    const char* what;
    ShareStep step;
    O outcome;
    ShareState next;
  } cases[] = {
      {"draft, review", share(draft, "review"), O::changed, in_review},
      {"draft, delivery", share(draft, "delivery"), O::changed, delivered},
      {"in review, review again", share(in_review, "review"), O::reshared, in_review},
      {"delivered, delivery again", share(delivered, "delivery"), O::reshared, delivered},
      {"delivered, review", share(delivered, "review"), O::changed, in_review},
      {"approved, review asks anew", share(approved, "review"), O::changed, in_review},
      {"approved, delivery keeps the decision",
       share(approved, "delivery"),
       O::changed,
       {"shared", "approved"}},
      {"client upload, share", share(client_upload, "review"), O::refused, {}},
      {"unknown intent", share(draft, "maybe"), O::refused, {}},
      {"withdraw delivered", withdraw(delivered), O::changed, draft},
      {"withdraw in review", withdraw(in_review), O::changed, draft},
      {"withdraw approved", withdraw(approved), O::refused, {}},
      {"withdraw changes requested", withdraw(changes), O::refused, {}},
      {"withdraw draft", withdraw(draft), O::refused, {}},
      {"approve in review", decide(in_review, "approved"), O::changed, approved},
      {"request changes in review", decide(in_review, "changes_requested"), O::changed, changes},
      {"approve draft", decide(draft, "approved"), O::refused, {}},
      {"approve delivered", decide(delivered, "approved"), O::refused, {}},
      {"approve twice", decide(approved, "approved"), O::refused, {}},
      {"change a decision", decide(approved, "changes_requested"), O::refused, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.step.outcome, c.outcome) << c.what;
    // A refused step has no next state to compare; the {} in those rows is just a filler.
    if (c.outcome != O::refused) {
      EXPECT_EQ(c.step.next, c.next) << c.what;
    }
  }
}

}  // namespace
}  // namespace vellumdesk
