/*
 * Checks sanitize() from outside: it yields a cleaned document, or nothing when the input is
 * refused. The tests feed it small SVG texts and search the output for parts that must be gone or
 * must remain. Two of them also pass the output through sanitize() again, to show that it is still
 * an acceptable document. Both helpers are shared: svg() builds the inputs and contains() does the
 * searching.
 */
#include "content/svg_sanitizer.h"

#include <gtest/gtest.h>

namespace vellumdesk::svg {
namespace {

// The body goes in as it is, so a case can also hold markup. Both namespaces are declared on the
// root, which lets cases use the xlink: prefix without declaring it.
std::string svg(const std::string& body) {
  return R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
         R"(viewBox="0 0 10 10">)" +
         body + "</svg>";
}

// The search is case-sensitive and covers the whole output, text and attribute names included.
bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(SvgSanitizer, HostileContentIsRemoved) {
  struct Case {
    const char* what;
    std::string input;
    // None of these may appear anywhere in the output, so a part must not also occur in harmless
    // markup that stays, such as the root element.
    std::vector<std::string> gone;
  };
  // Some cases depend on how CSS reads escapes: a backslash and hex digits stand for one
  // character. In u\72l, 72 is "r" and the "l" is no hex digit, so it reads as url; \69mport reads
  // as import in the same way. Others split @import with a comment, a CDATA section or a link, so
  // the word appears only once the pieces of text are joined. The OnClick case looks for the
  // handler's value, as a search for the lowercase name would miss the odd spelling.
  const std::vector<Case> cases = {
      {"a script element",
       svg("<script>alert(1)</script><rect width='1' height='1'/>"),
       {"script", "alert"}},
      {"a script in CDATA", svg("<script><![CDATA[alert(1)]]></script>"), {"script", "alert"}},
      {"an onload handler on the root",
       R"svg(<svg xmlns="http://www.w3.org/2000/svg" onload="alert(1)"><rect/></svg>)svg",
       {"onload", "alert"}},
      {"an event handler in odd case", svg("<rect OnClick='alert(1)'/>"), {"alert"}},
      {"xlink:href to javascript",
       svg("<a xlink:href='javascript:alert(1)'><rect/></a>"),
       {"javascript", "alert"}},
      {"href to javascript with spaces",
       svg("<use href=' java\tscript:alert(1)'/>"),
       {"script", "alert"}},
      {"an external image",
       svg("<image href='https://evil.test/track.png' width='5'/>"),
       {"evil.test"}},
      {"an external image through xlink",
       svg("<image xlink:href='//evil.test/x.png'/>"),
       {"evil.test"}},
      {"a use of another document",
       svg("<use href='https://evil.test/sprite.svg#logo'/>"),
       {"evil.test"}},
      {"foreignObject with HTML",
       svg("<foreignObject><div xmlns='http://www.w3.org/1999/xhtml'>"
           "<img src='x' onerror='alert(1)'/></div></foreignObject>"),
       {"foreignObject", "onerror", "img"}},
      {"an animation setting a link",
       svg("<a><animate attributeName='href' to='javascript:alert(1)'/></a>"),
       {"animate", "javascript"}},
      {"a set element", svg("<set attributeName='onmouseover' to='alert(1)'/>"), {"set", "alert"}},
      {"an external url() in a fill",
       svg("<rect fill='url(https://evil.test/p.svg#g)'/>"),
       {"evil.test"}},
      {"a style sheet importing another",
       svg("<style>@import url(https://evil.test/x.css); rect{fill:red}</style>"),
       {"evil.test"}},
      {"a style attribute with an external url()",
       svg("<rect style='fill: url(\"https://evil.test/x\")'/>"),
       {"evil.test"}},
      {"a style sheet spelling url() with an escape",
       svg("<style>rect{fill:u\\72l(https://evil.test/x.svg#g)}</style>"),
       {"evil.test"}},
      {"a style sheet spelling @import with an escape",
       svg("<style>@\\69mport 'https://evil.test/x.css';</style>"),
       {"evil.test"}},
      {"a style attribute with an escaped url()",
       svg("<rect style='fill:u\\72l(https://evil.test/x.svg#g)'/>"),
       {"evil.test"}},
      {"a presentation attribute with an escaped url()",
       svg("<rect fill='u\\72l(https://evil.test/x.svg#g)'/>"),
       {"evil.test"}},
      {"an import split by a comment",
       svg("<style>@im<!-- -->port 'https://evil.test/x.css';</style>"),
       {"evil.test"}},
      {"an import split by a CDATA section",
       svg("<style>@im<![CDATA[port 'https://evil.test/x.css';]]></style>"),
       {"evil.test"}},
      {"an import inside a link inside a style sheet",
       svg("<style><a>@import 'https://evil.test/x.css';</a></style>"),
       {"evil.test"}},
      {"an iframe", svg("<iframe src='https://evil.test'/>"), {"iframe", "evil.test"}},
      {"a processing instruction and a comment",
       "<?xml-stylesheet href='https://evil.test/x.xsl'?>" + svg("<!-- secret --><rect/>"),
       {"evil.test", "secret"}},
  };
  for (const auto& c : cases) {
    const auto clean = sanitize(c.input);
    // ASSERT leaves the whole test here, because the lines below dereference the result. The
    // EXPECT checks let the remaining cases run.
    ASSERT_TRUE(clean) << c.what;
    for (const auto& part : c.gone) {
      EXPECT_FALSE(contains(*clean, part)) << c.what << ": " << *clean;
    }
    // What is left is still an SVG image that parses.
    EXPECT_TRUE(sanitize(*clean)) << c.what;
  }
}

// The counterpart to the hostile cases: url(#g) and #mark point into the same document and the
// image is an inline data: URL, so none of them loads anything from outside.
TEST(SvgSanitizer, DrawingsKeepTheirShapesGradientsAndInternalReferences) {
  const std::string logo =
      svg("<title>Acme</title>"
          "<defs><linearGradient id='g'><stop offset='0' stop-color='#f00'/></linearGradient>"
          "<symbol id='mark'><circle cx='5' cy='5' r='4'/></symbol></defs>"
          "<path d='M0 0L10 10' fill='url(#g)' style='stroke: #000; stroke-width: 2'/>"
          "<use xlink:href='#mark'/><text x='1' y='9'>Acme &amp; Co</text>"
          "<image href='data:image/png;base64,iVBORw0KGgo=' width='1' height='1'/>");
  const auto clean = sanitize(logo);
  ASSERT_TRUE(clean);
  // The input quotes its attributes with single quotes and the output with double ones, so the
  // expected parts are written the second way. The ampersand must stay escaped, or the output
  // would not be well-formed XML. The viewBox comes from svg().
  for (const char* part : {"<title>Acme</title>", "linearGradient", "stop-color=\"#f00\"",
                           "fill=\"url(#g)\"", "stroke-width: 2", "xlink:href=\"#mark\"",
                           "Acme &amp; Co", "data:image/png;base64", "viewBox=\"0 0 10 10\""}) {
    EXPECT_TRUE(contains(*clean, part)) << part << " in " << *clean;
  }
}

// Removing a link must move its children up to its place, not drop them with it.
TEST(SvgSanitizer, ALinkGoesAndWhatItWrapsStays) {
  struct Case {
    const char* what;
    std::string input;
    std::vector<std::string> kept;
  };
  // Some expected parts span several elements on purpose: "<text><tspan>Acme</tspan></text>"
  // matches only if the link left nothing between the two. In the last case the prefix l is
  // declared on the link that goes away, so the reference has to survive without that declaration;
  // the part sought leaves out the prefix, whichever one the output uses.
  const std::vector<Case> cases = {
      {"a logo drawn inside a link",
       svg("<a href='https://evil.test' xlink:href='javascript:alert(1)' target='_top' "
           "onclick='alert(1)'><circle id='c' r='4'/><g><rect width='1'/></g></a>"),
       {"<circle id=\"c\" r=\"4\"/>", "<g><rect width=\"1\"/></g>"}},
      {"links inside links", svg("<a><a><path d='M0 0L1 1'/></a></a>"), {"d=\"M0 0L1 1\""}},
      {"a link around words",
       svg("<text><a href='#x'><tspan>Acme</tspan></a></text>"),
       {"<text><tspan>Acme</tspan></text>"}},
      {"a link declaring the namespace its content uses",
       svg("<a xmlns:l='http://www.w3.org/1999/xlink'><use l:href='#c'/></a>"),
       {"href=\"#c\""}},
  };
  for (const auto& c : cases) {
    const auto clean = sanitize(c.input);
    ASSERT_TRUE(clean) << c.what;
    for (const auto& part : c.kept) {
      EXPECT_TRUE(contains(*clean, part)) << c.what << ": " << part << " in " << *clean;
    }
    // "<a" also matches longer names that start with an a, so the cases must not keep such an
    // element.
    for (const char* gone : {"<a", "evil.test", "javascript", "onclick", "target"}) {
      EXPECT_FALSE(contains(*clean, gone)) << c.what << ": " << *clean;
    }
    EXPECT_TRUE(sanitize(*clean)) << c.what;
  }
}

TEST(SvgSanitizer, RefusesWhatIsNoSvgDocument) {
  // The first three are not well-formed XML: empty, plain text, and a rect that is never closed.
  // The next two parse but have the wrong root: another element, then an svg element in a foreign
  // namespace. In the first entity case &b; stands for four times ten characters, and each further
  // level of nesting would multiply that again. The second names a local file as the content of
  // its entity.
  const std::vector<std::string> refused = {
      "",
      "not xml at all",
      "<svg xmlns='http://www.w3.org/2000/svg'><rect></svg>",
      "<html><body>hi</body></html>",
      "<svg xmlns='http://example.test/not-svg'/>",
      // Entities are refused outright: no expansion bombs, no external files.
      "<!DOCTYPE svg [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;'>]>"
      "<svg xmlns='http://www.w3.org/2000/svg'><text>&b;</text></svg>",
      "<!DOCTYPE svg [<!ENTITY x SYSTEM 'file:///etc/passwd'>]>"
      "<svg xmlns='http://www.w3.org/2000/svg'><text>&x;</text></svg>",
  };
  // EXPECT goes on after a failure, so each input is tried and a failing one is printed.
  for (const auto& input : refused) EXPECT_FALSE(sanitize(input)) << input;
}

}  // namespace
}  // namespace vellumdesk::svg
