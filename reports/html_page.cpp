/*
 * Supplies the frame of an HTML report and the small text helpers its tables and charts share. The
 * start function writes the head, the whole style sheet and the headings and leaves the body open;
 * the report then appends its content, and the end function closes the document. The
 * string-returning helpers suit single cells, while the appending ones extend a buffer the caller
 * already has, which saves a temporary string in long loops.
 */
#include "reports/html_page.h"

#include "projects/project_colours.h"

namespace hr {

std::string HtmlEscape(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size() + 16);
  AppendEscaped(escaped, text);
  return escaped;
}

// Works byte by byte and only appends, so earlier content of the target is kept. Escaping a text
// twice would show its references to the reader, so it belongs at the point where raw text enters
// the markup.
void AppendEscaped(std::string& escaped, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        // The cast matters where char is signed: without it the bytes of a UTF-8 character, all
        // 0x80 or above, would count as negative and be replaced. Tab and newline stay, but a
        // carriage return is replaced.
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') || c == 0x7f) {
          escaped += "\uFFFD";
        } else {
          escaped += c;
        }
    }
  }
}

std::string HtmlName(std::string_view text) { return "<bdi>" + HtmlEscape(text) + "</bdi>"; }

std::string HtmlDuration(const ReportRequest& request, std::int32_t seconds) {
  std::string text;
  AppendDuration(text, request, seconds);
  return text;
}

void AppendDuration(std::string& to, const ReportRequest& request, std::int32_t seconds) {
  const std::string text = FormatDuration(seconds, request.durationFormat, ReportFormat::kText);
  const std::size_t first = text.find_first_not_of(' ');
  const std::size_t last = text.find_last_not_of(' ');
  // A text of three spaces and 1:00:00 has first 3 and last 9, so 7 characters are copied. If it
  // were all spaces, nothing would be appended.
  if (first != std::string::npos) to.append(text, first, last - first + 1);
}

std::string ColourClass(std::string_view project) {
  return "c" + std::to_string(ProjectColourIndex(project));
}

namespace {

// The class names must match those ColourClass returns. Each rule sets fill for the chart shapes
// and background for the swatches in the tables.
std::string PaletteCss(bool dark) {
  std::string css;
  for (std::size_t i = 0; i < kProjectColourCount; ++i) {
    const std::string hex = HexColour(ProjectColour(i, dark));
    css += ".c" + std::to_string(i) + "{fill:" + hex + ";background:" + hex + "}";
  }
  return css;
}

// The reports and charts use these class names as plain strings, so renaming one here means
// renaming it there too. The page break applies only to a section that follows another, so the
// first one stays under the headings.
constexpr const char* kCss =
    ":root{color-scheme:light dark;--fg:#1a1a1a;--bg:#ffffff;--rule:#c8c8c8;--muted:#555555;"
    "--zebra:#f3f3f3}"
    "@media (prefers-color-scheme:dark){:root{--fg:#e8e8e8;--bg:#121212;--rule:#4a4a4a;"
    "--muted:#b0b0b0;--zebra:#1e1e1e}}"
    "body{font-family:sans-serif;color:var(--fg);background:var(--bg);margin:1.5em;"
    "line-height:1.4}"
    "h1{font-size:1.5em;margin:0 0 .2em}h2{font-size:1.15em;margin:1.2em 0 .4em}"
    "p.range{color:var(--muted);margin:0 0 1em}"
    "table{border-collapse:collapse;margin:.5em 0 1.5em;font-variant-numeric:tabular-nums}"
    "caption{text-align:start;color:var(--muted);padding:.2em 0}"
    "th,td{border-bottom:1px solid var(--rule);padding:.25em .6em;text-align:end;"
    "vertical-align:top}"
    "th[scope=row],td.name,thead th:first-child{text-align:start;min-width:9em;"
    "max-width:28em;overflow-wrap:break-word}"
    "tbody tr:nth-child(even){background:var(--zebra)}"
    "tr.subtotal th,tr.subtotal td{font-style:italic}"
    "tfoot th,tfoot td{font-weight:bold;border-top:2px solid var(--fg)}"
    ".sw{display:inline-block;width:.8em;height:.8em;margin-inline-end:.4em;"
    "vertical-align:baseline}"
    "figure{margin:0 0 .5em}svg{max-width:100%;height:auto}"
    "svg text{fill:var(--fg);font-size:11px;font-family:sans-serif}"
    "svg .axis{stroke:var(--rule);stroke-width:1}"
    "svg .target{stroke:var(--muted);stroke-width:1.5;stroke-dasharray:4 3}"
    "svg .line{fill:none;stroke:var(--fg);stroke-width:2}"
    "figcaption{color:var(--muted);font-size:.9em}"
    // On paper (A4 or Letter, whichever the printer has) a week a page:
    // smaller type so a week's grid fits the width, names kept whole.
    "@media print{body{margin:0;background:#fff;color:#000;font-size:9pt}"
    "@page{margin:12mm}section.page+section.page{break-before:page}"
    "th,td{padding:.15em .35em}th[scope=row]{min-width:8em}"
    "figure,tr{break-inside:avoid}}";

}  // namespace

void WriteHtmlStart(const ReportRequest& request, std::string_view title, ReportOut& out) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  page += HtmlEscape(title);
  page += "</title>\n<style>";
  page += kCss;
  page += PaletteCss(false);
  page += "@media (prefers-color-scheme:dark){" + PaletteCss(true) + "}";
  // Rules of equal weight are decided by their order, so the print palette must come after the
  // dark one. Otherwise a reader with a dark screen would print the dark colours.
  page += "@media print{" + PaletteCss(false) + "}";
  page += "</style>\n</head>\n<body>\n<h1>";
  page += HtmlEscape(title);
  page += "</h1>\n<p class=\"range\">";
  page += HtmlEscape(RangeHeading(request));
  page += "</p>\n";
  out.Append(page);
}

void WriteHtmlEnd(ReportOut& out) { out.Append("</body>\n</html>\n"); }

}  // namespace hr
