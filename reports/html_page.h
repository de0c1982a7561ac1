// The frame of an HTML report: one file that needs nothing else (inline
// CSS and SVG; no script, font, image or style from elsewhere), light and
// dark by the reader's preference, printable with a page per week.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "reports/report_common.h"

namespace hr {

// Text for an element or an attribute value: & < > " ' as references, and
// control characters, which no page may hold, as U+FFFD.
std::string HtmlEscape(std::string_view text);
void AppendEscaped(std::string& to, std::string_view text);
// A name or comment: escaped and isolated, so right-to-left text cannot
// turn the cells around it.
std::string HtmlName(std::string_view text);

// A duration as the text report writes it, without its filling.
std::string HtmlDuration(const ReportRequest& request, std::int32_t seconds);
void AppendDuration(std::string& to, const ReportRequest& request, std::int32_t seconds);

// The document up to the body's first content (title and range heading)
// and the rest after the last.
void WriteHtmlStart(const ReportRequest& request, std::string_view title, ReportOut& out);
void WriteHtmlEnd(ReportOut& out);

// class="c3": the CSS class of a project's palette colour, for fills and
// swatches.
std::string ColourClass(std::string_view project);

}  // namespace hr
