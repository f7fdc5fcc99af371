/*
 * Holds the SQL that builds the SQLite database and upgrades older ones, and runs the steps a
 * given database still lacks. The steps form one ordered list, and SQLite's user_version number
 * says how many of them have been applied. Later scripts change tables and triggers that earlier
 * ones created, so they work in list order only. Triggers inside the database keep the search
 * index, the folder-to-project table and the listing counts up to date, so code that writes rows
 * does not have to.
 */
#include "db/schema.h"

#include <array>
#include <string>

namespace vellumdesk::db {
namespace {

// Times are milliseconds since the Unix epoch; identifiers are opaque text. Rows that users
// archive keep an archived_at instead of being deleted.
constexpr const char* kPortalSchema = R"sql(
CREATE TABLE users (
  id TEXT PRIMARY KEY,
  email TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL DEFAULT '',
  email_verified INTEGER NOT NULL DEFAULT 0,
  image TEXT,
  role TEXT,
  banned INTEGER NOT NULL DEFAULT 0,
  ban_reason TEXT,
  ban_expires INTEGER,
  locale TEXT,
  theme TEXT,
  view_mode TEXT,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);

CREATE TABLE organizations (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  slug TEXT NOT NULL UNIQUE,
  logo TEXT,
  metadata TEXT,
  owner_user_id TEXT REFERENCES users(id) ON DELETE SET NULL,
  owner_invite_status TEXT NOT NULL DEFAULT 'not_sent',
  storage_limit_override_bytes INTEGER,
  storage_usage_bytes INTEGER NOT NULL DEFAULT 0,
  storage_increase_requested_at INTEGER,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);

CREATE TABLE sessions (
  id TEXT PRIMARY KEY,
  token_hash TEXT NOT NULL UNIQUE,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  expires_at INTEGER NOT NULL,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  ip_address TEXT,
  user_agent TEXT,
  impersonated_by TEXT REFERENCES users(id) ON DELETE CASCADE,
  impersonator_session_id TEXT REFERENCES sessions(id) ON DELETE SET NULL,
  active_organization_id TEXT REFERENCES organizations(id) ON DELETE SET NULL
);
CREATE INDEX sessions_by_user ON sessions(user_id);

-- One live code per purpose and address; only a keyed hash of the code is kept.
CREATE TABLE verification_codes (
  identifier TEXT PRIMARY KEY,
  code_hash TEXT NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0,
  expires_at INTEGER NOT NULL,
  created_at INTEGER NOT NULL
);

CREATE TABLE clients (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX clients_by_organization ON clients(organization_id);

-- Team members, client users and pending invitations alike; an invitation is a row whose
-- status is 'pending' and whose user may not exist yet.
CREATE TABLE memberships (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
  user_id TEXT REFERENCES users(id) ON DELETE CASCADE,
  email TEXT NOT NULL,
  name TEXT,
  role TEXT NOT NULL CHECK (role IN ('admin', 'member', 'client')),
  client_id TEXT REFERENCES clients(id) ON DELETE CASCADE,
  status TEXT NOT NULL CHECK (status IN ('pending', 'active')),
  can_comment INTEGER NOT NULL DEFAULT 0,
  can_download INTEGER NOT NULL DEFAULT 0,
  can_upload INTEGER NOT NULL DEFAULT 0,
  invited_by TEXT REFERENCES users(id) ON DELETE SET NULL,
  invitation_sent_at INTEGER,
  accepted_at INTEGER,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  UNIQUE (organization_id, email),
  CHECK ((role = 'client') = (client_id IS NOT NULL))
);
CREATE INDEX memberships_by_user ON memberships(user_id);
CREATE INDEX memberships_by_client ON memberships(client_id);

CREATE TABLE projects (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
  client_id TEXT NOT NULL REFERENCES clients(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  archived_at INTEGER,
  last_activity_at INTEGER NOT NULL,
  created_by TEXT REFERENCES users(id) ON DELETE SET NULL,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX projects_by_client ON projects(client_id);

CREATE TABLE client_stars (
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  client_id TEXT NOT NULL REFERENCES clients(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL,
  PRIMARY KEY (user_id, client_id)
);

CREATE TABLE project_stars (
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL,
  PRIMARY KEY (user_id, project_id)
);

-- The organisation's Home folder (is_home), a client's root folder (client_id set) and a
-- project's root folder (project_id set) are protected: never renamed, moved or archived.
CREATE TABLE folders (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
  parent_id TEXT REFERENCES folders(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  is_home INTEGER NOT NULL DEFAULT 0,
  client_id TEXT UNIQUE REFERENCES clients(id) ON DELETE CASCADE,
  project_id TEXT UNIQUE REFERENCES projects(id) ON DELETE CASCADE,
  created_by TEXT REFERENCES users(id) ON DELETE SET NULL,
  archived_at INTEGER,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX folders_by_parent ON folders(organization_id, parent_id);
CREATE UNIQUE INDEX one_home_folder ON folders(organization_id) WHERE is_home = 1;

CREATE TABLE files (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
  folder_id TEXT REFERENCES folders(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  mime_type TEXT NOT NULL DEFAULT '',
  created_by TEXT REFERENCES users(id) ON DELETE SET NULL,
  uploaded_by_role TEXT NOT NULL CHECK (uploaded_by_role IN ('admin', 'client')),
  archived_at INTEGER,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX files_by_folder ON files(organization_id, folder_id);

CREATE TABLE file_versions (
  id TEXT PRIMARY KEY,
  file_id TEXT NOT NULL REFERENCES files(id) ON DELETE CASCADE,
  version_number INTEGER NOT NULL,
  name TEXT NOT NULL,
  mime_type TEXT NOT NULL DEFAULT '',
  size_bytes INTEGER NOT NULL DEFAULT 0,
  storage_key TEXT NOT NULL,
  uploaded_by TEXT REFERENCES users(id) ON DELETE SET NULL,
  uploader_role TEXT NOT NULL CHECK (uploader_role IN ('admin', 'client')),
  share_status TEXT CHECK (share_status IN ('draft', 'shared', 'shared_for_review')),
  share_intent TEXT CHECK (share_intent IN ('review', 'delivery')),
  shared_at INTEGER,
  shared_by TEXT REFERENCES users(id) ON DELETE SET NULL,
  review_decision TEXT CHECK (review_decision IN ('approved', 'changes_requested')),
  review_decided_at INTEGER,
  review_decided_by TEXT REFERENCES users(id) ON DELETE SET NULL,
  archived_at INTEGER,
  created_at INTEGER NOT NULL,
  UNIQUE (file_id, version_number)
);

-- Reserved by an upload ticket until the upload is confirmed or expires.
CREATE TABLE upload_sessions (
  id TEXT PRIMARY KEY,
  organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
  purpose TEXT NOT NULL CHECK (purpose IN ('file', 'logo')),
  file_id TEXT,
  file_version_id TEXT,
  storage_key TEXT NOT NULL UNIQUE,
  content_type TEXT NOT NULL,
  file_name TEXT NOT NULL,
  created_by TEXT REFERENCES users(id) ON DELETE CASCADE,
  received_bytes INTEGER,
  expires_at INTEGER NOT NULL,
  created_at INTEGER NOT NULL
);

CREATE TABLE comment_threads (
  id TEXT PRIMARY KEY,
  file_version_id TEXT NOT NULL REFERENCES file_versions(id) ON DELETE CASCADE,
  kind TEXT NOT NULL CHECK (kind IN ('general', 'pin')),
  page INTEGER,
  x_percent REAL,
  y_percent REAL,
  timestamp_ms INTEGER,
  resolved_at INTEGER,
  resolved_by TEXT REFERENCES users(id) ON DELETE SET NULL,
  created_by TEXT REFERENCES users(id) ON DELETE SET NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX threads_by_version ON comment_threads(file_version_id);
CREATE UNIQUE INDEX one_general_thread ON comment_threads(file_version_id) WHERE kind = 'general';

CREATE TABLE comments (
  id TEXT PRIMARY KEY,
  thread_id TEXT NOT NULL REFERENCES comment_threads(id) ON DELETE CASCADE,
  author_id TEXT REFERENCES users(id) ON DELETE SET NULL,
  body TEXT NOT NULL,
  share_note_at INTEGER,
  edited_at INTEGER,
  created_at INTEGER NOT NULL
);
CREATE INDEX comments_by_thread ON comments(thread_id, created_at);

CREATE TABLE thread_reads (
  thread_id TEXT NOT NULL REFERENCES comment_threads(id) ON DELETE CASCADE,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  read_at INTEGER NOT NULL,
  PRIMARY KEY (thread_id, user_id)
);

CREATE TABLE preflight_results (
  id TEXT PRIMARY KEY,
  file_version_id TEXT NOT NULL UNIQUE REFERENCES file_versions(id) ON DELETE CASCADE,
  status TEXT NOT NULL,
  partial_reason TEXT CHECK (partial_reason IN ('deadline', 'pages', 'textLength', 'unreadable')),
  failure TEXT,
  started_at INTEGER,
  finished_at INTEGER,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);

CREATE TABLE preflight_findings (
  id TEXT PRIMARY KEY,
  preflight_result_id TEXT NOT NULL REFERENCES preflight_results(id) ON DELETE CASCADE,
  kind TEXT NOT NULL,
  quote TEXT NOT NULL DEFAULT '',
  page INTEGER,
  offset_in_page REAL,
  source TEXT NOT NULL DEFAULT 'rule',
  carried_forward INTEGER NOT NULL DEFAULT 0,
  position_rects TEXT NOT NULL DEFAULT '[]',
  resolved_at INTEGER,
  resolved_by TEXT REFERENCES users(id) ON DELETE SET NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX findings_by_result ON preflight_findings(preflight_result_id);

CREATE TABLE branding (
  organization_id TEXT PRIMARY KEY REFERENCES organizations(id) ON DELETE CASCADE,
  primary_color TEXT,
  logo_storage_key TEXT,
  logo_file_name TEXT,
  logo_content_type TEXT,
  updated_at INTEGER NOT NULL
);

CREATE TABLE custom_domains (
  organization_id TEXT PRIMARY KEY REFERENCES organizations(id) ON DELETE CASCADE,
  hostname TEXT NOT NULL UNIQUE,
  verification_status TEXT NOT NULL DEFAULT 'pending',
  verification_token TEXT NOT NULL,
  record_name TEXT NOT NULL,
  verification_record_name TEXT NOT NULL,
  verified_at INTEGER,
  created_at INTEGER NOT NULL
);

-- Every message the server would email, newest last.
CREATE TABLE outbox (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  recipient TEXT NOT NULL,
  subject TEXT NOT NULL,
  text TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
)sql";

// The owner's address is kept apart from owner_user_id: an owner may be invited before they
// have ever signed in. Every time a platform administrator acts as an organisation's admin is
// recorded, and the record is closed when they stop.
constexpr const char* kPlatformAdministration = R"sql(
ALTER TABLE organizations ADD COLUMN owner_email TEXT;

CREATE TABLE impersonations (
  id TEXT PRIMARY KEY,
  session_id TEXT UNIQUE,
  administrator_user_id TEXT NOT NULL,
  administrator_email TEXT NOT NULL,
  organization_id TEXT NOT NULL,
  organization_slug TEXT NOT NULL,
  impersonated_user_id TEXT NOT NULL,
  started_at INTEGER NOT NULL,
  ended_at INTEGER
);
CREATE INDEX impersonations_by_organization ON impersonations(organization_id, started_at);
)sql";

// An upload ticket remembers where its file goes, so that a confirmation cannot redirect it;
// lookups by storage key serve the signed storage addresses.
constexpr const char* kUploadDestinations = R"sql(
ALTER TABLE upload_sessions ADD COLUMN folder_id TEXT;
ALTER TABLE upload_sessions ADD COLUMN replaces_file_id TEXT;
CREATE INDEX upload_sessions_by_expiry ON upload_sessions(expires_at);
CREATE INDEX file_versions_by_storage_key ON file_versions(storage_key);
CREATE INDEX files_by_creator ON files(organization_id, created_by);
)sql";

// Names found by search. search_names is the full-text index of names alone (accents folded,
// prefixes of one to three characters kept for fast partial words); search_entries says which
// row each entry stands for, and its id is the entry's rowid in the index. folder_projects
// remembers the project each folder lies in, so a file's project is one lookup away. Triggers keep
// all three current through every write, cascading deletes included; whether a hit may be seen is
// decided when searching, from the rows themselves.
constexpr const char* kSearchIndex = R"sql(
CREATE TABLE search_entries (
  id INTEGER PRIMARY KEY,
  kind TEXT NOT NULL CHECK (kind IN ('file', 'project', 'client', 'member')),
  entity_id TEXT NOT NULL,
  UNIQUE (entity_id, kind)
);
CREATE VIRTUAL TABLE search_names USING fts5(
  name, tokenize = 'unicode61 remove_diacritics 2', prefix = '1 2 3');

CREATE TABLE folder_projects (
  folder_id TEXT PRIMARY KEY REFERENCES folders(id) ON DELETE CASCADE,
  project_id TEXT
);

WITH RECURSIVE placed(folder_id, project_id) AS (
  SELECT id, project_id FROM folders WHERE project_id IS NOT NULL
  UNION ALL
  SELECT f.id, placed.project_id FROM folders f JOIN placed ON f.parent_id = placed.folder_id
)
INSERT INTO folder_projects (folder_id, project_id) SELECT folder_id, project_id FROM placed;

CREATE TRIGGER folder_projects_on_insert AFTER INSERT ON folders BEGIN
  INSERT INTO folder_projects (folder_id, project_id) VALUES (new.id, COALESCE(new.project_id,
    (SELECT project_id FROM folder_projects WHERE folder_id = new.parent_id)));
END;
CREATE TRIGGER folder_projects_on_move AFTER UPDATE OF parent_id, project_id ON folders BEGIN
  UPDATE folder_projects SET project_id = COALESCE(new.project_id,
    (SELECT project_id FROM folder_projects WHERE folder_id = new.parent_id))
  WHERE folder_id = new.id;
END;

CREATE VIEW search_member_names AS
  SELECT m.id AS member_id, m.organization_id,
         COALESCE(NULLIF(u.name, ''), NULLIF(m.name, ''), m.email) AS name
  FROM memberships m LEFT JOIN users u ON u.id = m.user_id;

INSERT INTO search_entries (kind, entity_id) SELECT 'file', id FROM files;
INSERT INTO search_entries (kind, entity_id) SELECT 'project', id FROM projects;
INSERT INTO search_entries (kind, entity_id) SELECT 'client', id FROM clients;
INSERT INTO search_entries (kind, entity_id) SELECT 'member', id FROM memberships;
INSERT INTO search_names (rowid, name)
  SELECT e.id, f.name FROM search_entries e
  JOIN files f ON f.id = e.entity_id AND e.kind = 'file';
INSERT INTO search_names (rowid, name)
  SELECT e.id, p.name FROM search_entries e
  JOIN projects p ON p.id = e.entity_id AND e.kind = 'project';
INSERT INTO search_names (rowid, name)
  SELECT e.id, c.name FROM search_entries e
  JOIN clients c ON c.id = e.entity_id AND e.kind = 'client';
INSERT INTO search_names (rowid, name)
  SELECT e.id, n.name FROM search_entries e
  JOIN search_member_names n ON n.member_id = e.entity_id AND e.kind = 'member';

CREATE TRIGGER search_file_added AFTER INSERT ON files BEGIN
  INSERT INTO search_entries (kind, entity_id) VALUES ('file', new.id);
  INSERT INTO search_names (rowid, name)
    VALUES (last_insert_rowid(), new.name);
END;
CREATE TRIGGER search_file_renamed AFTER UPDATE OF name ON files BEGIN
  UPDATE search_names SET name = new.name WHERE rowid =
    (SELECT id FROM search_entries WHERE entity_id = new.id AND kind = 'file');
END;
CREATE TRIGGER search_file_removed AFTER DELETE ON files BEGIN
  DELETE FROM search_names WHERE rowid =
    (SELECT id FROM search_entries WHERE entity_id = old.id AND kind = 'file');
  DELETE FROM search_entries WHERE entity_id = old.id AND kind = 'file';
END;

CREATE TRIGGER search_project_added AFTER INSERT ON projects BEGIN
  INSERT INTO search_entries (kind, entity_id) VALUES ('project', new.id);
  INSERT INTO search_names (rowid, name)
    VALUES (last_insert_rowid(), new.name);
END;
CREATE TRIGGER search_project_renamed AFTER UPDATE OF name ON projects BEGIN
  UPDATE search_names SET name = new.name WHERE rowid =
    (SELECT id FROM search_entries WHERE entity_id = new.id AND kind = 'project');
END;
CREATE TRIGGER search_project_removed AFTER DELETE ON projects BEGIN
  DELETE FROM search_names WHERE rowid =
    (SELECT id FROM search_entries WHERE entity_id = old.id AND kind = 'project');
  DELETE FROM search_entries WHERE entity_id = old.id AND kind = 'project';
END;

CREATE TRIGGER search_client_added AFTER INSERT ON clients BEGIN
  INSERT INTO search_entries (kind, entity_id) VALUES ('client', new.id);
  INSERT INTO search_names (rowid, name)
    VALUES (last_insert_rowid(), new.name);
END;
CREATE TRIGGER search_client_renamed AFTER UPDATE OF name ON clients BEGIN
  UPDATE search_names SET name = new.name WHERE rowid =
    (SELECT id FROM search_entries WHERE entity_id = new.id AND kind = 'client');
END;
CREATE TRIGGER search_client_removed AFTER DELETE ON clients BEGIN
  DELETE FROM search_names WHERE rowid =
    (SELECT id FROM search_entries WHERE entity_id = old.id AND kind = 'client');
  DELETE FROM search_entries WHERE entity_id = old.id AND kind = 'client';
END;

CREATE TRIGGER search_member_added AFTER INSERT ON memberships BEGIN
  INSERT INTO search_entries (kind, entity_id) VALUES ('member', new.id);
  INSERT INTO search_names (rowid, name)
    SELECT last_insert_rowid(), name FROM search_member_names
    WHERE member_id = new.id;
END;
CREATE TRIGGER search_member_renamed AFTER UPDATE OF name, email, user_id ON memberships BEGIN
  UPDATE search_names SET name = (SELECT name FROM search_member_names WHERE member_id = new.id)
  WHERE rowid = (SELECT id FROM search_entries WHERE entity_id = new.id AND kind = 'member');
END;
CREATE TRIGGER search_member_removed AFTER DELETE ON memberships BEGIN
  DELETE FROM search_names WHERE rowid =
    (SELECT id FROM search_entries WHERE entity_id = old.id AND kind = 'member');
  DELETE FROM search_entries WHERE entity_id = old.id AND kind = 'member';
END;
CREATE TRIGGER search_user_renamed AFTER UPDATE OF name ON users BEGIN
  UPDATE search_names SET name =
    (SELECT n.name FROM search_entries e JOIN search_member_names n ON n.member_id = e.entity_id
     WHERE e.id = search_names.rowid)
  WHERE rowid IN (SELECT e.id FROM search_entries e JOIN memberships m
                  ON m.id = e.entity_id AND e.kind = 'member' WHERE m.user_id = new.id);
END;
)sql";

// Document checks are queued until the background checker takes them, oldest first; a
// finding keeps the checker's order.
constexpr const char* kPreflightQueue = R"sql(
ALTER TABLE preflight_results ADD COLUMN language TEXT;
ALTER TABLE preflight_results ADD COLUMN requested_by TEXT REFERENCES users(id) ON DELETE SET NULL;
ALTER TABLE preflight_results ADD COLUMN queued_at INTEGER NOT NULL DEFAULT 0;
CREATE INDEX preflight_results_by_status ON preflight_results(status, queued_at);
ALTER TABLE preflight_findings ADD COLUMN ordinal INTEGER NOT NULL DEFAULT 0;
CREATE INDEX preflight_findings_in_order ON preflight_findings(preflight_result_id, ordinal);
)sql";

// Removing a user clears their name from the comments and threads they wrote; these indexes
// keep that from reading every comment.
constexpr const char* kCommentAuthors = R"sql(
CREATE INDEX comments_by_author ON comments(author_id);
CREATE INDEX comment_threads_by_creator ON comment_threads(created_by);
)sql";

// A client user's search starts from their projects' folders.
constexpr const char* kFoldersByProject = R"sql(
CREATE INDEX folder_projects_by_project ON folder_projects(project_id);
)sql";

// A client user's search reads only their client's part of the index: each name of a client's
// file, project, client or client user carries the client's word in a second column, which the
// full-text query requires. Archives and share states are still decided when searching. Each
// name ends with a closing character joined to its last word, so the names equal to a query are
// found in the index instead of by reading every name that starts with it. Both are private-use
// characters, which the tokenizer keeps but nobody types, so they never meet a typed word.
// Prefixes of up to six characters are kept, so a typed word rarely has to gather the names of
// every word it starts. search_rows gives each entry's indexed text; the table is rebuilt from
// it and the triggers that write it renewed.
constexpr const char* kSearchScopes = R"sql(
DROP TRIGGER search_file_added;
DROP TRIGGER search_file_renamed;
DROP TRIGGER search_project_added;
DROP TRIGGER search_project_renamed;
DROP TRIGGER search_client_added;
DROP TRIGGER search_client_renamed;
DROP TRIGGER search_member_added;
DROP TRIGGER search_member_renamed;
DROP TRIGGER search_user_renamed;
DROP TABLE search_names;
CREATE VIRTUAL TABLE search_names USING fts5(
  name, scope, tokenize = 'unicode61 remove_diacritics 2', prefix = '1 2 3 4 5 6');

CREATE VIEW search_rows (entry, name, scope) AS
  SELECT e.id, f.name || char(57345), COALESCE(char(57344) || p.client_id, '')
  FROM search_entries e JOIN files f ON f.id = e.entity_id AND e.kind = 'file'
  LEFT JOIN folder_projects fp ON fp.folder_id = f.folder_id
  LEFT JOIN projects p ON p.id = fp.project_id
  UNION ALL
  SELECT e.id, p.name || char(57345), char(57344) || p.client_id
  FROM search_entries e JOIN projects p ON p.id = e.entity_id AND e.kind = 'project'
  UNION ALL
  SELECT e.id, c.name || char(57345), char(57344) || c.id
  FROM search_entries e JOIN clients c ON c.id = e.entity_id AND e.kind = 'client'
  UNION ALL
  SELECT e.id, n.name || char(57345), COALESCE(char(57344) || m.client_id, '')
  FROM search_entries e JOIN memberships m ON m.id = e.entity_id AND e.kind = 'member'
  JOIN search_member_names n ON n.member_id = m.id;

INSERT INTO search_names (rowid, name, scope) SELECT entry, name, scope FROM search_rows;

CREATE TRIGGER search_file_added AFTER INSERT ON files BEGIN
  INSERT INTO search_entries (kind, entity_id) VALUES ('file', new.id);
  INSERT INTO search_names (rowid, name, scope)
    SELECT entry, name, scope FROM search_rows WHERE entry = last_insert_rowid();
END;
CREATE TRIGGER search_file_changed AFTER UPDATE OF name, folder_id ON files BEGIN
  UPDATE search_names SET (name, scope) =
    (SELECT name, scope FROM search_rows WHERE entry = search_names.rowid)
  WHERE rowid = (SELECT id FROM search_entries WHERE entity_id = new.id AND kind = 'file');
END;
CREATE TRIGGER search_project_added AFTER INSERT ON projects BEGIN
  INSERT INTO search_entries (kind, entity_id) VALUES ('project', new.id);
  INSERT INTO search_names (rowid, name, scope)
    SELECT entry, name, scope FROM search_rows WHERE entry = last_insert_rowid();
END;
CREATE TRIGGER search_project_changed AFTER UPDATE OF name ON projects BEGIN
  UPDATE search_names SET (name, scope) =
    (SELECT name, scope FROM search_rows WHERE entry = search_names.rowid)
  WHERE rowid = (SELECT id FROM search_entries WHERE entity_id = new.id AND kind = 'project');
END;
CREATE TRIGGER search_client_added AFTER INSERT ON clients BEGIN
  INSERT INTO search_entries (kind, entity_id) VALUES ('client', new.id);
  INSERT INTO search_names (rowid, name, scope)
    SELECT entry, name, scope FROM search_rows WHERE entry = last_insert_rowid();
END;
CREATE TRIGGER search_client_changed AFTER UPDATE OF name ON clients BEGIN
  UPDATE search_names SET (name, scope) =
    (SELECT name, scope FROM search_rows WHERE entry = search_names.rowid)
  WHERE rowid = (SELECT id FROM search_entries WHERE entity_id = new.id AND kind = 'client');
END;
CREATE TRIGGER search_member_added AFTER INSERT ON memberships BEGIN
  INSERT INTO search_entries (kind, entity_id) VALUES ('member', new.id);
  INSERT INTO search_names (rowid, name, scope)
    SELECT entry, name, scope FROM search_rows WHERE entry = last_insert_rowid();
END;
CREATE TRIGGER search_member_changed
AFTER UPDATE OF name, email, user_id, client_id ON memberships BEGIN
  UPDATE search_names SET (name, scope) =
    (SELECT name, scope FROM search_rows WHERE entry = search_names.rowid)
  WHERE rowid = (SELECT id FROM search_entries WHERE entity_id = new.id AND kind = 'member');
END;
CREATE TRIGGER search_user_renamed AFTER UPDATE OF name ON users BEGIN
  UPDATE search_names SET (name, scope) =
    (SELECT name, scope FROM search_rows WHERE entry = search_names.rowid)
  WHERE rowid IN (SELECT e.id FROM search_entries e JOIN memberships m
                  ON m.id = e.entity_id AND e.kind = 'member' WHERE m.user_id = new.id);
END;
)sql";

// Folder listings are kept written out in memory, each stamped with a count of the changes
// that can alter one: an organisation's folders, files and versions, and people's names (a
// file row carries its owner's name). Triggers keep the counts, so every write counts, whichever
// code (or tool) makes it. The scope is an organisation's id, or '' for people's names.
constexpr const char* kListingChanges = R"sql(
CREATE TABLE listing_changes (
  scope TEXT PRIMARY KEY NOT NULL,
  count INTEGER NOT NULL
);
CREATE TRIGGER listing_folder_added AFTER INSERT ON folders BEGIN
  INSERT INTO listing_changes (scope, count) VALUES (new.organization_id, 1)
    ON CONFLICT (scope) DO UPDATE SET count = count + 1;
END;
CREATE TRIGGER listing_folder_changed AFTER UPDATE ON folders BEGIN
  INSERT INTO listing_changes (scope, count) VALUES (new.organization_id, 1)
    ON CONFLICT (scope) DO UPDATE SET count = count + 1;
END;
CREATE TRIGGER listing_folder_removed AFTER DELETE ON folders BEGIN
  INSERT INTO listing_changes (scope, count) VALUES (old.organization_id, 1)
    ON CONFLICT (scope) DO UPDATE SET count = count + 1;
END;
CREATE TRIGGER listing_file_added AFTER INSERT ON files BEGIN
  INSERT INTO listing_changes (scope, count) VALUES (new.organization_id, 1)
    ON CONFLICT (scope) DO UPDATE SET count = count + 1;
END;
CREATE TRIGGER listing_file_changed AFTER UPDATE ON files BEGIN
  INSERT INTO listing_changes (scope, count) VALUES (new.organization_id, 1)
    ON CONFLICT (scope) DO UPDATE SET count = count + 1;
END;
CREATE TRIGGER listing_file_removed AFTER DELETE ON files BEGIN
  INSERT INTO listing_changes (scope, count) VALUES (old.organization_id, 1)
    ON CONFLICT (scope) DO UPDATE SET count = count + 1;
END;
CREATE TRIGGER listing_version_added AFTER INSERT ON file_versions BEGIN
  INSERT INTO listing_changes (scope, count)
    SELECT organization_id, 1 FROM files WHERE id = new.file_id
    ON CONFLICT (scope) DO UPDATE SET count = count + 1;
END;
CREATE TRIGGER listing_version_changed AFTER UPDATE ON file_versions BEGIN
  INSERT INTO listing_changes (scope, count)
    SELECT organization_id, 1 FROM files WHERE id IN (old.file_id, new.file_id)
    ON CONFLICT (scope) DO UPDATE SET count = count + 1;
END;
CREATE TRIGGER listing_version_removed AFTER DELETE ON file_versions BEGIN
  INSERT INTO listing_changes (scope, count)
    SELECT organization_id, 1 FROM files WHERE id = old.file_id
    ON CONFLICT (scope) DO UPDATE SET count = count + 1;
END;
CREATE TRIGGER listing_person_renamed AFTER UPDATE OF name, email ON users
  WHEN old.name IS NOT new.name OR old.email IS NOT new.email BEGIN
  INSERT INTO listing_changes (scope, count) VALUES ('', 1)
    ON CONFLICT (scope) DO UPDATE SET count = count + 1;
END;
CREATE TRIGGER listing_person_removed AFTER DELETE ON users BEGIN
  INSERT INTO listing_changes (scope, count) VALUES ('', 1)
    ON CONFLICT (scope) DO UPDATE SET count = count + 1;
END;
)sql";

// A host name is held by the organisation that verifies it first: pending claims of the same
// name by several organisations may stand side by side, verified ones may not. SQLite cannot
// drop a column's UNIQUE, so the table is made anew.
constexpr const char* kDomainClaims = R"sql(
CREATE TABLE custom_domains_new (
  organization_id TEXT PRIMARY KEY REFERENCES organizations(id) ON DELETE CASCADE,
  hostname TEXT NOT NULL,
  verification_status TEXT NOT NULL DEFAULT 'pending',
  verification_token TEXT NOT NULL,
  record_name TEXT NOT NULL,
  verification_record_name TEXT NOT NULL,
  verified_at INTEGER,
  created_at INTEGER NOT NULL
);
INSERT INTO custom_domains_new SELECT organization_id, hostname, verification_status,
  verification_token, record_name, verification_record_name, verified_at, created_at
  FROM custom_domains;
DROP TABLE custom_domains;
ALTER TABLE custom_domains_new RENAME TO custom_domains;
CREATE UNIQUE INDEX one_verified_domain ON custom_domains(hostname)
  WHERE verification_status = 'verified';
)sql";

// The folders of clients and projects carry their record's name with "/" and "\" written as
// "-"; folders named before that rule take it now.
constexpr const char* kRootFolderNames = R"sql(
UPDATE folders SET name = replace(replace(name, '/', '-'), '\', '-')
WHERE (client_id IS NOT NULL OR project_id IS NOT NULL)
  AND (instr(name, '/') > 0 OR instr(name, '\') > 0);
)sql";

// Append new steps; never edit one that has shipped.
constexpr std::array kMigrations = {kPortalSchema,     kPlatformAdministration, kUploadDestinations,
                                    kSearchIndex,      kPreflightQueue,         kCommentAuthors,
                                    kFoldersByProject, kSearchScopes,           kListingChanges,
                                    kDomainClaims,     kRootFolderNames};

}  // namespace

// user_version is an integer in the database file's header that SQLite leaves to the application.
// A new file reads 0, meaning no step has run. The number is a count and, by the same token, the
// index of the next step: at 8, the entries 0 (kPortalSchema) to 7 (kSearchScopes) are in, and
// kListingChanges at index 8 comes next. With all eleven applied it reads 11. Since a step is
// known by its position alone, inserting or reordering entries would make existing databases skip
// one step or run another twice.
int schema_version(Connection& connection) {
  // This goes through the connection's statement cache, so the compiled statement outlives the
  // call. SQLite compiles it anew by itself when a migration changes the schema, so a later call
  // can still use it.
  Statement& statement = connection.query("PRAGMA user_version");
  statement.step();
  // SQLite stores user_version as a signed 32-bit number, so narrowing the 64-bit column value
  // loses nothing. It is kept in a local because the column can no longer be read once the
  // statement is reset.
  const auto version = static_cast<int>(statement.integer(0));
  // step stopped on a row, so the read is still open; run or a second step would have closed it,
  // but neither is called here. Left open, it would get in the way of the migrations: SQLite
  // refuses DROP TABLE while a read is unfinished on the same connection, and both kSearchScopes
  // and kDomainClaims drop a table. It would also keep the connection on its old snapshot of the
  // database.
  statement.reset();
  return version;
}

// Brings a database up to date from whatever version it has. A new file runs all the scripts,
// while one at version 9 runs only kDomainClaims and kRootFolderNames. If a step fails, its
// exception leaves this function with the earlier steps already committed, and the next call
// resumes at the failed one. The connection must not have a Transaction open, since each step
// begins its own and SQLite does not nest them. Code that relies on the current tables has to run
// after this.
void migrate(Connection& connection) {
  // The version is read once and then counted on locally, in step with what each pass stores. A
  // database whose number equals the number of steps, or lies above it, skips the loop and is left
  // as it is; there is no way back to a lower version. The cast lets the comparison stay between
  // signed numbers.
  for (int version = schema_version(connection); version < static_cast<int>(kMigrations.size());
       ++version) {
    // Lives for one pass, so each step commits or rolls back by itself. Foreign keys are on, and
    // SQLite ignores attempts to switch them within a transaction, so a script cannot turn them
    // off. That matters when a table is remade: DROP TABLE first deletes the rows, and this sets
    // off ON DELETE actions. kDomainClaims can drop custom_domains because no table refers to it;
    // doing the same to files would take the file_versions rows along. Dropping a table also
    // removes its indexes and triggers, which the script must then create again.
    Transaction transaction(connection);
    // A script meets both empty and filled databases, so one that adds derived data also fills it
    // from existing rows, as kSearchIndex does; on a new database those selects find nothing.
    // SQLite accepts an added NOT NULL column only with a default, hence DEFAULT 0 on queued_at
    // and ordinal. Triggers from earlier steps are already active: the renaming in
    // kRootFolderNames, which turns "a/b" into "a-b", also raises the listing counts. Scripts must
    // not contain BEGIN or COMMIT, as they already run inside a transaction.
    connection.execute_script(kMigrations[static_cast<std::size_t>(version)]);
    connection.execute_script("PRAGMA user_version = " + std::to_string(version + 1));
    // Has to come last: an exception from either call above skips it, and the transaction's
    // destructor then undoes the script and the version number together. Committing in each pass
    // also means that a failure in a late step does not throw away the finished ones, and that the
    // write lock is released before the next step asks for it.
    transaction.commit();
  }
}

}  // namespace vellumdesk::db
