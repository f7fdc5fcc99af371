/*
 * Drives the portal's sharing endpoints over HTTP and checks both the answer and the state it
 * leaves behind. Server, session tokens and project folders come from the suite's fixture and
 * outlive a single test, so tests work in a folder of their own or with a distinctive file name.
 * Two tests are tables: one uploads a fresh file for each row, the other runs its rows over the
 * same three files, where row order matters. Errors are compared as codes, with an empty string
 * standing for success.
 */
#include "files_fixture.h"

// Sharing: share states through a review, the mail it sends, bulk sharing and who sees what.

namespace vellumdesk::testing {
namespace {

TEST_F(FilesTest, ShareStatesChangeAsTheReviewGoes) {
  const std::string folder = create_folder(acme_project_folder_, "Review");
  // Joins share status and review decision into one string, with "-" for a null decision, so an
  // approved review reads "shared_for_review/approved". It asks as admin, because a client is not
  // shown drafts. The files used here have one version, hence index 0.
  const auto shared_state = [&](const Uploaded& file) {
    const Json version =
        call("GET", "/api/portal/files/" + file.file_id + "/versions", admin_).json()[0];
    return version["shareStatus"].get<std::string>() + "/" +
           (version["reviewDecision"].is_null() ? "-"
                                                : version["reviewDecision"].get<std::string>());
  };
  // Hands back the whole reply, so a caller can look at the status or at the error code. The null
  // default means a request without a body, which suits approve and withdraw.
  const auto act = [&](const Uploaded& file, const std::string& token, const std::string& action,
                       const Json& body = nullptr) {
    return call("POST", "/api/portal/versions/" + file.version_id + "/" + action, token, body);
  };

  // A row runs its `before` steps as admin, then one action under `token`, then compares code and
  // state. For a client the code depends on what they can see: a draft answers
  // "file_version_not_found", while a shared version they may read but not withdraw answers
  // "forbidden".
  const struct {
    const char* what;
    std::vector<std::pair<std::string, Json>> before;  // agency steps that lead to the state
    std::string token;
    std::string action;
    Json body;
    std::string code;  // empty for success
    std::string state;
  } cases[] = {
      {"share for review", {}, admin_, "share", {{"intent", "review"}}, "", "shared_for_review/-"},
      {"deliver", {}, admin_, "share", {{"intent", "delivery"}}, "", "shared/-"},
      {"members share too",
       {},
       member_,
       "share",
       {{"intent", "review"}},
       "",
       "shared_for_review/-"},
      {"clients cannot share",
       {},
       acme_,
       "share",
       {{"intent", "review"}},
       "file_version_not_found",
       "draft/-"},
      {"unknown intent", {}, admin_, "share", {{"intent", "later"}}, "invalid_input", "draft/-"},
      {"approve a draft", {}, acme_, "approve", nullptr, "file_version_not_found", "draft/-"},
      {"approve a review",
       {{"share", {{"intent", "review"}}}},
       acme_,
       "approve",
       nullptr,
       "",
       "shared_for_review/approved"},
      {"request changes before saying what",
       {{"share", {{"intent", "review"}}}},
       acme_,
       "request-changes",
       nullptr,
       "review_requires_comment",
       "shared_for_review/-"},
      {"the agency cannot decide",
       {{"share", {{"intent", "review"}}}},
       admin_,
       "approve",
       nullptr,
       "forbidden",
       "shared_for_review/-"},
      {"another client cannot decide",
       {{"share", {{"intent", "review"}}}},
       bloom_,
       "approve",
       nullptr,
       "file_version_not_found",
       "shared_for_review/-"},
      {"approve a delivery",
       {{"share", {{"intent", "delivery"}}}},
       acme_,
       "approve",
       nullptr,
       "invalid_review_transition",
       "shared/-"},
      {"withdraw a review",
       {{"share", {{"intent", "review"}}}},
       admin_,
       "withdraw",
       nullptr,
       "",
       "draft/-"},
      {"withdraw a delivery",
       {{"share", {{"intent", "delivery"}}}},
       admin_,
       "withdraw",
       nullptr,
       "",
       "draft/-"},
      {"withdraw a draft", {}, admin_, "withdraw", nullptr, "invalid_review_transition", "draft/-"},
      {"clients cannot withdraw",
       {{"share", {{"intent", "review"}}}},
       acme_,
       "withdraw",
       nullptr,
       "forbidden",
       "shared_for_review/-"},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Each row needs a version still in draft and a name not yet taken in the folder; the counter
    // gives state-0.txt to state-14.txt for the fifteen rows.
    const auto file = upload_text(admin_, folder, "state-" + std::to_string(n++) + ".txt");
    for (const auto& [action, body] : c.before)
      ASSERT_EQ(act(file, admin_, action, body).status, 200);
    const auto reply = act(file, c.token, c.action, c.body);
    EXPECT_EQ(error_of(reply), c.code) << c.what << ": " << reply.body;
    // Refused rows are read back as well, so a refusal that still changed something would fail
    // here.
    EXPECT_EQ(shared_state(file), c.state) << c.what;
  }

  // A decided version cannot be withdrawn, nor decided again.
  const auto decided = upload_text(admin_, folder, "decided.txt");
  act(decided, admin_, "share", {{"intent", "review"}});
  ASSERT_EQ(act(decided, acme_, "approve").status, 200);
  EXPECT_EQ(error_of(act(decided, admin_, "withdraw")), "invalid_review_transition");
  // No comment is sent, yet the answer is not "review_requires_comment" as in the table: that the
  // version is already decided comes first.
  EXPECT_EQ(error_of(act(decided, acme_, "request-changes")), "invalid_review_transition");
}

TEST_F(FilesTest, SharingMailsTheClientAndDecisionsMailTheAdmins) {
  const auto file = upload_text(admin_, acme_project_folder_, "mailed.txt");
  auto outbox = [] {
    Call c{.path = "/dev/outbox"};
    c.headers.emplace("Accept", "application/json");
    return server_->send(c).json();
  };
  // The note has two spaces at both ends. The mail must show the text straight after "Note: " and
  // a line break straight after the "2", which holds only if both ends were trimmed.
  ASSERT_EQ(call("POST", "/api/portal/versions/" + file.version_id + "/share", admin_,
                 {{"intent", "review"}, {"note", "  Please look at page 2  "}})
                .status,
            200);
  Json mail = outbox()[0];
  EXPECT_EQ(mail["to"], "client@acme.test");
  EXPECT_NE(std::string(mail["text"]).find("Note: Please look at page 2\n"), std::string::npos);
  EXPECT_NE(std::string(mail["text"]).find("/files/file/" + file.file_id), std::string::npos);
  // Has to run before the approval: that mail also names mailed.txt in its subject but goes to the
  // admin, and would fail this check. Mails about other files are skipped.
  for (const auto& message : outbox()) {
    if (std::string(message["subject"]).find("mailed.txt") == std::string::npos) continue;
    EXPECT_EQ(message["to"], "client@acme.test");
  }

  ASSERT_EQ(call("POST", "/api/portal/versions/" + file.version_id + "/approve", acme_).status,
            200);
  // Read afresh, since the earlier copy predates the approval. Index 0 is expected to be the
  // latest mail.
  mail = outbox()[0];
  EXPECT_EQ(mail["to"], "admin@studio-north.test");
  EXPECT_NE(std::string(mail["subject"]).find("Cleo Acme approved mailed.txt"), std::string::npos);
}

TEST_F(FilesTest, BulkSharingAnswersPerVersion) {
  const std::string folder = create_folder(acme_project_folder_, "Bulk");
  const auto fresh = upload_text(admin_, folder, "fresh.txt");
  const auto again = upload_text(admin_, folder, "again.txt");
  // Shared ahead of the bulk call, so that the call meets a version that is already out for
  // review.
  call("POST", "/api/portal/versions/" + again.version_id + "/share", admin_,
       {{"intent", "review"}});
  const auto theirs = upload_text(acme_, folder, "theirs.txt");
  const auto foreign = upload_text(admin_, bloom_project_folder_, "foreign.txt");

  // `fresh` and `again` are the two expected, so a version already shared still counts as
  // shareable. `foreign` lies in another project's folder and is left out.
  const Json targets =
      call("GET", "/api/portal/folders/" + folder + "/shareable-versions", admin_).json();
  EXPECT_EQ(targets.size(), 2u);  // the client's own upload is not the agency's to share
  EXPECT_FALSE(find_by(targets, "fileVersionId", fresh.version_id).is_null());

  // Results line up by position with the ids sent, and a failing id does not stop those behind it:
  // `foreign` follows two errors and is still shared, because the admin may share in both clients'
  // projects.
  const Json results =
      call(
          "POST", "/api/portal/versions/share", admin_,
          {{"fileVersionIds",
            {fresh.version_id, again.version_id, theirs.version_id, "missing", foreign.version_id}},
           {"intent", "review"}})
          .json();
  ASSERT_EQ(results.size(), 5u);
  const char* expected[] = {"shared", "already_shared", "error", "error", "shared"};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(results[i]["status"], expected[i]) << i;
  // Here a client is turned away as a whole, with no result per version. The single share in the
  // state table answers "file_version_not_found" instead.
  EXPECT_EQ(error_of(call("POST", "/api/portal/versions/share", acme_,
                          {{"fileVersionIds", {fresh.version_id}}, {"intent", "review"}})),
            "forbidden");
}

// What people write and name is refused alike wherever it enters: a share note as a comment,
// a search as words, a folder or file name as a name that shows.

TEST_F(FilesTest, VisibilityAndPermissionsHoldForEveryCaller) {
  const std::string folder = create_folder(acme_project_folder_, "Access");
  const auto draft = upload_text(admin_, folder, "draft.txt");
  const auto shared = upload_text(admin_, folder, "shared.txt");
  call("POST", "/api/portal/versions/" + shared.version_id + "/share", admin_,
       {{"intent", "review"}});
  // Visible to acme without having been shared, which gives the table a third kind of file beside
  // the draft and the one under review.
  const auto acme_upload = upload_text(acme_, folder, "from-acme.txt");
  const std::string harbour = server_->sign_in("freelancer@vellumdesk.test");

  struct Caller {
    const char* name;
    std::string token;
    std::string org;
  };
  // The order is tied to `codes` below: index i means the same caller in both. A seventh caller
  // needs a wider array and a seventh code in each row.
  const Caller callers[] = {
      {"admin", admin_, kOrg},
      {"member", member_, kOrg},
      {"contributor", contributor_, kOrg},
      {"acme", acme_, kOrg},
      {"bloom", bloom_, kOrg},
      {"other org admin", harbour, "harbour-lights"},
  };
  const std::string v = "/api/portal/versions/";
  const std::string f = "/api/portal/files/";
  // Rows act on shared files from top to bottom, so order counts: acme's deletion of `acme_upload`
  // stands after the rows that read or rename it. Withdrawing the draft fails for staff because of
  // its state, not their rights, so it remains a draft.
  const struct {
    std::string method;
    std::string path;
    Json body;
    // Expected code per caller, in the order above; "" is success.
    std::array<const char*, 6> codes;
  } rows[] = {
      {"GET",
       "/api/portal/folders/contents?parentFolderId=" + folder,
       nullptr,
       {"", "", "", "", "folder_not_found", "folder_not_found"}},
      {"GET",
       "/api/portal/folders/path?folderId=" + folder,
       nullptr,
       {"", "", "", "", "folder_not_found", "folder_not_found"}},
      {"GET",
       f + draft.file_id,
       nullptr,
       {"", "", "", "file_not_found", "file_not_found", "file_not_found"}},
      {"GET", f + shared.file_id, nullptr, {"", "", "", "", "file_not_found", "file_not_found"}},
      {"GET",
       f + acme_upload.file_id,
       nullptr,
       {"", "", "", "", "file_not_found", "file_not_found"}},
      {"GET",
       f + shared.file_id + "/versions",
       nullptr,
       {"", "", "", "", "file_not_found", "file_not_found"}},
      {"GET",
       v + draft.version_id + "/preview-url",
       nullptr,
       {"", "", "", "file_version_not_found", "file_version_not_found", "file_version_not_found"}},
      {"GET",
       v + shared.version_id + "/preview-url",
       nullptr,
       {"", "", "", "", "file_version_not_found", "file_version_not_found"}},
      {"GET",
       v + shared.version_id + "/download-url",
       nullptr,
       {"", "", "", "", "file_version_not_found", "file_version_not_found"}},
      {"GET",
       "/api/portal/folders/" + folder + "/shareable-versions",
       nullptr,
       {"", "", "", "forbidden", "folder_not_found", "folder_not_found"}},
      {"POST",
       v + draft.version_id + "/withdraw",
       nullptr,
       {"invalid_review_transition", "invalid_review_transition", "invalid_review_transition",
        "file_version_not_found", "file_version_not_found", "file_version_not_found"}},
      {"POST",
       v + shared.version_id + "/approve",
       nullptr,
       {"forbidden", "forbidden", "forbidden", "", "file_version_not_found",
        "file_version_not_found"}},
      {"PATCH",
       f + shared.file_id,
       {{"name", "renamed.txt"}},
       {"", "", "", "forbidden", "file_not_found", "file_not_found"}},
      {"PATCH",
       f + acme_upload.file_id,
       {{"name", "from-acme.txt"}},
       {"", "", "", "", "file_not_found", "file_not_found"}},
      {"DELETE",
       f + acme_upload.file_id + "/my-upload",
       nullptr,
       {"forbidden", "forbidden", "forbidden", "", "file_not_found", "file_not_found"}},
      {"GET", "/api/portal/all-files", nullptr, {"", "", "", "forbidden", "forbidden", ""}},
      {"GET", "/api/portal/client-uploads", nullptr, {"", "", "", "forbidden", "forbidden", ""}},
  };
  for (const auto& row : rows) {
    // Callers change fastest, so in the approve row three staff refusals come before acme's
    // success at index 3.
    for (std::size_t i = 0; i < std::size(callers); ++i) {
      const auto reply = call(row.method, row.path, callers[i].token, row.body, callers[i].org);
      EXPECT_EQ(error_of(reply), row.codes[i])
          << row.method << " " << row.path << " as " << callers[i].name << ": " << reply.body;
    }
  }
}

}  // namespace
}  // namespace vellumdesk::testing
