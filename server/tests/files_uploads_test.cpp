/*
 * Drives a running server over HTTP along the path a file takes. The API issues a ticket with a
 * signed address, the bytes go there by PUT, and a confirmation repeating the ticket's fields
 * turns them into a listed file. Until then the bytes wait in the incoming directory under the
 * ticket's storage key. Reading goes through signed preview and download addresses. The tests
 * break this chain at different points and look at the error as well as at what is left in
 * listings, in the storage count or on disk. Expiry is reached by moving the server's clock, so
 * nothing has to wait for it.
 */
#include "files_fixture.h"

// Uploads: tickets, transfers to the storage service, confirmations, storage addresses and limits.

namespace vellumdesk::testing {
namespace {

TEST_F(FilesTest, AnUploadTravelsThroughStorageAndDownloadsTheSameBytes) {
  const std::string folder = create_folder(acme_project_folder_, "Round trip");
  std::string bytes;
  // The bytes run through the alphabet, so offset 100 holds 'w' (100 % 26 = 22). A range read from
  // the wrong offset compares unequal unless it is off by a multiple of 26.
  for (int i = 0; i < 70000; ++i) bytes += static_cast<char>('a' + i % 26);
  const std::int64_t used_before = storage_used();

  // The same fields go into the ticket and into its confirmation. The name holds a two-byte letter
  // and quotation marks, which the download header below has to cope with.
  const Json fields = {{"contentType", "application/pdf"},
                       {"fileName", "Brochure \xC3\xBC \"final\".pdf"},
                       {"folderId", folder}};
  const Json ticket = ticket_for(admin_, fields);
  EXPECT_EQ(ticket["method"], "PUT");
  EXPECT_EQ(ticket["headers"]["Content-Type"], "application/pdf");
  // With position 0, rfind can match at the start only, so this is a prefix check: the upload goes
  // to the organisation's own host.
  EXPECT_EQ(std::string(ticket["uploadUrl"]).rfind(server_->origin(kOrg) + "/storage/", 0), 0u);
  ASSERT_EQ(put_bytes(ticket, bytes).status, 200);
  // Received but not confirmed: nothing is listed yet.
  EXPECT_TRUE(contents(folder)["files"].empty());
  ASSERT_EQ(
      call("POST", "/api/portal/files/upload-confirm", admin_, confirmation_of(ticket, fields))
          .status,
      200);
  // A repeated confirmation changes nothing.
  EXPECT_EQ(
      call("POST", "/api/portal/files/upload-confirm", admin_, confirmation_of(ticket, fields))
          .status,
      200);

  const Json listed = contents(folder)["files"];
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["sizeBytes"], bytes.size());
  EXPECT_EQ(listed[0]["currentVersionId"], ticket["fileVersionId"]);
  EXPECT_EQ(listed[0]["shareStatus"], "draft");
  EXPECT_EQ(listed[0]["uploadedByRole"], "admin");
  EXPECT_EQ(listed[0]["ownerName"], "Ada North");
  EXPECT_EQ(listed[0]["location"]["projectFolderId"], acme_project_folder_);
  // Measured against the value taken before the upload: the size is added once although the file
  // was confirmed twice.
  EXPECT_EQ(storage_used(), used_before + static_cast<std::int64_t>(bytes.size()));

  const auto download = fetch(url_of(ticket["fileVersionId"], "download-url"));
  ASSERT_EQ(download.status, 200);
  // Compared inside EXPECT_TRUE so that a failure does not print the 70,000 bytes.
  EXPECT_TRUE(download.body == bytes);
  EXPECT_EQ(download.header("Content-Type"), "application/pdf");
  EXPECT_EQ(download.header("X-Content-Type-Options"), "nosniff");
  // In the plain filename the two bytes of the letter ü become two underscores, and the quotation
  // marks around "final" become one each. The check stops where the encoded filename* value
  // begins.
  EXPECT_EQ(download.header("Content-Disposition")
                .rfind("attachment; filename=\"Brochure __ _final_.pdf\"; filename*=UTF-8''", 0),
            0u);

  const std::string preview = url_of(ticket["fileVersionId"], "preview-url");
  EXPECT_EQ(fetch(preview).header("Content-Disposition").rfind("inline;", 0), 0u);
  // Both ends of a byte range are included, so 100-199 is 100 bytes, the same as substr(100, 100).
  const auto middle = fetch(preview, "bytes=100-199");
  EXPECT_EQ(middle.status, 206);
  EXPECT_EQ(middle.header("Content-Range"), "bytes 100-199/70000");
  EXPECT_TRUE(middle.body == bytes.substr(100, 100));
  // A range without a start counts from the end: here the last five bytes, 69995 to 69999.
  const auto tail = fetch(preview, "bytes=-5");
  EXPECT_EQ(tail.status, 206);
  EXPECT_TRUE(tail.body == bytes.substr(bytes.size() - 5));
  // The last byte has offset 69999, so a range starting at 70000 holds nothing. The 416 answer
  // names the full length in place of a range.
  const auto beyond = fetch(preview, "bytes=70000-");
  EXPECT_EQ(beyond.status, 416);
  EXPECT_EQ(beyond.header("Content-Range"), "bytes */70000");
}

TEST_F(FilesTest, StorageAddressesRefuseTamperingAndExpiry) {
  const auto file = upload_text(admin_, acme_project_folder_, "signed.txt", "signed bytes");
  const std::string url = url_of(file.version_id, "preview-url");
  ASSERT_EQ(fetch(url).status, 200);

  // Changes the first match in a copy of the good address. If the text is missing, EXPECT_NE
  // reports it and replace then throws, because npos lies past the end. A case therefore cannot go
  // on with an unchanged address.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string changed = url;
    const auto at = changed.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return changed.replace(at, from.size(), to);
  };
  // Skips the 10 characters of "signature=" and takes the rest, so the signature has to be the
  // last parameter.
  const std::string signature = url.substr(url.find("signature=") + 10);
  std::string flipped = signature;
  // Picks a letter that differs from the present one, so the signature is sure to change.
  flipped[0] = flipped[0] == 'a' ? 'b' : 'a';
  // Each address differs from the good one in a single part. Putting a 9 in front of the expiry
  // would turn 1700 into 91700, a later time that the old signature was not made for.
  for (const std::string& bad : {
           replaced(signature, flipped),
           replaced("disposition=inline", "disposition=attachment"),
           replaced("expires=", "expires=9"),
           replaced("&signature=" + signature, ""),
       }) {
    const auto reply = fetch(bad);
    EXPECT_EQ(reply.status, 403) << bad;
    EXPECT_TRUE(reply.body.find("signed bytes") == std::string::npos);
  }

  // An upload address cannot be used to read, nor a read address to write.
  const Json fields = {
      {"contentType", "text/plain"}, {"fileName", "late.txt"}, {"folderId", acme_project_folder_}};
  const Json ticket = ticket_for(admin_, fields);
  EXPECT_EQ(fetch(ticket["uploadUrl"]).status, 403);
  Call write{.method = "PUT",
             .host_label = kOrg,
             .path = path_of(url),
             .body = "x",
             .content_type = "text/plain"};
  EXPECT_EQ(server_->send(write).status, 403);
  // A transfer of another type than the ticket's is refused.
  Json other_type = ticket;
  // Changed in a copy, because the ticket itself is used again below. This comes before the clock
  // moves, while the type is the one thing wrong with the transfer.
  other_type["headers"]["Content-Type"] = "text/html";
  EXPECT_EQ(put_bytes(other_type, "<script>").status, 415);

  // Two hours in milliseconds, past the life of both addresses. The read address worked at the
  // start of the test, so its refusal now comes from the time alone.
  server_->advance_clock(2 * 60 * 60 * 1000);
  EXPECT_EQ(fetch(url).status, 403);
  EXPECT_EQ(put_bytes(ticket, "too late").status, 403);
  // Neither transfer for this ticket was accepted, so there are no bytes to confirm either.
  EXPECT_EQ(error_of(call("POST", "/api/portal/files/upload-confirm", admin_,
                          confirmation_of(ticket, fields))),
            "upload_not_found");
}

TEST_F(FilesTest, AClientsAddressEndsWithTheShareAndEveryAddressKeepsToItsHost) {
  const auto file = upload_text(admin_, acme_project_folder_, "withdrawn.txt", "shared bytes");
  ASSERT_EQ(call("POST", "/api/portal/versions/" + file.version_id + "/share", admin_,
                 {{"intent", "review"}})
                .status,
            200);
  const std::string theirs = url_of(file.version_id, "preview-url", acme_);
  const std::string ours = url_of(file.version_id, "preview-url");
  // Both addresses work at this point, so the refusals below come from what is changed afterwards.
  ASSERT_EQ(fetch(theirs).status, 200);
  ASSERT_EQ(fetch(ours).status, 200);

  // On another organisation's host, or with the client's mark taken off, nothing is served.
  const auto fetch_on = [](const std::string& label, const std::string& url) {
    // Sends the unchanged path under another host label. server_ is used without a capture, which
    // compiles only while it is not a per-object member of the fixture.
    return server_->send(Call{.method = "GET", .host_label = label, .path = path_of(url)});
  };
  for (const auto& url : {theirs, ours}) {
    EXPECT_EQ(fetch_on("harbour-lights", url).status, 403) << url;
  }
  const auto mark = theirs.find("&client=");
  ASSERT_NE(mark, std::string::npos);
  // Cuts from "&client=" up to "&signature=" and keeps the signature: "&client=C&signature=S"
  // becomes "&signature=S". The refusal shows that the mark cannot be dropped while the old
  // signature is kept.
  const std::string unmarked = theirs.substr(0, mark) + theirs.substr(theirs.find("&signature="));
  EXPECT_EQ(fetch(unmarked).status, 403);

  // Withdrawn, the version is the agency's again: the client's address ends, ours still reads.
  ASSERT_EQ(call("POST", "/api/portal/versions/" + file.version_id + "/withdraw", admin_).status,
            200);
  // The address is the same as before and the clock has not been moved, so the refusal shows that
  // the share is checked when an address is used, not just when it is handed out.
  const auto withdrawn = fetch(theirs);
  EXPECT_EQ(withdrawn.status, 403);
  EXPECT_EQ(error_of(withdrawn), "invalid_key");
  EXPECT_TRUE(withdrawn.body.find("shared bytes") == std::string::npos);
  EXPECT_EQ(fetch(ours).status, 200);
}

// Tries the wrong confirmations first and the right one last, on a single ticket. This also shows
// that a refused confirmation does not use the ticket up.
TEST_F(FilesTest, ConfirmationsAreCheckedAgainstTheirTicket) {
  const Json fields = {{"contentType", "text/plain"},
                       {"fileName", "ticket.txt"},
                       {"folderId", acme_project_folder_}};
  const Json ticket = ticket_for(contributor_, fields);
  // Nothing arrived yet.
  EXPECT_EQ(error_of(call("POST", "/api/portal/files/upload-confirm", contributor_,
                          confirmation_of(ticket, fields))),
            "upload_not_found");
  ASSERT_EQ(put_bytes(ticket, "ticket bytes").status, 200);

  // Another user's confirmation of this ticket answers as a missing ticket.
  EXPECT_EQ(error_of(call("POST", "/api/portal/files/upload-confirm", admin_,
                          confirmation_of(ticket, fields))),
            "upload_not_found");
  // Starts from a valid confirmation and changes the folder alone, so that the refusal can have no
  // other cause.
  Json elsewhere = confirmation_of(ticket, fields);
  elsewhere["folderId"] = bloom_project_folder_;
  EXPECT_EQ(error_of(call("POST", "/api/portal/files/upload-confirm", contributor_, elsewhere)),
            "invalid_input");
  Json retyped = confirmation_of(ticket, fields);
  retyped["contentType"] = "image/png";
  EXPECT_EQ(error_of(call("POST", "/api/portal/files/upload-confirm", contributor_, retyped)),
            "content_type_mismatch");
  EXPECT_EQ(call("POST", "/api/portal/files/upload-confirm", contributor_,
                 confirmation_of(ticket, fields))
                .status,
            200);
  EXPECT_FALSE(find_by(contents(acme_project_folder_)["files"], "name", "ticket.txt").is_null());
}

TEST_F(FilesTest, TicketsRefuseWhatCannotBeStored) {
  const std::string folder = acme_project_folder_;
  // Occupies the name that the name_conflict row asks for.
  upload_text(admin_, folder, "taken.txt");
  // Rows hold who asks, for what, and the expected error code. The type with a line break matters
  // because a file's type is sent back as a response header, where the break would begin a second
  // header. bloom_ gets the same folder_not_found as a request naming an id that is no folder, so
  // the answer does not give away that the folder exists.
  const struct {
    std::string token;
    Json fields;
    const char* code;
  } cases[] = {
      {admin_,
       {{"contentType", "text/html"}, {"fileName", "page.html"}, {"folderId", folder}},
       "unsupported_file_type"},
      {admin_,
       {{"contentType", "text/plain"}, {"fileName", "a/b.txt"}, {"folderId", folder}},
       "invalid_name"},
      {admin_,
       {{"contentType", "text/plain\r\nX: y"}, {"fileName", "a.txt"}, {"folderId", folder}},
       "invalid_input"},
      {admin_,
       {{"contentType", "text/plain"}, {"fileName", "taken.txt"}, {"folderId", folder}},
       "name_conflict"},
      {admin_, {{"contentType", "text/plain"}, {"fileName", "top.txt"}}, "folder_requires_project"},
      {admin_,
       {{"contentType", "text/plain"}, {"fileName", "client.txt"}, {"folderId", acme_client_}},
       "folder_not_found"},
      {member_,
       {{"contentType", "text/plain"}, {"fileName", "m.txt"}, {"folderId", folder}},
       "forbidden"},
      {bloom_,
       {{"contentType", "text/plain"}, {"fileName", "b.txt"}, {"folderId", folder}},
       "folder_not_found"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_of(call("POST", "/api/portal/files/upload-url", c.token, c.fields)), c.code)
        << c.fields.dump();
  }
}

TEST_F(FilesTest, TheStorageLimitRefusesUploadsThatWouldPassIt) {
  const std::int64_t used = storage_used();
  const Json fields = {
      {"contentType", "text/plain"}, {"fileName", "big.txt"}, {"folderId", acme_project_folder_}};
  // The fields carry no size, so a ticket can be issued before anyone knows whether the bytes will
  // fit. That is why the confirmation has to check the limit as well.
  const Json ticket = ticket_for(admin_, fields);
  ASSERT_EQ(put_bytes(ticket, std::string(1000, 'x')).status, 200);
  // One byte short: the used space plus the 1000 waiting bytes is one more than this limit.
  set_storage_limit(used + 999);
  const auto refused =
      call("POST", "/api/portal/files/upload-confirm", admin_, confirmation_of(ticket, fields));
  EXPECT_EQ(error_of(refused), "storage_limit_exceeded");
  EXPECT_EQ(refused.json()["error"]["limitBytes"], used + 999);
  EXPECT_EQ(storage_used(), used);

  // With no room left at all, the ticket itself is refused, before any bytes are sent.
  set_storage_limit(used);
  EXPECT_EQ(error_of(call("POST", "/api/portal/files/upload-url", admin_, fields)),
            "storage_limit_exceeded");
  set_storage_limit(std::nullopt);
  EXPECT_TRUE(find_by(contents(acme_project_folder_)["files"], "name", "big.txt").is_null());
}

TEST_F(FilesTest, ACutOffTransferLeavesNothing) {
  const std::string folder = create_folder(acme_project_folder_, "Cut off");
  const Json fields = {
      {"contentType", "text/plain"}, {"fileName", "cut.txt"}, {"folderId", folder}};
  const Json ticket = ticket_for(admin_, fields);
  const std::int64_t used = storage_used();
  // The state before the transfer is the yardstick, so files already waiting there do not disturb
  // the comparison.
  const auto incoming_before = files_in(incoming_dir());
  {
    RawConnection connection(server_->endpoint());
    // Announces 204,800 bytes, of which 40,960 follow. The server is still owed the rest when the
    // connection closes at the end of this block.
    ASSERT_TRUE(connection.write(upload_head(ticket, 200 * 1024)));
    ASSERT_TRUE(connection.write(std::string(40 * 1024, 'x')));
    // Wait until the transfer has begun on disk, then drop the connection.
    EXPECT_TRUE(eventually([&] { return files_in(incoming_dir()) > incoming_before; }));
  }
  // The server notices the closed connection in its own time, hence the polling.
  EXPECT_TRUE(eventually([&] { return files_in(incoming_dir()) == incoming_before; }));
  EXPECT_EQ(error_of(call("POST", "/api/portal/files/upload-confirm", admin_,
                          confirmation_of(ticket, fields))),
            "upload_not_found");
  EXPECT_TRUE(contents(folder)["files"].empty());
  EXPECT_EQ(storage_used(), used);
}

TEST_F(FilesTest, OneByteOverTheUploadLimitIsRefusedBeforeTheBody) {
  const Json fields = {
      {"contentType", "video/mp4"}, {"fileName", "huge.mp4"}, {"folderId", acme_project_folder_}};
  const Json ticket = ticket_for(admin_, fields);
  RawConnection connection(server_->endpoint());
  // 524,288,000 bytes are 500 MiB. The head announces one more and no body follows, so the refusal
  // has to come from the announced length alone.
  ASSERT_TRUE(connection.write(upload_head(ticket, 524'288'001)));
  const auto reply = connection.read_reply();
  EXPECT_EQ(reply.status, 413);
  EXPECT_EQ(error_of(reply), "file_too_large");
}

TEST_F(FilesTest, UnconfirmedBytesAreCleanedUpAfterTheTicketExpires) {
  const Json fields = {{"contentType", "text/plain"},
                       {"fileName", "abandoned.txt"},
                       {"folderId", acme_project_folder_}};
  const Json ticket = ticket_for(admin_, fields);
  ASSERT_EQ(put_bytes(ticket, "left behind").status, 200);
  // The file has to be seen here first, or its absence at the end would prove nothing.
  const auto incoming = incoming_dir() / std::string(ticket["storageKey"]);
  ASSERT_TRUE(std::filesystem::exists(incoming));

  server_->advance_clock(2 * 60 * 60 * 1000);
  // The clean-up happens on the server's side some time after the clock has moved, so the test
  // polls for it.
  EXPECT_TRUE(eventually([&] { return !std::filesystem::exists(incoming); }));
}

}  // namespace
}  // namespace vellumdesk::testing
