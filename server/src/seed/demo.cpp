/*
 * Holds the list of demo accounts and writes them to the database with two organisations, their
 * clients and their memberships. The list has two uses: the help text prints it, and add_demo_data
 * takes people from it by position. All rows are written in one transaction behind a check for one
 * organisation's slug, so a repeated call adds nothing.
 */
#include "seed/demo.h"

#include "store/organizations.h"
#include "store/users.h"

namespace vellumdesk::seed {
namespace {

// Only kCommenter differs in value from the others: its third flag is off.
constexpr MemberPermissions kEverything{true, true, true};
constexpr MemberPermissions kContributor{true, true, true};
constexpr MemberPermissions kCommenter{true, true, false};
constexpr MemberPermissions kClientUser{true, true, true};

}  // namespace

const std::vector<Persona>& demo_personas() {
  // The order matters: add_demo_data reads entries by index, so one inserted at the front would
  // become the superadmin. Add new ones at the end, with a person() call of their own.
  static const std::vector<Persona> personas = {
      {"superadmin@vellumdesk.test", "Sam Super",
       "platform administrator (superadmin), no organisation"},
      {"admin@studio-north.test", "Ada North", "admin of Studio North (studio-north)"},
      {"member@studio-north.test", "Milo Member", "member of Studio North (commenter)"},
      {"client@acme.test", "Cleo Acme", "client user of Acme Co at Studio North"},
      {"client@bloom.test", "Bo Bloom", "client user of Bloom Bakery at Studio North"},
      {"freelancer@vellumdesk.test", "Frey Lancer",
       "member of Studio North (contributor) and admin of Harbour Lights (harbour-lights)"},
      {"nobody@vellumdesk.test", "Nora Nobody", "belongs to no organisation"},
  };
  return personas;
}

void add_demo_data(db::Connection& db, Millis now) {
  // One slug is enough to test for, because the whole set is committed together.
  if (organizations::slug_exists(db, "studio-north")) return;
  db::Transaction transaction(db);

  // The optional role belongs to the account itself and is separate from the role that join()
  // gives within an organisation; only the superadmin has one.
  auto person = [&](const Persona& persona, std::optional<std::string> role = std::nullopt) {
    auto user = users::create(db, persona.email, persona.name, now, role);
    users::mark_email_verified(db, user.id, now);
    return user;
  };
  const auto& p = demo_personas();
  person(p[0], "superadmin");
  const auto admin = person(p[1]);
  const auto member = person(p[2]);
  const auto acme_user = person(p[3]);
  const auto bloom_user = person(p[4]);
  const auto freelancer = person(p[5]);
  person(p[6]);

  const auto studio = organizations::create(db, "Studio North", "studio-north", now);
  const auto harbour = organizations::create(db, "Harbour Lights", "harbour-lights", now);
  const auto acme = organizations::create_client(db, studio.id, "Acme Co", now);
  const auto bloom = organizations::create_client(db, studio.id, "Bloom Bakery", now);
  organizations::create_client(db, harbour.id, "Lighthouse Records", now);

  // `client_id` ties a client user to one client of the organisation; it stays empty for admins
  // and members.
  auto join = [&](const Organization& organization, const User& user, const char* role,
                  MemberPermissions permissions, std::optional<std::string> client_id = {}) {
    organizations::NewMember fields;
    fields.organization_id = organization.id;
    fields.user_id = user.id;
    fields.email = user.email;
    fields.name = user.name;
    fields.role = role;
    fields.client_id = std::move(client_id);
    fields.permissions = permissions;
    organizations::add_member(db, fields, now);
  };
  join(studio, admin, "admin", kEverything);
  join(studio, member, "member", kCommenter);
  join(studio, acme_user, "client", kClientUser, acme.id);
  join(studio, bloom_user, "client", kClientUser, bloom.id);
  // The same user joins both organisations, as a member here and as an admin in the next call.
  join(studio, freelancer, "member", kContributor);
  join(harbour, freelancer, "admin", kEverything);

  organizations::set_active_owner(db, studio.id, admin.id);
  organizations::set_active_owner(db, harbour.id, freelancer.id);
  organizations::set_primary_color(db, studio.id, "#0F766E", now);
  transaction.commit();
}

}  // namespace vellumdesk::seed
