/*
 * Writes folders, files, versions and client uploads as JSON. Folder and file rows are described
 * by tables of keys and writing functions, which write_row streams through a JsonWriter.
 * folder_listing_text strings such rows together without building a tree, and folder_json and
 * file_json parse the same text back, so both forms of a row agree. Versions and uploads are built
 * as trees directly. FolderPlaces keeps each folder's place and its finished location text, which
 * goes into file rows unchanged.
 */
#include "app/json/files_json.h"

#include "app/json/json_writer.h"
#include "app/rules/file_types.h"
#include "core/time_format.h"

namespace vellumdesk {
namespace {

// An absent value becomes an explicit null, so the key is still present in the answer.
Json optional_json(const std::optional<std::string>& value) {
  return value ? Json(*value) : Json(nullptr);
}

}  // namespace

namespace {

// Runs `write` on a fresh writer and returns the text. The writer appends straight to `text`, so
// there is nothing to flush before returning.
template <typename Write>
std::string written(Write write) {
  std::string text;
  JsonWriter out(text);
  write(out);
  return text;
}

// A row of a listing: one key and how its value is read from the row and written. Keys are
// listed in sorted order, as a Json tree keeps them, so rows read the same as any other answer.
template <typename Row>
struct Field {
  // A plain function pointer keeps the tables constexpr: the entries are template instances or
  // lambdas without captures.
  std::string_view key;
  void (*write)(JsonWriter& out, const Row& row);
};

// The comparison is strict, so a repeated key fails as well as a misplaced one. It goes by byte
// value: "clientFolderId" comes before "clientId" because 'F' is less than 'I'.
template <typename Row, std::size_t count>
constexpr bool keys_sorted(const Field<Row> (&fields)[count]) {
  for (std::size_t i = 1; i < count; ++i) {
    if (!(fields[i - 1].key < fields[i].key)) return false;
  }
  return true;
}

template <typename Row, std::size_t count>
void write_row(JsonWriter& out, const Row& row, const Field<Row> (&fields)[count]) {
  out.begin_object();
  // key() returns the writer, so each field function must write exactly one value. With none, the
  // key would have no value and the next key would follow without a comma.
  for (const auto& field : fields) field.write(out.key(field.key), row);
  out.end_object();
}

// A file row with the location shared by its folder's files.
struct LocatedFile {
  // Both members only refer to data held elsewhere, so a LocatedFile must not outlive the file or
  // the location text it was made from.
  const files::File& file;
  std::string_view location;
};

// These overloads find the record behind a row, so text and optional_text below serve folder rows
// and file rows alike.
const folders::Folder& record_of(const folders::Folder& folder) { return folder; }
const files::File& record_of(const LocatedFile& row) { return row.file; }

// The member pointer is a template argument, so each use such as text<&File::name> is a function
// of its own whose address fits Field::write.
template <auto member>
void text(JsonWriter& out, const auto& row) {
  out.string(record_of(row).*member);
}
template <auto member>
void optional_text(JsonWriter& out, const auto& row) {
  out.optional_string(record_of(row).*member);
}

using files::File;
using folders::Folder;

// A new key must go in at its sorted place, or the static_assert below stops the build.
constexpr Field<Folder> kFolderFields[] = {
    {"clientId", optional_text<&Folder::client_id>},
    {"id", text<&Folder::id>},
    {"isHome", [](JsonWriter& out, const Folder& folder) { out.boolean(folder.is_home); }},
    {"name", text<&Folder::name>},
    {"parentFolderId", optional_text<&Folder::parent_id>},
    {"projectId", optional_text<&Folder::project_id>},
};

constexpr Field<LocatedFile> kFileFields[] = {
    {"createdBy",
     [](JsonWriter& out, const LocatedFile& row) {
       // An absent creator is written as "", not null. The view avoids the string copy that
       // value_or would make.
       out.string(row.file.created_by ? std::string_view(*row.file.created_by) : "");
     }},
    {"currentVersionId", optional_text<&File::current_version_id>},
    {"folderId", text<&File::folder_id>},
    {"id", text<&File::id>},
    {"lastModifiedAt",
     [](JsonWriter& out, const LocatedFile& row) {
       out.string(iso_timestamp(row.file.updated_at));
     }},
    {"location", [](JsonWriter& out, const LocatedFile& row) { out.raw(row.location); }},
    {"mimeType", text<&File::mime_type>},
    {"name", text<&File::name>},
    {"ownerName", text<&File::owner_name>},
    {"reviewDecision", optional_text<&File::review_decision>},
    {"shareStatus", optional_text<&File::share_status>},
    {"sizeBytes", [](JsonWriter& out, const LocatedFile& row) { out.number(row.file.size_bytes); }},
    {"uploadedByRole", text<&File::uploaded_by_role>},
};

// Checks the order at compile time, since JsonWriter writes keys in the order it gets them and
// does not sort.
static_assert(keys_sorted(kFolderFields) && keys_sorted(kFileFields));

}  // namespace

void write_folder(JsonWriter& out, const folders::Folder& folder) {
  write_row(out, folder, kFolderFields);
}

std::string location_text(const FolderInTree& place) {
  const auto* client = place.client_root();
  const auto* project = place.project_root();
  // This is the JSON word null, not an empty string: the text is put into rows through raw(),
  // which adds neither quotes nor checks.
  if (!client || !project) return "null";
  return written([&](JsonWriter& out) {
    out.begin_object();
    // These keys are written by hand, outside the tables and their static_assert, so their sorted
    // order has to be kept here.
    out.key("clientFolderId").string(client->id);
    out.key("clientId").string(*client->client_id);
    out.key("projectFolderId").string(project->id);
    out.key("projectId").string(*project->project_id);
    out.key("projectName").string(project->name);
    out.end_object();
  });
}

void write_file(JsonWriter& out, const files::File& file, std::string_view location) {
  write_row(out, LocatedFile{file, location}, kFileFields);
}

// The one `location` goes into every file row, so all files passed must lie in the same folder.
// Empty lists still give both keys, each with an empty array.
std::string folder_listing_text(const std::vector<folders::Folder>& folders,
                                const std::vector<files::File>& files, std::string_view location) {
  constexpr std::size_t kBytesPerRow = 640;  // a file row is 500-600 bytes: one allocation
  std::string text;
  // The extra row leaves room for the surrounding object and covers empty lists: 99 rows reserve
  // 64,000 bytes, none reserve 640. Longer rows still work, as the string grows.
  text.reserve((folders.size() + files.size() + 1) * kBytesPerRow);
  JsonWriter out(text);
  out.begin_object();
  out.key("files").begin_array();
  for (const auto& file : files) write_file(out, file, location);
  out.end_array();
  out.key("folders").begin_array();
  for (const auto& folder : folders) write_folder(out, folder);
  out.end_array();
  out.end_object();
  return text;
}

Json folder_json(const folders::Folder& folder) {
  // Parsing the written row keeps the field table as the single description of a folder. Invalid
  // UTF-8 in a name does not make the parse fail, as the writer has already replaced it.
  return Json::parse(written([&](JsonWriter& out) { write_folder(out, folder); }));
}

Json file_json(const files::File& file, const FolderInTree& place) {
  // Kept in a named string because the row being written holds just a view of it.
  const std::string location = location_text(place);
  return Json::parse(written([&](JsonWriter& out) { write_file(out, file, location); }));
}

// The order of keys here is free, as a Json tree sorts them itself.
Json version_json(const files::Version& version) {
  return {{"id", version.id},
          {"fileId", version.file_id},
          {"versionNumber", version.version_number},
          {"name", version.name},
          {"mimeType", version.mime_type},
          {"sizeBytes", version.size_bytes},
          {"archivedAt",
           version.archived_at ? Json(iso_timestamp(*version.archived_at)) : Json(nullptr)},
          {"shareStatus", optional_json(version.share_status)},
          {"reviewDecision", optional_json(version.review_decision)},
          {"uploadedBy", version.uploaded_by.value_or("")},
          {"uploaderRole", version.uploader_role},
          {"createdAt", iso_timestamp(version.created_at)}};
}

Json client_upload_json(const files::File& file, const FolderInTree& place) {
  Json location = Json::array();
  bool inside_client = false;
  for (const auto& folder : place.ancestry) {
    // Folders above the first one with a client id are skipped; everything after it is kept, with
    // or without an id.
    inside_client = inside_client || folder.client_id.has_value();
    if (!inside_client) continue;
    location.push_back({{"name", folder.name},
                        {"clientId", optional_json(folder.client_id)},
                        {"projectId", optional_json(folder.project_id)}});
  }
  const auto kind = file_category(file.name, file.mime_type);
  return {{"id", file.id},
          {"name", file.name},
          {"kind", optional_json(kind)},
          {"createdBy", file.created_by.value_or("")},
          {"uploadedByName", file.owner_name.empty() ? Json(nullptr) : Json(file.owner_name)},
          {"currentVersionId", optional_json(file.current_version_id)},
          {"sizeBytes", file.current_version_id ? Json(file.size_bytes) : Json(nullptr)},
          {"uploadedAt", iso_timestamp(file.created_at)},
          {"location", location}};
}

// A refused folder is remembered as an empty optional, so it is looked up once, like a visible
// one.
const FolderInTree* FolderPlaces::find(const std::string& folder_id) {
  auto found = places_.find(folder_id);
  if (found == places_.end()) {
    found = places_.emplace(folder_id, visible_folder(db_, organization_, membership_, folder_id))
                .first;
  }
  return found->second ? &*found->second : nullptr;
}

// Builds on find(), adding a second cache for the text. A refusal is not stored here, but asking
// again stays cheap because find() remembers it. The returned pointer survives later insertions,
// as map nodes do not move.
const std::string* FolderPlaces::location_of(const std::string& folder_id) {
  auto found = locations_.find(folder_id);
  if (found == locations_.end()) {
    const auto* place = find(folder_id);
    if (!place) return nullptr;
    found = locations_.emplace(folder_id, location_text(*place)).first;
  }
  return &found->second;
}

}  // namespace vellumdesk
