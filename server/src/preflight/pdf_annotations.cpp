#include "preflight/pdf_annotations.h"

#include <algorithm>
#include <array>
#include <exception>
// qpdf's headers warn unless told how much of their old pointer type is wanted: none of it.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAnnotationObjectHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <string_view>

#include "preflight/passage.h"

namespace vellumdesk::preflight {
namespace {

// The markup annotations a reviewer adds; every other kind belongs to the document itself.
constexpr std::array<std::string_view, 17> kReviewMarks = {
    "/Text",     "/FreeText",  "/Line",           "/Square",   "/Circle",    "/Polygon",
    "/PolyLine", "/Highlight", "/Underline",      "/Squiggly", "/StrikeOut", "/Stamp",
    "/Caret",    "/Ink",       "/FileAttachment", "/Sound",    "/Redact"};

bool is_review_mark(const std::string& subtype) {
  return std::find(kReviewMarks.begin(), kReviewMarks.end(), subtype) != kReviewMarks.end();
}

// A page's visible area and the quarter turns it is shown with.
struct PageFrame {
  QPDFObjectHandle::Rectangle area;
  int quarter_turns = 0;  // clockwise
};

PageFrame frame_of(QPDFPageObjectHelper& page) {
  PageFrame frame;
  auto box = page.getCropBox();
  if (box.isRectangle()) frame.area = box.getArrayAsRectangle();
  auto rotate = page.getAttribute("/Rotate", false);
  if (rotate.isInteger()) frame.quarter_turns = ((rotate.getIntValueAsInt() / 90) % 4 + 4) % 4;
  return frame;
}

// A point of the page's user space as fractions of the shown page from its left and top edges.
std::pair<double, double> shown_point(const PageFrame& frame, double x, double y) {
  const auto& a = frame.area;
  const double width = std::max(a.urx - a.llx, 1e-6);
  const double height = std::max(a.ury - a.lly, 1e-6);
  const double right = (x - a.llx) / width;  // 0 at the left edge, growing rightwards
  const double up = (y - a.lly) / height;    // 0 at the bottom edge, growing upwards
  switch (frame.quarter_turns) {
    case 1:
      return {up, right};
    case 2:
      return {1 - right, up};
    case 3:
      return {1 - up, 1 - right};
    default:
      return {right, 1 - up};
  }
}

Box shown_box(const PageFrame& frame, const QPDFObjectHandle::Rectangle& rect) {
  const auto [x1, y1] = shown_point(frame, rect.llx, rect.lly);
  const auto [x2, y2] = shown_point(frame, rect.urx, rect.ury);
  const auto percent = [](double fraction) { return std::clamp(100 * fraction, 0.0, 100.0); };
  const double left = percent(std::min(x1, x2));
  const double top = percent(std::min(y1, y2));
  return {left, top, percent(std::max(x1, x2)) - left, percent(std::max(y1, y2)) - top};
}

std::string note_of(QPDFAnnotationObjectHelper& annotation) {
  auto contents = annotation.getObjectHandle().getKey("/Contents");
  if (!contents.isString()) return {};
  return shorten(contents.getUTF8Value());
}

}  // namespace

std::vector<Finding> read_pdf_annotations(const std::filesystem::path& file, int max_pages) {
  std::vector<Finding> found;
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(file.c_str());
    auto pages = QPDFPageDocumentHelper(pdf).getAllPages();
    const int count = std::min(static_cast<int>(pages.size()), max_pages);
    for (int index = 0; index < count; ++index) {
      const PageFrame frame = frame_of(pages[index]);
      for (auto& annotation : pages[index].getAnnotations()) {
        if (!is_review_mark(annotation.getSubtype())) continue;
        Finding finding;
        finding.kind = "annotation";
        finding.quote = note_of(annotation);
        finding.page = index + 1;
        finding.rects.push_back({index + 1, shown_box(frame, annotation.getRect())});
        found.push_back(std::move(finding));
      }
    }
  } catch (const std::exception&) {
    // Damaged or encrypted structure: what was found before the fault stands.
  }
  return found;
}

}  // namespace vellumdesk::preflight
