#pragma once

#include <string>
#include <vector>

#include "preflight/document.h"
#include "preflight/speller.h"

namespace vellumdesk::preflight {

// The rules that read one page at a time: spelling (when there is a speller), repeated words,
// double spaces, placeholders and draft markers.
std::vector<Finding> check_page(const PageText& page, Speller* speller);

// The rules that compare the whole document with itself: straight against curly quotes, and
// hyphens against en and em dashes used in the same role. The less used style is reported.
std::vector<Finding> check_consistency(const std::vector<PageText>& pages);

// "en" or "nl": the language whose dictionary knows more of the document's words; `fallback`
// when neither knows clearly more.
std::string choose_language(const std::vector<PageText>& pages, Spellers& spellers,
                            const std::string& fallback);

}  // namespace vellumdesk::preflight
