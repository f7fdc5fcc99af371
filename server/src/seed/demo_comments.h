#pragma once

#include <map>
#include <string>

#include "core/clock.h"
#include "db/database.h"

namespace vellumdesk::seed {

struct DemoPeople {
  std::string admin_id;
  std::string acme_user_id;
  std::string bloom_user_id;
};

// Adds a few comment threads to the demo files, so that the comments panel and the pins have
// something to show: place pins on the PDF and an image, moment pins on the video, a general
// thread and a resolved thread. `latest_versions` maps a sample's name to its newest version.
void add_demo_comments(db::Connection& db,
                       const std::map<std::string, std::string>& latest_versions,
                       const DemoPeople& people, Millis now);

}  // namespace vellumdesk::seed
