/*
 * Checks comment threads on file versions: who may write, see, edit and resolve them, what input
 * is refused, who is mailed and how fast a user may write. One server serves the whole suite, set
 * up with a project of Acme's that takes the uploads. A test makes a version with version_of,
 * writes to it through post, pin and reply_to under some user's token, and reads the outcome with
 * listing, which holds one general thread and a list of pinned ones. Since versions are new for
 * each test, threads do not mix; the clock, the mail outbox and the users' permissions are shared.
 */
#include <gtest/gtest.h>

#include "db/database.h"
#include "support/http_client.h"
#include "support/test_server.h"

namespace vellumdesk::testing {
namespace {

constexpr const char* kOrg = "studio-north";

// Comment threads on versions of files in Acme's and Bloom's projects, seen by the admin, a
// member who may comment, Acme's client user and Bloom's client user.
class CommentsTest : public ::testing::Test {
 protected:
  // Order matters: the server comes first, then the tokens, since call uses both. The new
  // project's folder is then looked up by name in the list of active projects, and folder_ serves
  // every upload of the suite.
  static void SetUpTestSuite() {
    server_ = new TestServer();
    admin_ = server_->sign_in("admin@studio-north.test");
    member_ = server_->sign_in("member@studio-north.test");
    acme_ = server_->sign_in("client@acme.test");
    bloom_ = server_->sign_in("client@bloom.test");
    std::string acme_client;
    for (const auto& entry : call("GET", "/api/portal/clients", admin_).json()) {
      if (entry["client"]["name"] == "Acme Co") acme_client = entry["client"]["id"];
    }
    call("POST", "/api/portal/clients/" + acme_client + "/projects", admin_, {{"name", "Launch"}});
    for (const auto& project : call("GET", "/api/portal/projects", admin_).json()) {
      if (project["name"] == "Launch") folder_ = project["folderId"];
    }
  }
  static void TearDownTestSuite() { delete server_; }
  // Comment writes are paced per user: each case starts with a fresh allowance.
  void SetUp() override { server_->advance_clock(kHourMs); }
  static constexpr Millis kMinuteMs = 60 * 1000;
  // Long enough to clear both limits the pacing test shows, thirty writes in a burst and three
  // hundred in an hour.
  static constexpr Millis kHourMs = 60 * kMinuteMs;

  static Reply call(const std::string& method, const std::string& path, const std::string& token,
                    const Json& body = nullptr) {
    Call c{.method = method, .host_label = kOrg, .path = path};
    if (!body.is_null()) c.body = body.dump();
    if (!token.empty()) c.headers.emplace("Authorization", bearer(token));
    return server_->send(c);
  }
  // An empty body, a list or an object without an error gives an empty string, which stands for
  // success in the tables of cases.
  static std::string error_of(const Reply& reply) {
    if (reply.body.empty() || reply.body[0] != '{') return "";
    const Json body = reply.json();
    return body.contains("error") ? body["error"].value("code", "") : "";
  }

  // Uploads a file into the Acme project as the admin and returns its version id; shared
  // versions are shared for review, so that Acme's user sees them.
  static std::string version_of(const std::string& base_name, const std::string& type,
                                bool shared = true) {
    // Each upload is a new file of its own, whatever its name.
    static int uploads = 0;
    // The number goes in front so that the extension stays last: hero.png as the fourth upload is
    // named 4-hero.png. Checks on the name can therefore match only its end.
    const std::string name = std::to_string(++uploads) + "-" + base_name;
    const Json fields = {{"contentType", type}, {"fileName", name}, {"folderId", folder_}};
    const Json ticket = call("POST", "/api/portal/files/upload-url", admin_, fields).json();
    const std::string url = ticket["uploadUrl"];
    // The transfer goes to the path alone, as the host is given by its label, and with the content
    // type named in the ticket.
    Call put{.method = "PUT",
             .host_label = kOrg,
             .path = url.substr(url.find("/storage/")),
             .body = "bytes",
             .content_type = ticket["headers"]["Content-Type"]};
    // Throws because the fatal assertions of GoogleTest work only in functions that return
    // nothing.
    if (server_->send(put).status != 200) throw std::runtime_error("transfer failed");
    // Repeats the upload's fields and adds the three values the ticket gave out, which tie the
    // confirmation to the bytes.
    const Json confirmation = {{"contentType", type},
                               {"fileName", name},
                               {"folderId", folder_},
                               {"fileId", ticket["fileId"]},
                               {"fileVersionId", ticket["fileVersionId"]},
                               {"storageKey", ticket["storageKey"]}};
    const auto confirmed = call("POST", "/api/portal/files/upload-confirm", admin_, confirmation);
    if (confirmed.status != 200) throw std::runtime_error("confirm failed: " + confirmed.body);
    const std::string version = ticket["fileVersionId"];
    if (shared) {
      call("POST", "/api/portal/versions/" + version + "/share", admin_, {{"intent", "review"}});
    }
    return version;
  }

  // The default token is read at each call, so it is the one that SetUpTestSuite filled in. The
  // admin also sees versions that are not shared.
  static Json listing(const std::string& version, const std::string& token = admin_) {
    return call("GET", "/api/portal/versions/" + version + "/comments", token).json();
  }
  static Reply post(const std::string& version, const std::string& token, const std::string& text) {
    return call("POST", "/api/portal/versions/" + version + "/comments", token, {{"body", text}});
  }
  // The caller's fields carry the text together with the place or the moment, so a test can send a
  // kind that does not suit the file.
  static Reply pin(const std::string& version, const std::string& token, Json fields) {
    return call("POST", "/api/portal/versions/" + version + "/comments/pins", token, fields);
  }
  static Reply reply_to(const std::string& thread, const std::string& token,
                        const std::string& text) {
    return call("POST", "/api/portal/comment-threads/" + thread + "/comments", token,
                {{"body", text}});
  }
  // Keeps the order of the outbox, in which the newest message comes first; the mail test takes
  // entry 0 as the one just sent.
  static Json outbox_to(const std::string& email) {
    Json out = Json::array();
    for (const auto& message : server_->outbox()) {
      if (message["to"] == email) out.push_back(message);
    }
    return out;
  }

  static inline TestServer* server_ = nullptr;
  static inline std::string admin_, member_, acme_, bloom_, folder_;
};

TEST_F(CommentsTest, TheFirstCommentStartsTheGeneralThreadAndRepliesFollowIt) {
  const std::string version = version_of("brief.docx",
                                         "application/vnd.openxmlformats-officedocument."
                                         "wordprocessingml.document");
  // Before the first comment the general thread is null, while the pins are an empty list rather
  // than null.
  EXPECT_TRUE(listing(version)["general"].is_null());
  EXPECT_EQ(listing(version)["pins"], Json::array());

  const auto first = post(version, acme_, "  Could the intro be shorter?\nThanks  ");
  ASSERT_EQ(first.status, 201) << first.body;
  // Posted to the version and not to a thread, it still lands in the thread the first comment
  // began.
  ASSERT_EQ(post(version, admin_, "Yes, will do.").status, 201);

  const Json general = listing(version, acme_)["general"];
  ASSERT_EQ(general["comments"].size(), 2u);
  const Json& opening = general["comments"][0];
  EXPECT_EQ(opening["body"], "Could the intro be shorter?\nThanks");  // trimmed, lines kept
  EXPECT_EQ(opening["authorName"], "Cleo Acme");
  EXPECT_EQ(opening["authorInitials"], "CA");
  EXPECT_TRUE(opening["editedAt"].is_null());
  EXPECT_TRUE(opening["shareNoteAt"].is_null());
  EXPECT_EQ(general["comments"][1]["authorName"], "Ada North");
  // The id a post answers with is the thread's, so a reply can be sent without listing first.
  EXPECT_EQ(general["thread"]["id"], first.json()["threadId"]);
  EXPECT_TRUE(general["thread"]["page"].is_null());
  EXPECT_TRUE(general["thread"]["resolvedAt"].is_null());
  EXPECT_TRUE(general["isParticipant"]);
  // The flag is worked out for the reader: Acme's user has written in the thread, the member has
  // not.
  EXPECT_FALSE(listing(version, member_)["general"]["isParticipant"]);
}

TEST_F(CommentsTest, EachFileTypeTakesItsOwnKindOfPin) {
  // A yPercent of 100 is still inside the page, as the ends of the range count.
  const Json place = {{"body", "here"}, {"page", 3}, {"xPercent", 12.5}, {"yPercent", 100}};
  const Json moment = {{"body", "here"}, {"timestampMs", 62000}};
  // PDFs and images take a place, video and audio a moment, plain text neither. An archive has a
  // code of its own, as it takes no general comment either.
  const struct {
    const char* name;
    const char* type;
    Json fields;
    std::string code;  // empty for success
  } cases[] = {
      {"guide.pdf", "application/pdf", place, ""},
      {"guide.pdf", "application/pdf", moment, "version_not_pinnable"},
      {"hero.png", "image/png", Json{{"body", "x"}, {"page", 1}, {"xPercent", 0}, {"yPercent", 0}},
       ""},
      {"hero.png", "image/png", place, "invalid_input"},  // an image has only page 1
      {"teaser.mp4", "video/mp4", moment, ""},
      {"voice.mp3", "audio/mpeg", moment, ""},
      {"teaser.mp4", "video/mp4", place, "version_not_pinnable"},
      {"notes.txt", "text/plain", place, "version_not_pinnable"},
      {"notes.txt", "text/plain", moment, "version_not_pinnable"},
      {"bundle.zip", "application/zip", place, "version_not_commentable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.fields.dump());
    // A new version per case keeps the pin count at 1 or 0.
    const std::string version = version_of(c.name, c.type);
    const auto reply = pin(version, admin_, c.fields);
    EXPECT_EQ(error_of(reply), c.code) << reply.body;
    EXPECT_EQ(listing(version)["pins"].size(), c.code.empty() ? 1u : 0u);
  }
  const std::string archive = version_of("bundle.zip", "application/zip");
  EXPECT_EQ(error_of(post(archive, admin_, "hello")), "version_not_commentable");
}

TEST_F(CommentsTest, BadInputGetsAClearCode) {
  const std::string pdf = version_of("bad-input.pdf", "application/pdf");
  // The body is raw text, since one case is not JSON at all and could not pass through call.
  const struct {
    const char* what;
    std::string path;
    std::string body;
    std::string code;
  } cases[] = {
      {"no body", "/comments", "{}", "invalid_input"},
      {"only spaces", "/comments", R"({"body": "  \n\t "})", "invalid_input"},
      {"a number", "/comments", R"({"body": 5})", "invalid_input"},
      {"not JSON", "/comments", "{body", "invalid_input"},
      {"a control character", "/comments", R"({"body": "a\u0007b"})", "invalid_input"},
      {"too long", "/comments", Json{{"body", std::string(10001, 'a')}}.dump(), "invalid_input"},
      {"a place and a moment", "/comments/pins",
       R"({"body": "x", "page": 1, "xPercent": 1, "yPercent": 1, "timestampMs": 5})",
       "invalid_input"},
      {"neither", "/comments/pins", R"({"body": "x"})", "invalid_input"},
      {"page 0", "/comments/pins", R"({"body": "x", "page": 0, "xPercent": 1, "yPercent": 1})",
       "invalid_input"},
      {"a fractional page", "/comments/pins",
       R"({"body": "x", "page": 1.5, "xPercent": 1, "yPercent": 1})", "invalid_input"},
      {"beyond 100", "/comments/pins",
       R"({"body": "x", "page": 1, "xPercent": 100.01, "yPercent": 1})", "invalid_input"},
      {"below 0", "/comments/pins", R"({"body": "x", "page": 1, "xPercent": 5, "yPercent": -1})",
       "invalid_input"},
      {"no y", "/comments/pins", R"({"body": "x", "page": 1, "xPercent": 5})", "invalid_input"},
      {"a text percentage", "/comments/pins",
       R"({"body": "x", "page": 1, "xPercent": "5", "yPercent": 1})", "invalid_input"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Call request{.method = "POST",
                 .host_label = kOrg,
                 .path = "/api/portal/versions/" + pdf + c.path,
                 .body = c.body};
    request.headers.emplace("Authorization", bearer(admin_));
    EXPECT_EQ(error_of(server_->send(request)), c.code);
  }
  // All the refusals went to the same version, so an empty listing shows that none left a thread
  // behind.
  EXPECT_TRUE(listing(pdf)["general"].is_null());
  EXPECT_EQ(listing(pdf)["pins"].size(), 0u);

  const struct {
    std::string method;
    std::string path;
    std::string code;
  } missing[] = {
      {"GET", "/api/portal/versions/nope/comments", "file_version_not_found"},
      {"POST", "/api/portal/versions/nope/comments", "file_version_not_found"},
      {"POST", "/api/portal/comment-threads/nope/comments", "thread_not_found"},
      {"POST", "/api/portal/comment-threads/nope/resolve", "thread_not_found"},
      {"POST", "/api/portal/comment-threads/nope/reopen", "thread_not_found"},
      {"POST", "/api/portal/comment-threads/nope/read", "thread_not_found"},
      {"PATCH", "/api/portal/comments/nope", "comment_not_found"},
      {"DELETE", "/api/portal/comments/nope", "comment_not_found"},
  };
  for (const auto& c : missing) {
    SCOPED_TRACE(c.method + " " + c.path);
    // A valid body goes along, so that the missing id is what is refused and not missing text.
    const Json body = c.method == "POST" || c.method == "PATCH" ? Json{{"body", "x"}} : Json();
    EXPECT_EQ(error_of(call(c.method, c.path, admin_, body)), c.code);
  }
}

TEST_F(CommentsTest, WhoMayDoWhat) {
  // Each act is handled in two switches below, one to carry it out and one to check the listing,
  // so a new act needs a case in both.
  enum class Act { reply, edit, remove, resolve, reopen, read };
  const struct {
    const char* what;
    std::string* actor;
    Act act;
    bool on_reply;  // the act is on the admin's reply rather than Acme's opening comment
    std::string code;
  } cases[] = {
      {"the member replies", &member_, Act::reply, false, ""},
      {"another client cannot reply", &bloom_, Act::reply, false, "thread_not_found"},
      {"the author edits", &acme_, Act::edit, false, ""},
      {"an admin edits a client's comment", &admin_, Act::edit, false, ""},
      {"a member cannot edit another's words", &member_, Act::edit, false, "forbidden"},
      {"the client cannot edit the admin's reply", &acme_, Act::edit, true, "forbidden"},
      {"another client cannot see the comment", &bloom_, Act::edit, false, "comment_not_found"},
      {"the author deletes their reply", &admin_, Act::remove, true, ""},
      {"an admin deletes another's comment", &admin_, Act::remove, false, ""},
      {"a member cannot delete another's comment", &member_, Act::remove, false, "forbidden"},
      {"the client cannot delete the admin's reply", &acme_, Act::remove, true, "forbidden"},
      {"another client cannot delete", &bloom_, Act::remove, false, "comment_not_found"},
      {"a participant resolves", &acme_, Act::resolve, false, ""},
      {"an admin resolves", &admin_, Act::resolve, false, ""},
      {"a member who took no part cannot resolve", &member_, Act::resolve, false, "forbidden"},
      {"another client cannot resolve", &bloom_, Act::resolve, false, "thread_not_found"},
      {"a participant reopens", &acme_, Act::reopen, false, ""},
      {"a member who took no part cannot reopen", &member_, Act::reopen, false, "forbidden"},
      {"anyone who sees it marks it read", &member_, Act::read, false, ""},
      {"another client cannot mark it read", &bloom_, Act::read, false, "thread_not_found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server_->advance_clock(kMinuteMs);  // a few writes per case, well within a minute's burst
    const std::string version = version_of("rules.png", "image/png");
    // Acme opens the thread and the admin replies, so both are participants. The member can see it
    // without having taken part, and Bloom's user cannot see it.
    const auto opened =
        pin(version, acme_, {{"body", "Too dark"}, {"page", 1}, {"xPercent", 5}, {"yPercent", 5}});
    ASSERT_EQ(opened.status, 201) << opened.body;
    const std::string thread = opened.json()["threadId"];
    const auto replied = reply_to(thread, admin_, "Lightened");
    // The chosen comment matters to editing and deleting alone; the other acts go to the thread.
    const std::string comment = (c.on_reply ? replied : opened).json()["commentId"];
    // The thread has to be resolved beforehand, or a refused reopening would look the same as a
    // successful one.
    if (c.act == Act::reopen)
      call("POST", "/api/portal/comment-threads/" + thread + "/resolve", admin_);

    const std::string& token = *c.actor;
    Reply reply;
    switch (c.act) {
      case Act::reply:
        reply = reply_to(thread, token, "Agreed");
        break;
      case Act::edit:
        reply = call("PATCH", "/api/portal/comments/" + comment, token, {{"body", "Changed"}});
        break;
      case Act::remove:
        reply = call("DELETE", "/api/portal/comments/" + comment, token);
        break;
      case Act::resolve:
        reply = call("POST", "/api/portal/comment-threads/" + thread + "/resolve", token);
        break;
      case Act::reopen:
        reply = call("POST", "/api/portal/comment-threads/" + thread + "/reopen", token);
        break;
      case Act::read:
        reply = call("POST", "/api/portal/comment-threads/" + thread + "/read", token);
        break;
    }
    EXPECT_EQ(error_of(reply), c.code);

    const Json pins = listing(version)["pins"];
    // An accepted act must show in the listing and a refused one must leave it as it was, so the
    // checks below compare with this flag.
    const bool changed = c.code.empty();
    switch (c.act) {
      case Act::reply:
        // Two comments are there from the start, and an accepted reply makes the third.
        EXPECT_EQ(pins[0]["comments"].size(), changed ? 3u : 2u);
        break;
      case Act::edit: {
        // Entry 0 is the opening comment, entry 1 the admin's reply.
        const Json& edited = pins[0]["comments"][c.on_reply ? 1 : 0];
        EXPECT_EQ(edited["body"] == "Changed", changed);
        EXPECT_EQ(edited["editedAt"].is_string(), changed);
        break;
      }
      case Act::remove:
        // The opening comment takes the thread with it; a reply goes alone.
        if (!changed) {
          EXPECT_EQ(pins[0]["comments"].size(), 2u);
        } else if (c.on_reply) {
          EXPECT_EQ(pins[0]["comments"].size(), 1u);
        } else {
          EXPECT_EQ(pins.size(), 0u);
        }
        break;
      case Act::resolve:
        EXPECT_EQ(pins[0]["thread"]["resolvedAt"].is_string(), changed);
        break;
      case Act::reopen:
        EXPECT_EQ(pins[0]["thread"]["resolvedAt"].is_null(), changed);
        break;
      // Nothing in the listing is checked for reading; the code compared above is the whole test.
      case Act::read:
        break;
    }
  }
}

TEST_F(CommentsTest, ClientsSeeOnlyVersionsSharedWithThem) {
  const std::string draft = version_of("draft.pdf", "application/pdf", false);
  ASSERT_EQ(post(draft, admin_, "Internal: check the margins").status, 201);
  // A hidden version is answered as not found and not as forbidden, so the client does not learn
  // that it exists.
  EXPECT_EQ(error_of(call("GET", "/api/portal/versions/" + draft + "/comments", acme_)),
            "file_version_not_found");
  EXPECT_EQ(error_of(post(draft, acme_, "sneaky")), "file_version_not_found");
  const std::string thread = listing(draft)["general"]["thread"]["id"];
  // Knowing the thread's id, which the admin looked up, does not help the client.
  EXPECT_EQ(error_of(reply_to(thread, acme_, "sneaky")), "thread_not_found");

  const std::string shared = version_of("shared.pdf", "application/pdf");
  EXPECT_EQ(error_of(call("GET", "/api/portal/versions/" + shared + "/comments", bloom_)),
            "file_version_not_found");
  EXPECT_EQ(error_of(post(shared, bloom_, "wrong client")), "file_version_not_found");
}

TEST_F(CommentsTest, WritingNeedsTheCommentPermission) {
  const std::string version = version_of("permission.pdf", "application/pdf");
  db::Connection db(server_->data_dir() / "data" / "vellumdesk.db");
  // Takes effect on the next request under the same token.
  db.execute("UPDATE memberships SET can_comment = 0 WHERE email = 'client@acme.test'");
  EXPECT_EQ(error_of(post(version, acme_, "hello")), "forbidden");
  EXPECT_EQ(
      error_of(pin(version, acme_, {{"body", "x"}, {"page", 1}, {"xPercent", 1}, {"yPercent", 1}})),
      "forbidden");
  // Reading the comments stays allowed without the permission.
  EXPECT_TRUE(call("GET", "/api/portal/versions/" + version + "/comments", acme_)
                  .json()["general"]
                  .is_null());
  // Has to be put back, as later tests post as Acme's user on the same server. The checks before
  // it do not end the test on failure, so a failed one does not skip this line.
  db.execute("UPDATE memberships SET can_comment = 1 WHERE email = 'client@acme.test'");
  EXPECT_EQ(error_of(post(version, acme_, "hello")), "");
}

TEST_F(CommentsTest, PinsListInReadingOrderAndRepliesReopen) {
  const std::string pdf = version_of("order.pdf", "application/pdf");
  // Posted out of reading order: the listing sorts by page and then by height, so the texts come
  // back as p1 y20, p1 y80, p2 y10.
  const Json places[] = {{{"page", 2}, {"xPercent", 50}, {"yPercent", 10}},
                         {{"page", 1}, {"xPercent", 90}, {"yPercent", 80}},
                         {{"page", 1}, {"xPercent", 10}, {"yPercent", 20}}};
  // Taken by value, because the body is added to it. The text names page and height, so the order
  // can be read from the comments.
  for (Json place : places) {
    place["body"] = "p" + place["page"].dump() + " y" + place["yPercent"].dump();
    ASSERT_EQ(pin(pdf, admin_, place).status, 201);
  }
  std::vector<std::string> order;
  const Json pins = listing(pdf)["pins"];
  for (const auto& listed : pins) order.push_back(listed["comments"][0]["body"]);
  EXPECT_EQ(order, (std::vector<std::string>{"p1 y20", "p1 y80", "p2 y10"}));
  const Json first = listing(pdf)["pins"][0]["thread"];
  EXPECT_EQ(first["page"], 1);
  EXPECT_EQ(first["xPercent"], 10);
  EXPECT_TRUE(first["timestampMs"].is_null());

  const std::string thread = first["id"];
  call("POST", "/api/portal/comment-threads/" + thread + "/resolve", admin_);
  EXPECT_TRUE(listing(pdf)["pins"][0]["thread"]["resolvedAt"].is_string());
  // A reply to a resolved thread is accepted and clears its resolved time.
  ASSERT_EQ(reply_to(thread, acme_, "Not quite fixed").status, 201);
  EXPECT_TRUE(listing(pdf)["pins"][0]["thread"]["resolvedAt"].is_null());
}

TEST_F(CommentsTest, ACommentIsMailedToTheOtherSide) {
  const std::string shared = version_of("mail.png", "image/png");
  // Counted after the upload and its sharing, so that mail from those steps stays out of the sums.
  // The checks then add to these counts, since the outbox may hold mail of earlier tests too.
  const auto client_mail = outbox_to("client@acme.test").size();
  const auto admin_mail = outbox_to("admin@studio-north.test").size();

  post(shared, admin_, "Here is the new banner");
  // Asserted first, so that entry 0 below is the new message.
  ASSERT_EQ(outbox_to("client@acme.test").size(), client_mail + 1);
  const std::string subject = outbox_to("client@acme.test")[0]["subject"];
  // Only the ends are matched, as version_of puts a running number before the file name.
  EXPECT_TRUE(subject.starts_with("Ada North commented on ") && subject.ends_with("-mail.png"))
      << subject;
  EXPECT_NE(
      outbox_to("client@acme.test")[0]["text"].get<std::string>().find("Here is the new banner"),
      std::string::npos);
  // The author gets no copy of their own comment.
  EXPECT_EQ(outbox_to("admin@studio-north.test").size(), admin_mail);

  post(shared, acme_, "Love it");
  EXPECT_EQ(outbox_to("admin@studio-north.test").size(), admin_mail + 1);
  EXPECT_EQ(outbox_to("client@acme.test").size(), client_mail + 1);

  // The client hears nothing of comments on versions they cannot see.
  const std::string draft = version_of("mail-draft.png", "image/png", false);
  post(draft, admin_, "Internal note");
  EXPECT_EQ(outbox_to("client@acme.test").size(), client_mail + 1);
}

TEST_F(CommentsTest, AShareNoteJoinsTheGeneralThread) {
  // Left unshared, so that the sharing below is the first and its note starts the thread.
  const std::string version = version_of("noted.pdf", "application/pdf", false);
  call("POST", "/api/portal/versions/" + version + "/share", admin_,
       {{"intent", "review"}, {"note", "  Please check page 2  "}});
  const Json general = listing(version, acme_)["general"];
  ASSERT_FALSE(general.is_null());
  ASSERT_EQ(general["comments"].size(), 1u);
  EXPECT_EQ(general["comments"][0]["body"], "Please check page 2");
  // This time is what tells a share note from an ordinary comment, where it is null.
  EXPECT_TRUE(general["comments"][0]["shareNoteAt"].is_string());
}

TEST_F(CommentsTest, ChangesAreRequestedOnlyAfterTheClientSaysWhat) {
  const std::string version = version_of("poster.png", "image/png", false);
  const auto share = [&] {
    return call("POST", "/api/portal/versions/" + version + "/share", admin_,
                {{"intent", "review"}, {"note", "Please check the colours"}});
  };
  // An empty string means that the request was accepted.
  const auto request_changes = [&] {
    return error_of(call("POST", "/api/portal/versions/" + version + "/request-changes", acme_));
  };
  ASSERT_EQ(share().status, 200);

  // Neither the share note nor the agency's own comment says what the client wants changed.
  EXPECT_EQ(request_changes(), "review_requires_comment");
  ASSERT_EQ(post(version, admin_, "Anything to change?").status, 201);
  EXPECT_EQ(request_changes(), "review_requires_comment");

  // A pinned comment by the client is enough.
  const auto pinned =
      pin(version, acme_,
          {{"body", "Warmer red here"}, {"page", 1}, {"xPercent", 40}, {"yPercent", 60}});
  ASSERT_EQ(pinned.status, 201) << pinned.body;
  EXPECT_EQ(request_changes(), "");
  EXPECT_EQ(request_changes(), "invalid_review_transition");  // decided now

  // Shared again for another round, the earlier comment answered the earlier round.
  server_->advance_clock(1000);
  // The clock has moved on by a second, so the new round starts later than the pin and does not
  // count it.
  ASSERT_EQ(share().status, 200);
  EXPECT_EQ(request_changes(), "review_requires_comment");
  // A reply in the old thread is enough: what counts is when the client wrote, not where.
  ASSERT_EQ(reply_to(pinned.json()["threadId"], acme_, "Still too cold").status, 201);
  EXPECT_EQ(request_changes(), "");
}

TEST_F(CommentsTest, CommentWritesArePacedPerUser) {
  const std::string version = version_of("notes.md", "text/markdown");

  // A burst of thirty goes through; the next waits for the minute, and the others are not held up.
  for (int i = 0; i < 30; ++i) ASSERT_EQ(post(version, member_, "Note").status, 201) << i;
  const auto refused = post(version, member_, "One too many");
  EXPECT_EQ(refused.status, 429);
  EXPECT_EQ(error_of(refused), "rate_limited");
  // The header gives the wait in seconds, at most the rest of the minute.
  const int wait = std::stoi(refused.header("X-Retry-After"));
  EXPECT_GT(wait, 0);
  EXPECT_LE(wait, 60);
  EXPECT_EQ(error_of(post(version, acme_, "Someone else")), "");
  // Thirty notes by the member and Acme's one make 31.
  const Json thread = listing(version)["general"];
  EXPECT_EQ(thread["comments"].size(), 31u);  // the refused one was not kept
  // Replies and edits count as writes too.
  EXPECT_EQ(error_of(reply_to(thread["thread"]["id"], member_, "Again")), "rate_limited");
  // The first comment is the member's own, so nothing but the pacing can refuse the edit.
  EXPECT_EQ(
      error_of(call("PATCH", "/api/portal/comments/" + std::string(thread["comments"][0]["id"]),
                    member_, {{"body", "Edited"}})),
      "rate_limited");

  // Minute by minute the bursts go on, until the hour's three hundred are used.
  int written = 30;
  Reply last;
  // Thirty are written before the loop and thirty in each of minutes 1 to 9, which makes 300, so
  // the first post of minute 10 is refused. The bound of 12 ends the loop even if no refusal
  // comes.
  for (int minute = 1; minute <= 12; ++minute) {
    server_->advance_clock(kMinuteMs);
    for (int i = 0; i < 30; ++i) {
      last = post(version, member_, "Steady");
      if (last.status != 201) break;
      ++written;
    }
    // The inner break leaves only the burst; this one stops the clock from moving on after the
    // refusal.
    if (last.status != 201) break;
  }
  EXPECT_EQ(written, 300);
  EXPECT_EQ(error_of(last), "rate_limited");
  // More than a minute to wait shows that the hourly limit refused it, not the burst's.
  EXPECT_GT(std::stoi(last.header("X-Retry-After")), 60);

  server_->advance_clock(kHourMs);
  EXPECT_EQ(error_of(post(version, member_, "After a break")), "");
}

}  // namespace
}  // namespace vellumdesk::testing
